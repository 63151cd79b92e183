// Reads the #include lines of every source of the three programs and fails on one that runs
// against the layer order: a folder may include itself and the folders listed for it, nothing
// else, and only the two ui/ folders include Qt.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
  std::string folder;
  std::vector<std::string> mayInclude;  // besides the folder itself
  bool qt = false;
  std::vector<std::string> notIncluded = {};  // files of those folders it still may not include
};

// The store reports what happened and the layer above shows it, so it has no dialogs.
const std::vector<std::string> kDialogs = {"kordex/platform/dialogs.h", "kordex/platform/silent_dialogs.h"};

// Lowest first. A subfolder follows the rules of the nearest folder listed here.
const std::vector<Layer>& Layers() {
  static const std::vector<std::string> core = {"kordex/views", "kordex/analysis", "kordex/store", "kordex/platform",
                                                "common"};
  static const auto beside = [](std::vector<std::string> more) {
    more.insert(more.end(), core.begin(), core.end());
    return more;
  };
  static const std::vector<std::string> fronts = beside({"kordex/export", "kordex/web", "kordex/live", "kordex/sql"});
  static const std::vector<Layer> layers = {
      {"common", {}},
      {"lumora", {"common"}},
      {"tessary", {"common"}},
      {"tessary/ui", {"tessary", "common"}, true},
      {"kordex/platform", {"common"}},
      {"kordex/store", {"kordex/platform", "common"}, false, kDialogs},
      {"kordex/analysis", {"kordex/store", "kordex/platform", "common"}},
      {"kordex/views", {"kordex/analysis", "kordex/store", "kordex/platform", "common"}},
      {"kordex/export", core},
      {"kordex/web", core},
      {"kordex/live", core},
      {"kordex/sql", core},
      {"kordex/cli", fronts},
      {"kordex/ui", fronts, true},
  };
  return layers;
}

// The listed folder that holds path (a file or folder relative to the root); nullptr for none.
const Layer* LayerOf(const std::string& path) {
  const Layer* best = nullptr;
  for (const Layer& layer : Layers())
    if (path.rfind(layer.folder + "/", 0) == 0 && (!best || layer.folder.size() > best->folder.size())) best = &layer;
  return best;
}

bool Allows(const Layer& from, const Layer& to) {
  return &from == &to || std::find(from.mayInclude.begin(), from.mayInclude.end(), to.folder) != from.mayInclude.end();
}

// Every broken rule of one source file, one line each.
std::vector<std::string> Violations(const fs::path& root, const fs::path& file) {
  const std::string source = fs::relative(file, root).generic_string();
  const Layer* layer = LayerOf(source);
  if (!layer) return {source + ": in no layer"};
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> found;
  std::ifstream in(file);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::smatch m;
    if (!std::regex_search(line, m, include)) continue;
    const std::string where = source + ":" + std::to_string(number) + ": ";
    const std::string name = m[2];
    if (m[1] == "<") {
      if (!layer->qt && (name.rfind("Q", 0) == 0 || name.rfind("qt", 0) == 0))
        found.push_back(where + "Qt in " + layer->folder);
      continue;
    }
    // Project includes are written from the root; anything else is taken beside the source.
    const std::string top = name.substr(0, name.find('/'));
    const bool fromRoot = name.find('/') != std::string::npos &&
                          (top == "common" || top == "lumora" || top == "tessary" || top == "kordex" || top == "tests");
    const std::string target =
        fromRoot ? name : (fs::path(source).parent_path() / name).lexically_normal().generic_string();
    const Layer* to = LayerOf(target);
    if (!to)
      found.push_back(where + target + " is in no layer");
    else if (!Allows(*layer, *to))
      found.push_back(where + layer->folder + " may not include " + to->folder + " (" + name + ")");
    else if (std::find(layer->notIncluded.begin(), layer->notIncluded.end(), target) != layer->notIncluded.end())
      found.push_back(where + layer->folder + " may not include " + target);
  }
  return found;
}

TEST(LayerCheck, EveryIncludeRunsDownTheLayers) {
  const fs::path root = SOURCE_ROOT;
  std::vector<std::string> broken;
  int files = 0;
  for (const char* program : {"common", "lumora", "tessary", "kordex"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / program)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      ++files;
      for (std::string& v : Violations(root, entry.path())) broken.push_back(std::move(v));
    }
  }
  EXPECT_GT(files, 100);
  std::string report;
  for (const std::string& v : broken) report += v + "\n";
  EXPECT_TRUE(broken.empty()) << report;
}

// The check itself: a store source that reaches up into views or export or shows a dialog, a
// core file that includes Qt, and a relative include that climbs out of its folder are each
// caught.
TEST(LayerCheck, CatchesIncludesAgainstTheOrder) {
  std::string pattern = (fs::temp_directory_path() / "layer-check-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const auto write = [&](const std::string& name, const std::string& text) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  };
  write("kordex/store/a.cpp", "#include \"kordex/store/a.h\"\n#include \"kordex/views/grid.h\"\n#include <vector>\n");
  write("kordex/store/b.cpp", "#include \"../export/html_site.h\"\n#include \"../platform/dialogs.h\"\n");
  write("kordex/views/c.cpp", "#include <QString>\n#include \"kordex/analysis/formulas.h\"\n");
  write("kordex/ui/d.cpp", "#include <QString>\n#include \"kordex/export/html_site.h\"\n");
  write("lumora/e.cpp", "  #  include \"kordex/store/safe_file.h\"\n");
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"kordex/store/a.cpp", {"kordex/store/a.cpp:2: kordex/store may not include kordex/views (kordex/views/grid.h)"}},
      {"kordex/store/b.cpp",
       {"kordex/store/b.cpp:1: kordex/store may not include kordex/export (../export/html_site.h)",
        "kordex/store/b.cpp:2: kordex/store may not include kordex/platform/dialogs.h"}},
      {"kordex/views/c.cpp", {"kordex/views/c.cpp:1: Qt in kordex/views"}},
      {"kordex/ui/d.cpp", {}},
      {"lumora/e.cpp", {"lumora/e.cpp:1: lumora may not include kordex/store (kordex/store/safe_file.h)"}},
  };
  for (const auto& [file, expected] : cases) EXPECT_EQ(Violations(root, root / file), expected) << file;
  fs::remove_all(root);
}

}  // namespace
