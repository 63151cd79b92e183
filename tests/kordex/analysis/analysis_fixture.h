#pragma once
// A model, the shipped pattern table, scripted dialogs and a recording progress observer,
// with a scratch directory for logs and logout.log.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "kordex/analysis/add_log.h"
#include "tests/kordex/support/log_builder.h"
#include "tests/kordex/support/scripted_dialogs.h"

namespace kordex::testing {

class RecordingObserver : public LogProgressObserver {
 public:
  void ProgressChanged(const LogProgress& p) override { last = p; }
  void LevelAccepted(int m) override { accepted.push_back(m); }
  void RosterChanged() override { ++rosterChanges; }
  void AnalysisFinished() override { ++finished; }
  bool CancelRequested() override { return ++cancelChecks > cancelAfter; }

  LogProgress last;
  std::vector<int> accepted;
  int rosterChanges = 0;
  int finished = 0;
  int cancelChecks = 0;
  int cancelAfter = 1 << 30;
};

class AnalysisTest : public ::testing::Test {
 protected:
  AnalysisTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("kordex-analysis-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~AnalysisTest() override { std::filesystem::remove_all(dir_); }

  std::string Dir() const { return dir_.string() + "/"; }

  // Without a name the game is "game", then "game 2"... (a name addresses one game).
  AddLogOutcome Add(const LogBuilder& log, std::string game = "") {
    if (game.empty()) game = model.GameCount() == 0 ? "game" : "game " + std::to_string(model.GameCount() + 1);
    AddLogContext context{model, patterns, options, dialogs, observer, Dir(), Dir() + "player.dat"};
    context.addAgain = true;  // the tests read one log in several ways
    return AddLogFile(context, log.WriteTo(dir_.string(), "test.log"), game);
  }

  std::string Logout() const {
    std::ifstream in(Dir() + "logout.log", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The slot of a name in record m, failing the test when it is missing.
  int Slot(int m, const std::string& name) const {
    const int s = model.FindSlot(m, name);
    EXPECT_GT(s, 0) << name << " in record " << m;
    return s;
  }

  StatisticsModel model;
  PatternTable patterns = LoadDeathString(std::string(KORDEX_SOURCE_DATA) + "/");
  AnalysisOptions options;
  ScriptedDialogs dialogs;
  RecordingObserver observer;

 private:
  std::filesystem::path dir_;
};

}  // namespace kordex::testing
