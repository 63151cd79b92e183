// A whole site on disk: every link and picture of every page must lie in the HTML folder, a
// second run replaces every file, and main.htm must draw something in a real browser.

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "kordex/platform/process.h"
#include "tests/kordex/export/export_fixture.h"

namespace kordex::testing {
namespace {

namespace fs = std::filesystem;

class WholeSiteTest : public ExportTest {
 protected:
  WholeSiteTest() {
    session.settings.DataDir = dir_;
    TickEverything();
  }

  std::string Html() const { return dir_ + "HTML/"; }

  TempDir temp_;
  const std::string dir_ = temp_.path();
  DiskSink disk;
};

// Targets of HREF, SRC and BACKGROUND attributes, quoted or bare, of every case.
std::vector<std::string> References(const std::string& page) {
  static const std::regex reference(R"re((?:href|src|background)\s*=\s*(?:"([^"]*)"|([^\s>]+)))re", std::regex::icase);
  std::vector<std::string> targets;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), reference); it != std::sregex_iterator(); ++it)
    targets.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
  return targets;
}

TEST_F(WholeSiteTest, EveryLinkAndPictureOfEveryPageResolvesInTheHtmlFolder) {
  ASSERT_TRUE(RunSite(disk));
  int pages = 0, checked = 0;
  for (const auto& entry : fs::directory_iterator(Html())) {
    if (entry.path().extension() != ".htm") continue;
    ++pages;
    const std::string page = FileText(entry.path().string());
    for (const std::string& target : References(page)) {
      // The download address and the hosting footer's paths point off the site.
      if (target.rfind("ftp:", 0) == 0 || target.rfind('/', 0) == 0) continue;
      ++checked;
      EXPECT_TRUE(fs::is_regular_file(Html() + target)) << entry.path().filename() << " refers to " << target;
    }
  }
  EXPECT_EQ(pages, 21);
  EXPECT_GT(checked, 100);
}

TEST_F(WholeSiteTest, ASecondRunReplacesEveryFileAndKeepsPagesItNoLongerWrites) {
  ASSERT_TRUE(RunSite(disk));
  { std::ofstream(Html() + "99zdm.htm") << "old"; }
  const std::string before = FileText(Html() + "indexn.htm");
  session.model.SetGameName(2, "Sunday");
  ASSERT_TRUE(RunSite(disk));
  EXPECT_NE(FileText(Html() + "indexn.htm"), before);
  EXPECT_THAT(FileText(Html() + "indexn.htm"), ::testing::HasSubstr(">Sunday</A>"));
  EXPECT_EQ(FileText(Html() + "99zdm.htm"), "old");
}

TEST(DiskSinkTest, AFolderThatDoesNotExistGivesTheReason) {
  DiskSink disk;
  EXPECT_EQ(disk.WriteFile("/nonexistent-folder/page.htm", "x"), "No such file or directory");
  EXPECT_FALSE(disk.MakeDirectory("/nonexistent-folder/HTML"));
}

// The share of pixels that differ from the top-left pixel, by ImageMagick.
double NonBackgroundShare(const std::string& png) {
  const auto out = RunAndCapture({"convert", png, "-fill", "black", "-fuzz", "8%", "-opaque", "%[pixel:p{0,0}]",
                                  "-format", "%[fx:mean]", "info:"});
  return out ? std::stod(*out) : 0.0;
}

TEST_F(WholeSiteTest, MainPageRendersInAHeadlessBrowser) {
  const std::string chromium = FindInPath("chromium");
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed";
  if (FindInPath("convert").empty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  ASSERT_TRUE(RunSite(disk));
  const std::string png = dir_ + "site.png";
  // A browser that hangs must not hang the test run.
  std::vector<std::string> argv = {"timeout",
                                   "120",
                                   chromium,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--log-level=3",
                                   "--user-data-dir=" + dir_ + "profile",
                                   "--window-size=1024,768",
                                   "--screenshot=" + png,
                                   "file://" + Html() + "main.htm"};
  if (::geteuid() == 0) argv.insert(argv.begin() + 3, "--no-sandbox");
  ASSERT_TRUE(RunAndCapture(argv).has_value()) << "chromium failed";
  ASSERT_TRUE(fs::exists(png));
  // The banner, the index and the table cover far more than a few stray pixels.
  EXPECT_GT(NonBackgroundShare(png), 0.05);
}

}  // namespace
}  // namespace kordex::testing
