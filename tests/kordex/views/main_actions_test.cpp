#include "kordex/views/main_actions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kordex/store/database_file.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/views/model_fixture.h"

namespace kordex {
namespace {

namespace fs = std::filesystem;
using kordex::testing::ScriptedDialogs;

// A program directory of its own with the supplied pattern table, so ini and database land
// in it.
struct MainActions : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kordex_actions_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(KORDEX_SOURCE_DATA) / "zwisch.dat", dir / "zwisch.dat");
  }
  void TearDown() override { fs::remove_all(dir); }

  void Start(KordexSession& session, ScriptedDialogs& dialogs) { StartUp(session, dir.string(), dialogs); }
  // One game with two maps, added straight into the running model.
  void AddTwoMaps(KordexSession& session) {
    testing::ViewsModelBuilder b;
    const int g = b.AddGame("mon");
    testing::AddLevel(b, g, {"dm1", {"A", "B", "C"}, {{"A", "B"}, {"C", "B"}, {"B", "C"}, {"A", "C"}}, {}, {}});
    testing::AddLevel(b, g, {"dm2", {"A", "B"}, {{"B", "A"}}, {}, {}});
    b.model.SetMapName(AllDataRecord, "All Data");
    session.model = b.model;
    session.selection.UpdateChooseDate();
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(MainActions, StartWithoutDatabaseThenSaveLoadAndQuit) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"No Data on Players!"}));
  EXPECT_EQ(session.caption, "Kordex");
  EXPECT_EQ(session.selection.GameEntries(), (std::vector<std::string>{"All Games"}));
  EXPECT_GT(session.patterns.PatternCount(), 0);
  AddTwoMaps(session);

  dialogs.fileAnswers = {std::nullopt, Path("mine.dat")};
  EXPECT_FALSE(SaveDatabaseAction(session, dialogs));
  EXPECT_EQ(dialogs.messages.back(), "Save aborted");
  EXPECT_TRUE(SaveDatabaseAction(session, dialogs));
  EXPECT_EQ(dialogs.fileRequests.back().title, "Save Player Data");
  EXPECT_EQ(dialogs.fileRequests.back().filter, "*.dat");
  EXPECT_EQ(dialogs.fileRequests.back().initialDirectory, dir.string() + "/");
  EXPECT_EQ(session.caption, "Kordex: mine.dat");
  EXPECT_TRUE(fs::exists(dir / "mine.dat"));

  // The next start reads the ini file and finds the saved database.
  KordexSession again;
  ScriptedDialogs quiet;
  Start(again, quiet);
  EXPECT_TRUE(quiet.messages.empty());
  EXPECT_EQ(again.caption, "Kordex: mine.dat");
  EXPECT_EQ(again.selection.GameEntries(), (std::vector<std::string>{"All Games", "mon"}));
  EXPECT_EQ(again.selection.Players().ToTabSeparated(), session.selection.Players().ToTabSeparated());

  quiet.fileAnswers = {std::nullopt, Path("none.dat"), Path("mine.dat")};
  LoadDatabaseAction(again, quiet);
  LoadDatabaseAction(again, quiet);
  EXPECT_EQ(quiet.messages, (std::vector<std::string>{"Load aborted!", "No File has been selected!"}));
  LoadDatabaseAction(again, quiet);
  EXPECT_EQ(quiet.fileRequests.back().title, "Load Player Data");
  EXPECT_EQ(again.model.MapRecordCount(), 2);

  // Quit: No writes only the ini file; Yes with a cancelled dialog writes nothing.
  fs::remove(dir / "Kordex.ini");
  quiet.yesNoAnswers = {true, false};
  quiet.fileAnswers = {std::nullopt};
  EXPECT_TRUE(QuitAction(again, quiet));
  EXPECT_EQ(quiet.questions.back(), "Save data to disk?");
  EXPECT_EQ(quiet.messages.back(), "Save aborted");
  EXPECT_FALSE(fs::exists(dir / "Kordex.ini"));
  EXPECT_TRUE(QuitAction(again, quiet));
  EXPECT_TRUE(fs::exists(dir / "Kordex.ini"));
}

TEST_F(MainActions, ALogAddedBeforeIsAskedAbout) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  const std::string log = Path("friday.log");
  std::ofstream(log, std::ios::binary) << "\x1D" + std::string(35, '\x1E') + "\x1F\r\n\r\n#dm1\r\n";
  LogProgressObserver observer;
  ASSERT_EQ(AddLogFileAction(session, dialogs, observer, log, "Friday", false), AddLogOutcome::Analysed);
  dialogs.yesNoAnswers = {false, true};
  EXPECT_EQ(AddLogFileAction(session, dialogs, observer, log, "Again", false), AddLogOutcome::Refused);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].substr(0, 47), "This log was already added as game Friday on 20");
  EXPECT_EQ(dialogs.questions[0].substr(dialogs.questions[0].size() - 15), ". Add it again?");
  EXPECT_EQ(AddLogFileAction(session, dialogs, observer, log, "Again", false), AddLogOutcome::Analysed);
  EXPECT_EQ(session.model.GameCount(), 2);
}

TEST_F(MainActions, QuitWithSavingKeepsTheBackup) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  AddTwoMaps(session);
  dialogs.yesNoAnswers = {true, true};
  dialogs.fileAnswers = {Path("player.dat"), Path("player.dat")};
  EXPECT_TRUE(QuitAction(session, dialogs));
  EXPECT_TRUE(QuitAction(session, dialogs));
  EXPECT_TRUE(fs::exists(dir / "player.dat"));
  EXPECT_TRUE(fs::exists(dir / "player.bak"));
}

TEST_F(MainActions, ADamagedDatabaseIsSetAsideAtStartAndAtLoad) {
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart);
    fs::remove_all(dir / "aside");
    std::ofstream(dir / "player.dat", std::ios::binary) << "\"V.90BETA\"\r\nabc\r\n";
    KordexSession session;
    ScriptedDialogs dialogs;
    if (!atStart) {
      fs::rename(dir / "player.dat", dir / "other.dat");
      Start(session, dialogs);
      dialogs.messages.clear();
      dialogs.fileAnswers = {Path("other.dat")};
      LoadDatabaseAction(session, dialogs);
    } else {
      Start(session, dialogs);
    }
    const std::string file = atStart ? "player.dat" : "other.dat";
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename().string().starts_with(file + ".damaged-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_FALSE(fs::exists(dir / file));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1], "The damaged database was kept as " + aside[0].string() + ".");
    fs::create_directory(dir / "aside");
    fs::rename(aside[0], dir / "aside" / file);
  }
}

TEST_F(MainActions, DeleteMapAndPlayerFollowTheSelection) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  AddTwoMaps(session);
  MainSelection& sel = session.selection;

  DeleteMapAction(session, dialogs);
  EXPECT_EQ(dialogs.messages.back(), "You can't delete the totals!");
  sel.SelectGame(1);
  sel.SelectMap(1);
  DeletePlayerAction(session, dialogs);
  EXPECT_EQ(dialogs.messages.back(), "You can't delete this Player!");
  sel.Players().Col = 2;  // B's column: A, B, C
  ASSERT_EQ(sel.Players().Text(0, 2), "B");
  DeletePlayerAction(session, dialogs);
  EXPECT_EQ(dialogs.messages.back(), "Player has been deleted!");
  EXPECT_EQ(sel.MapIndex(), 1);
  EXPECT_EQ(sel.Players().Cols(), 3);  // A and C remain
  EXPECT_EQ(sel.Players().Text(0, 1), "A");
  EXPECT_EQ(sel.Players().Text(1, 2), "1");  // C fragged A

  DeleteMapAction(session, dialogs);
  EXPECT_EQ(dialogs.messages.back(), "Map is deleted!");
  EXPECT_EQ(sel.MapEntries(), (std::vector<std::string>{"All Maps", "dm2"}));
  EXPECT_EQ(sel.MapIndex(), 0);
  EXPECT_EQ(session.model.CurrentMap, session.model.ScratchRecord());
}

TEST_F(MainActions, RenameKeepsTheSelection) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  AddTwoMaps(session);
  session.selection.SelectGame(1);
  session.selection.SelectMap(2);
  dialogs.inputAnswers = {"e1m1", "tuesday"};
  RenameMapAction(session, dialogs);
  EXPECT_EQ(session.selection.MapEntries()[2], "e1m1");
  EXPECT_EQ(session.selection.MapIndex(), 2);
  RenameGameAction(session, dialogs);
  EXPECT_EQ(session.selection.GameEntries()[1], "tuesday");
  EXPECT_EQ(session.selection.GameIndex(), 1);
}

}  // namespace
}  // namespace kordex
