/*
 * Starts desktop programs and works out which one is the default browser. The browser search goes
 * from the environment to xdg-settings to xdg-open, and a step that yields no program falls
 * through to the next. A desktop entry name is turned into a program by reading the entry's file
 * in the XDG folders and looking its Exec= program up in PATH.
 */
#include "kordex/platform/desktop.h"

#include <cstdlib>
#include <fstream>

#include "kordex/platform/process.h"

namespace kordex {

namespace {

// Unset and empty variables look the same to callers; a null from getenv must not reach
// std::string.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Trim(std::string s) {
  const auto notBlank = s.find_first_not_of(" \t\r\n");
  if (notBlank == std::string::npos) return {};
  s.erase(0, notBlank);
  s.erase(s.find_last_not_of(" \t\r\n") + 1);
  return s;
}

// The program of an Exec= line: its first word, which may be quoted.
std::string ExecProgram(const std::string& exec) {
  std::string line = Trim(exec);
  if (line.empty()) return {};
  if (line.front() == '"') {
    // For "a b" %u in quotes as shown, close is 4 and the three characters a b are kept; without a
    // closing quote the rest of the line is taken.
    const auto close = line.find('"', 1);
    return line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  return line.substr(0, line.find_first_of(" \t"));
}

}  // namespace

std::string DesktopEntryProgram(const std::string& entryName) {
  // A slash could lead out of the applications folders.
  if (entryName.empty() || entryName.find('/') != std::string::npos) return {};
  std::string dataHome = Env("XDG_DATA_HOME");
  if (dataHome.empty() && !Env("HOME").empty()) dataHome = Env("HOME") + "/.local/share";
  std::string dataDirs = Env("XDG_DATA_DIRS");
  if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
  for (const std::string& dir : SplitColonList(dataHome + ":" + dataDirs)) {
    // With neither XDG_DATA_HOME nor HOME set, the list starts with a colon; an empty folder would
    // mean /applications at the root.
    if (dir.empty()) continue;
    std::ifstream in(dir + "/applications/" + entryName);
    bool inMainGroup = false;
    for (std::string line; std::getline(in, line);) {
      line = Trim(line);
      // Other groups, such as desktop actions, can have Exec= lines of their own.
      if (!line.empty() && line.front() == '[')
        inMainGroup = line == "[Desktop Entry]";
      else if (inMainGroup && line.rfind("Exec=", 0) == 0)
        return FindInPath(ExecProgram(line.substr(5)));
    }
  }
  return {};
}

namespace {

class XdgDesktop final : public Desktop {
 public:
  int StartProgram(const std::vector<std::string>& argv) override { return kordex::StartProgram(argv); }
  std::optional<std::string> RunAndCapture(const std::vector<std::string>& argv) override {
    return kordex::RunAndCapture(argv);
  }
  bool OpenWithDefaultHandler(const std::string& pathOrAddress) override {
    // xdg-open starts the handler and ends; without one it fails at once, which is said.
    return StartAndWatch({"xdg-open", pathOrAddress}, std::chrono::milliseconds(1500));
  }
  std::string FindDefaultBrowser() override {
    const std::string fromEnv = Env("BROWSER");
    if (!fromEnv.empty()) {
      // Without a colon, find gives npos and the whole value is used.
      const std::string program = FindInPath(Trim(fromEnv.substr(0, fromEnv.find(':'))));
      if (!program.empty()) return program;
    }
    if (auto entry = RunAndCapture({"xdg-settings", "get", "default-web-browser"})) {
      const std::string program = DesktopEntryProgram(Trim(*entry));
      if (!program.empty()) return program;
    }
    return FindInPath("xdg-open");
  }
};

}  // namespace

Desktop& SystemDesktop() {
  static XdgDesktop desktop;
  return desktop;
}

}  // namespace kordex
