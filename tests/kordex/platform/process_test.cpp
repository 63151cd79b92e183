/*
 * Starts real child processes to check how programs are launched, watched, captured and looked up,
 * and how the default browser is chosen. Tests that need a program of their own have TempFolder
 * write a shell script, and one of them polls for the file in which that script leaves its
 * arguments. The browser test changes environment variables of the whole test process, so it
 * unsets each one after use.
 */
#include "kordex/platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "kordex/platform/desktop.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex {
namespace {

class TempFolder {
 public:
  // An executable shell script that records its arguments, one per line, in <path>args.
  std::string RecordingProgram(const std::string& name) const {
    const std::string program = path + name;
    // The script writes to args.part and renames it when finished, so a reader that sees args sees
    // all of it. The path stands in single quotes in the script and must not contain one itself.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << path
                           << "args.part'\nmv '" << path << "args.part' '" << path << "args'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
  }
  std::string WaitForArgs() const {
    // Polls for at most 500 x 10 ms, about five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(path + "args"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return testing::FileText(path + "args");
  }
  testing::TempDir temp;
  // Initialised from temp, so temp must stay declared before it.
  const std::string path = temp.path();
};

// A program that fails within the moment is said to; one that succeeds or still runs is not.
TEST(Process, StartAndWatchTellsAProgramThatFailsAtOnce) {
  const struct {
    std::vector<std::string> argv;
    bool opened;
  } cases[] = {
      {{"false"}, false},
      {{"sh", "-c", "echo x-terminal-emulator: not found >&2; exit 4"}, false},
      {{"/nonexistent/opener"}, false},
      {{"true"}, true},
      {{"sleep", "1"}, true},
  };
  // The one-second sleep outlasts the 500 ms watch and so covers a program that still runs.
  for (const auto& c : cases) EXPECT_EQ(StartAndWatch(c.argv, std::chrono::milliseconds(500)), c.opened) << c.argv[0];
}

TEST(Process, ArgumentsReachTheProgramLiterally) {
  // Nothing in an argument is interpreted by a shell.
  const auto out = RunAndCapture({"printf", "%s|", "a b;c", "$(touch x)", "'\"", "*"});
  ASSERT_TRUE(out);
  // printf repeats its format for each further argument, so the four arguments come back each
  // followed by a bar.
  EXPECT_EQ(*out, "a b;c|$(touch x)|'\"|*|");
}

TEST(Process, StartingReportsFailureAsZero) {
  EXPECT_EQ(StartProgram({"/nonexistent/browser", "x"}), 0);
  EXPECT_EQ(StartProgram({"no-such-program-anywhere"}), 0);
  EXPECT_EQ(StartProgram({}), 0);
  EXPECT_FALSE(RunAndCapture({"false"}));

  TempFolder dir;
  const std::string program = dir.RecordingProgram("viewer");
  EXPECT_GT(StartProgram({program, "file with blanks.htm", "--flag"}), 0);
  EXPECT_EQ(dir.WaitForArgs(), "file with blanks.htm\n--flag\n");
}

TEST(Process, FindsProgramsInPathAndItsOwnExecutable) {
  EXPECT_EQ(FindInPath("sh").empty(), false);
  EXPECT_EQ(FindInPath("no-such-program-anywhere"), "");
  EXPECT_EQ(SplitColonList("a::b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(std::filesystem::path(ExecutablePath()).filename(), "kordex_platform_tests");
}

TEST(Desktop, BrowserComesFromTheEnvironmentOrTheDesktopEntry) {
  TempFolder dir;
  const std::string program = dir.RecordingProgram("webview");
  ::setenv("BROWSER", (program + ":other").c_str(), 1);
  // BROWSER holds a colon-separated list here, and its first entry is taken.
  EXPECT_EQ(SystemDesktop().FindDefaultBrowser(), program);
  ::unsetenv("BROWSER");

  std::filesystem::create_directories(dir.path + "applications");
  std::ofstream(dir.path + "applications/webview.desktop")
      << "[Desktop Entry]\nName=Web\nExec=\"" << program << "\" %u\n[Desktop Action new]\nExec=other\n";
  ::setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
  EXPECT_EQ(DesktopEntryProgram("webview.desktop"), program);
  EXPECT_EQ(DesktopEntryProgram("missing.desktop"), "");
  EXPECT_EQ(DesktopEntryProgram("../webview.desktop"), "");
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace kordex
