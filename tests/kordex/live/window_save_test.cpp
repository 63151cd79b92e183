// The window's saves take the data directory's lock for the save and give way to a writer
// that holds it; a file that another writer saved meanwhile takes the window's changes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "kordex/live/data_dir_lock.h"
#include "kordex/views/main_actions.h"
#include "kordex/views/player_editor.h"
#include "tests/kordex/cli/cli_run.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex::testing {
namespace {

TEST(WindowSave, EverySaveIsRefusedWhileAnotherWriterHoldsTheDataDirectory) {
  const TempDir dir;
  KordexSession session;
  session.settings.DataDir = dir.path();
  session.settings.ProgramDir = session.settings.IniDir = dir.path();
  session.lockForSave = LockForSave;
  ScriptedDialogs dialogs;
  const std::string busy = BusyMessage(dir.path(), ::getpid());
  {
    LockHolder holder;
    const std::optional<DataDirLock> follower = DataDirLock::TryTake(dir.path(), "follow", holder);
    ASSERT_TRUE(follower);
    EXPECT_FALSE(SaveDatabaseAction(session, dialogs));
    EXPECT_FALSE(SaveWithLimits(session, dialogs, 200, 60));
    session.selection.MarkChanged();
    dialogs.yesNoCancelAnswers = {Answer::Yes};
    EXPECT_FALSE(QuitAction(session, dialogs));  // the data stays in hand
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{busy, busy, busy}));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "player.dat"));
    EXPECT_EQ(DataDirLock::Holder(dir.path())->command, "follow");
  }
  EXPECT_FALSE(DataDirLock::Holder(dir.path()));
  EXPECT_TRUE(SaveDatabaseAction(session, dialogs));
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "player.dat"));
  // The window does not keep the lock after its save.
  EXPECT_FALSE(DataDirLock::Holder(dir.path()));
}

// The window's session on a data directory, following the database file as the window does.
class WindowOn {
 public:
  explicit WindowOn(const std::string& dir) {
    session.settings.DataDir = dir;
    session.settings.ProgramDir = session.settings.IniDir = dir;
    session.lockForSave = LockForSave;
    session.sync.emplace();
    session.patterns = LoadDeathString(std::string(KORDEX_SOURCE_DATA) + "/");
    LoadDatabase(session, dialogs);
  }
  void AddLog(const std::string& log, const std::string& game) {
    dialogs.fileAnswers = {log};
    dialogs.inputAnswers = {game};
    LogProgressObserver ignored;
    ASSERT_EQ(AddLogAction(session, dialogs, ignored), AddLogOutcome::Analysed);
  }
  void NewClan(const std::string& name) {
    PlayerEditor editor(session.selection, dialogs);
    dialogs.inputAnswers = {name};
    editor.NewClan();
  }

  KordexSession session;
  ScriptedDialogs dialogs;
};

// The games and clans of the database in dir, as a new run of kordex reads them.
std::vector<std::string> GamesAndClans(const std::string& dir, const std::string& file = kDefaultDatabaseFile) {
  StatisticsModel model;
  DatabaseOptions options;
  KordexSettings settings;
  settings.DataDir = dir;
  settings.DatabaseFile = file;
  EXPECT_EQ(LoadDataFromDisk(model, options, settings).outcome, LoadOutcome::Loaded);
  std::vector<std::string> names;
  for (int g = 1; g <= model.GameCount(); ++g)
    names.push_back(model.GameName(g) + ": " + std::to_string(model.GameMaps(0, g)) + " levels");
  for (int c = 1; c <= model.ClanCount(); ++c) names.push_back("clan " + model.ClanName(c));
  return names;
}

// Another kordex saves the file while the window holds changes of its own (it answered No to
// loading the newer file): the save makes the window's changes again on the newer file, so
// both writers' work is kept, whatever the order of the changes.
TEST(WindowSave, ChangesMadeMeanwhileAreJoinedWithTheNewerFile) {
  const TempDir dir;
  ASSERT_EQ(RunCli(dir.path(), {"options"}).code, 0);
  PutFile(dir.path() + "aliases.txt", "hide: Brisk\n");
  WindowOn window(dir.path());
  window.AddLog(SampleLog("2026-12-18.log"), "win");
  ASSERT_EQ(RunCli(dir.path(), {"add-log", SampleLog("2026-12-20.log"), "--game", "cli2"}).code, 0);
  window.NewClan("QQ");
  ASSERT_TRUE(SaveDatabaseAction(window.session, window.dialogs));
  const std::vector<std::string> joined = GamesAndClans(dir.path());
  EXPECT_EQ(joined, (std::vector<std::string>{"cli2: 4 levels", "win: 3 levels", "clan QQ"}));
  EXPECT_TRUE(window.dialogs.questions.empty());
  // The window holds what it saved, its hide rules still applied, and the next save from
  // another change joins again.
  EXPECT_EQ(window.session.model.GameName(1), "cli2");
  ASSERT_EQ(RunCli(dir.path(), {"new-clan", "OX"}).code, 0);
  window.NewClan("ZZ");
  ASSERT_TRUE(SaveDatabaseAction(window.session, window.dialogs));
  EXPECT_EQ(GamesAndClans(dir.path()),
            (std::vector<std::string>{"cli2: 4 levels", "win: 3 levels", "clan QQ", "clan OX", "clan ZZ"}));
  EXPECT_TRUE(window.session.model.PlayerHidden(window.session.model.FindSlot(AllDataRecord, "Brisk")));
}

// A game deleted with its maps in the window is deleted again from the newer file, which
// keeps the game the other writer added.
TEST(WindowSave, AGameDeletedWithItsMapsIsDeletedFromTheNewerFile) {
  const TempDir dir;
  ASSERT_EQ(RunCli(dir.path(), {"add-log", SampleLog("2026-12-18.log"), "--game", "G"}).code, 0);
  WindowOn window(dir.path());
  window.session.selection.SelectGame(1);
  window.dialogs.yesNoAnswers = {true};
  DeleteGameAction(window.session, window.dialogs);
  ASSERT_EQ(window.dialogs.questions, std::vector<std::string>{"Delete game G with its 3 maps?"});
  ASSERT_EQ(RunCli(dir.path(), {"add-log", SampleLog("2026-12-20.log"), "--game", "cli2"}).code, 0);
  ASSERT_TRUE(SaveDatabaseAction(window.session, window.dialogs));
  EXPECT_EQ(GamesAndClans(dir.path()), std::vector<std::string>{"cli2: 4 levels"});
  EXPECT_EQ(window.dialogs.questions.size(), 1u);
}

// A change that the newer file cannot take (its level was renamed meanwhile) is never saved
// over it: the window asks, and saves under another name or not at all.
TEST(WindowSave, AChangeTheNewerFileCannotTakeIsSavedElsewhereOrNotAtAll) {
  const TempDir dir;
  ASSERT_EQ(RunCli(dir.path(), {"add-log", SampleLog("2026-12-18.log"), "--game", "G"}).code, 0);
  WindowOn window(dir.path());
  MainSelection& selection = window.session.selection;
  selection.SelectGame(1);
  selection.SelectMap(1);
  window.dialogs.yesNoAnswers = {true};
  DeleteMapAction(window.session, window.dialogs);
  ASSERT_EQ(RunCli(dir.path(), {"rename-map", "--game", "G", "--map", "1", "Renamed"}).code, 0);
  const std::string theirs = FileText(dir.path() + "player.dat");
  const std::string question = "The database " + dir.path() +
                               "player.dat was saved by another kordex since you loaded it, and your changes cannot "
                               "be joined with it: level 1 of game G is no longer ";
  for (const bool elsewhere : {false, true}) {
    window.dialogs.questions.clear();
    window.dialogs.yesNoAnswers = {elsewhere};
    if (elsewhere) window.dialogs.fileAnswers = {dir.path() + "mine.dat"};
    EXPECT_EQ(SaveDatabaseAction(window.session, window.dialogs), elsewhere);
    ASSERT_EQ(window.dialogs.questions.size(), 1u);
    EXPECT_EQ(window.dialogs.questions[0].rfind(question, 0), 0u) << window.dialogs.questions[0];
    EXPECT_EQ(FileText(dir.path() + "player.dat"), theirs);
    if (!elsewhere) {
      EXPECT_EQ(window.dialogs.messages.back(), "Save aborted");
    }
  }
  // The window's data, one level less, went into the file chosen.
  EXPECT_EQ(GamesAndClans(dir.path(), "mine.dat"), (std::vector<std::string>{"G: 2 levels"}));
}

// A follower adds levels while the window saves changes of its own in turns with it: each
// window save waits for the follower's level to be saved and goes in after it, the follower
// goes on from the window's file, and in the end the file holds every level, as add-log gives
// them, and every change of the window.
TEST(WindowSave, SavesInTurnsWithARunningFollowerLoseNothing) {
  const TempDir logs, followed, whole;
  ASSERT_EQ(RunCli(followed.path(), {"options"}).code, 0);
  ASSERT_EQ(RunCli(whole.path(), {"add-log", SampleLog("2026-12-19-ctf.log"), "--game", "live"}).code, 0);
  const std::string text = FileText(SampleLog("2026-12-19-ctf.log"));
  const std::string log = logs.path() + "server.log";
  std::ofstream out(log, std::ios::binary);
  std::vector<std::string> expected = GamesAndClans(whole.path());
  {
    Background follower(followed.path(), {"follow", log, "--game", "live", "--poll-ms", "20"});
    WindowOn window(followed.path());
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
      const size_t from = text.size() * round / kRounds, to = text.size() * (round + 1) / kRounds;
      out.write(text.data() + from, static_cast<std::streamsize>(to - from)).flush();
      std::this_thread::sleep_for(std::chrono::milliseconds(15 * (round % 4)));
      const std::string clan = "C" + std::to_string(round);
      window.NewClan(clan);
      ASSERT_TRUE(SaveDatabaseAction(window.session, window.dialogs)) << window.dialogs.messages.back();
      expected.push_back("clan " + clan);
    }
    EXPECT_TRUE(window.dialogs.messages.empty()) << window.dialogs.messages.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(follower.Stop(SIGTERM), 0);
  }
  ASSERT_EQ(RunCli(followed.path(), {"follow", log, "--game", "live", "--once"}).code, 0);
  EXPECT_EQ(GamesAndClans(followed.path()), expected);
  const auto totals = [](const std::string& dir) { return RunCli(dir, {"info"}).out; };
  EXPECT_EQ(totals(followed.path()), totals(whole.path()));
}

}  // namespace
}  // namespace kordex::testing
