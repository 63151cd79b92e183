/*
 * Runs the main window's actions on a session, with real files in a temporary program folder and
 * scripted answers in place of dialogs. A test starts the session, puts data into its model,
 * queues the answers and then checks the outcome, the dialog texts, the caption and the files on
 * disk. Starting, saving, loading and quitting share the session's settings, its selection and its
 * mark for unsaved changes. The tests also cover added logs, refused save targets, damaged
 * databases, and renaming and deleting through the selection.
 */
#include "kordex/views/main_actions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "kordex/store/database_file.h"
#include "kordex/store/safe_file.h"
#include "kordex/views/player_editor.h"
#include "kordex/views/team_scores.h"
#include "tests/kordex/support/log_builder.h"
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
    // The process id and the test name keep runs side by side out of each other's folder. What an
    // earlier run left under the same name is removed first.
    dir = fs::temp_directory_path() / ("kordex_actions_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The session reads its patterns from this file in its program folder; the first test checks
    // that some were loaded.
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
    // The model is replaced behind the selection's back, so the selection has to be refreshed
    // before its lists and tables match the new data.
    session.model = b.model;
    session.selection.UpdateChooseDate();
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // Adds friday.log, a log of one level without frags, as game `game`.
  AddLogOutcome AddFriday(KordexSession& session, ScriptedDialogs& dialogs, const std::string& game) {
    const std::string log = Path("friday.log");
    // The stream is a temporary that closes at the end of the statement, so the log is complete on
    // disk before it is read. Each call writes the same bytes, which is how a second call offers
    // the same log again.
    std::ofstream(log, std::ios::binary) << "\x1D" + std::string(35, '\x1E') + "\x1F\r\n\r\n#dm1\r\n";
    LogProgressObserver observer;
    return AddLogFileAction(session, dialogs, observer, log, game, false);
  }

  fs::path dir;
};

TEST_F(MainActions, StartWithoutDatabaseThenSaveLoadAndQuit) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  // A missing database is reported at start but does not stop it: the session goes on with only
  // "All Games" to choose.
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"No Data on Players!"}));
  EXPECT_EQ(session.caption, "Kordex");
  EXPECT_EQ(session.selection.GameEntries(), (std::vector<std::string>{"All Games"}));
  EXPECT_GT(session.patterns.PatternCount(), 0);
  AddTwoMaps(session);

  // The first answer cancels the dialog and the second names a file, so one script serves both
  // calls below.
  dialogs.fileAnswers = {std::nullopt, Path("mine.dat")};
  EXPECT_FALSE(SaveDatabaseAsAction(session, dialogs));
  EXPECT_EQ(dialogs.messages.back(), "Save aborted");
  EXPECT_TRUE(SaveDatabaseAsAction(session, dialogs));
  EXPECT_EQ(dialogs.fileRequests.back().title, "Save Player Data");
  EXPECT_EQ(dialogs.fileRequests.back().filter, "*.dat");
  EXPECT_EQ(dialogs.fileRequests.back().initialDirectory, dir.string() + "/");
  EXPECT_EQ(session.caption, "Kordex: mine.dat");
  EXPECT_TRUE(fs::exists(dir / "mine.dat"));
  // Save Database writes the same file again without a dialog.
  const size_t dialogsShown = dialogs.fileRequests.size();
  EXPECT_TRUE(SaveDatabaseAction(session, dialogs));
  EXPECT_EQ(dialogs.fileRequests.size(), dialogsShown);
  // The second save keeps the previous file as a backup. Its name is player.bak although the
  // database is mine.dat.
  EXPECT_TRUE(fs::exists(dir / "player.bak"));

  // The next start reads the ini file and finds the saved database.
  KordexSession again;
  ScriptedDialogs quiet;
  Start(again, quiet);
  EXPECT_TRUE(quiet.messages.empty());
  EXPECT_EQ(again.caption, "Kordex: mine.dat");
  EXPECT_EQ(again.selection.GameEntries(), (std::vector<std::string>{"All Games", "mon"}));
  // Comparing the whole table as text shows that the data came through saving and loading
  // unchanged.
  EXPECT_EQ(again.selection.Players().ToTabSeparated(), session.selection.Players().ToTabSeparated());

  // Cancel, a file that does not exist and a good file, in this order. The first two give
  // different messages.
  quiet.fileAnswers = {std::nullopt, Path("none.dat"), Path("mine.dat")};
  LoadDatabaseAction(again, quiet);
  LoadDatabaseAction(again, quiet);
  EXPECT_EQ(quiet.messages, (std::vector<std::string>{"Load aborted!", "No File has been selected!"}));
  LoadDatabaseAction(again, quiet);
  EXPECT_EQ(quiet.fileRequests.back().title, "Load Player Data");
  EXPECT_EQ(again.model.MapRecordCount(), 2);

  // Quit without changes asks nothing and writes the ini file.
  fs::remove(dir / "Kordex.ini");
  EXPECT_TRUE(QuitAction(again, quiet));
  EXPECT_TRUE(quiet.questions.empty());
  EXPECT_TRUE(fs::exists(dir / "Kordex.ini"));
}

// The menu entry asks for the log, then the game's name; what it refuses leaves the data as it
// was.
TEST_F(MainActions, AddALogAsksForTheFileAndTheGameName) {
  KordexSession session;
  ScriptedDialogs quiet;
  Start(session, quiet);
  // The extra dot makes sure that a name like friday.2.log is accepted as well.
  const std::string log = testing::LogBuilder().Level("dm1").Frag("A", "B").WriteTo(dir.string(), "friday.2.log");
  struct Case {
    std::optional<std::string> file;
    std::optional<std::string> name;  // nullopt: no input box expected
    std::string message;
  };
  // The first four cases fail at the file, so the name is never asked for. The last two have a
  // good file and fail at the name.
  const Case cases[] = {
      {std::nullopt, std::nullopt, "You cancled the action!"},
      {"", std::nullopt, "No File has been selected!"},
      {Path("*.log"), std::nullopt, "No File has been selected!"},
      {Path("missing.log"), std::nullopt, "No File has been selected!"},
      {log, "", "You have to specify a name for this game!"},
      {log, "Fri\r\nday", "The game name cannot hold a line break."},
  };
  LogProgressObserver observer;
  // A copy of the whole model, compared after each refusal to show that nothing was added, not
  // even an empty game.
  const StatisticsModel before = session.model;
  for (const Case& c : cases) {
    ScriptedDialogs script;
    script.fileAnswers.push_back(c.file);
    // An answer is queued only where the input box should appear. The list being empty afterwards
    // shows that the box did appear and used it up.
    if (c.name) script.inputAnswers.push_back(c.name);
    EXPECT_EQ(AddLogAction(session, script, observer), AddLogOutcome::Refused);
    EXPECT_EQ(script.messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(script.inputAnswers.empty());
    EXPECT_TRUE(session.model == before);
  }

  ScriptedDialogs dialogs;
  dialogs.fileAnswers.push_back(log);
  dialogs.inputAnswers.push_back("Friday");
  EXPECT_EQ(AddLogAction(session, dialogs, observer), AddLogOutcome::Analysed);
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].title, "Select a log ...");
  EXPECT_EQ(dialogs.fileRequests[0].initialFile, "*.log");
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Specify the name(for example the date) of the game!"});
  EXPECT_EQ(session.model.GameName(1), "Friday");
  EXPECT_EQ(session.model.MapRecordCount(), 1);
}

TEST_F(MainActions, ALogAddedBeforeIsAskedAbout) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  ASSERT_EQ(AddFriday(session, dialogs, "Friday"), AddLogOutcome::Analysed);
  // No to the first question, Yes to the second.
  dialogs.yesNoAnswers = {false, true};
  // The log is recognised although the game name is new, so the name plays no part in the match.
  EXPECT_EQ(AddFriday(session, dialogs, "Again"), AddLogOutcome::Refused);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  // The date changes from run to run, so only the text up to the first two digits of the year (47
  // characters) and the last 15 characters are compared.
  EXPECT_EQ(dialogs.questions[0].substr(0, 47), "This log was already added as game Friday on 20");
  EXPECT_EQ(dialogs.questions[0].substr(dialogs.questions[0].size() - 15), ". Add it again?");
  EXPECT_EQ(AddFriday(session, dialogs, "Again"), AddLogOutcome::Analysed);
  // Friday and the accepted Again; the refused attempt left no game behind.
  EXPECT_EQ(session.model.GameCount(), 2);
}

// The list of added logs is written after the database: a save that fails leaves it without
// the log, so the log is not refused once the database is read again.
TEST_F(MainActions, TheListOfAddedLogsFollowsTheSavedDatabase) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  ASSERT_EQ(AddFriday(session, dialogs, "Friday"), AddLogOutcome::Analysed);
  const std::string list = Path("player.dat.logs");
  // Adding a log does not write the list yet; until a save it exists in the session only.
  EXPECT_FALSE(fs::exists(list));
  {
    // Writing fails only while this object lives. The closing brace ends the failure, so the later
    // save can succeed.
    ScopedWriteFailure full(0);
    EXPECT_FALSE(SaveDatabaseFile(session, dialogs));
  }
  EXPECT_FALSE(fs::exists(list));
  // Loading drops what was only in memory, including the note that the log had been added.
  LoadDatabase(session, dialogs);
  dialogs.questions.clear();
  // The same log goes in with no question, since no saved database holds it.
  ASSERT_EQ(AddFriday(session, dialogs, "Friday"), AddLogOutcome::Analysed);
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_TRUE(SaveDatabaseFile(session, dialogs));
  const std::string entries = ReadWholeFile(list).value_or("");
  // One line per log, ending with the game's name after a tab.
  EXPECT_EQ(std::count(entries.begin(), entries.end(), '\n'), 1) << entries;
  EXPECT_NE(entries.find("\tFriday\r\n"), std::string::npos) << entries;
}

// Save As takes the list of added logs with the data: the new file's list names the logs it
// holds, saved or not, and none of the file it replaced.
TEST_F(MainActions, SaveAsCarriesTheListOfAddedLogs) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  ASSERT_EQ(AddFriday(session, dialogs, "Friday"), AddLogOutcome::Analysed);
  // Friday is saved with the old file while Again is added later and stays unsaved, so Save As has
  // to carry both kinds.
  ASSERT_TRUE(SaveDatabaseFile(session, dialogs));
  dialogs.yesNoAnswers = {true};
  ASSERT_EQ(AddFriday(session, dialogs, "Again"), AddLogOutcome::Analysed);
  // A leftover list under the new file's name. It has to be replaced, not extended, or the count
  // below would be 3.
  std::ofstream(Path("evening.dat.logs"), std::ios::binary) << "a list of another database\tx\ty\r\n";
  dialogs.fileAnswers = {Path("evening.dat")};
  ASSERT_TRUE(SaveDatabaseAsAction(session, dialogs));
  const std::string entries = ReadWholeFile(Path("evening.dat.logs")).value_or("");
  EXPECT_EQ(std::count(entries.begin(), entries.end(), '\n'), 2) << entries;
  EXPECT_NE(entries.find("\tFriday\r\n"), std::string::npos) << entries;
  EXPECT_NE(entries.find("\tAgain\r\n"), std::string::npos) << entries;
  // Read again, the evening's database asks before a log it holds is added once more.
  LoadDatabase(session, dialogs);
  dialogs.questions.clear();
  dialogs.yesNoAnswers = {false};
  // The question can only come from the list read back from disk, as the load replaced the one in
  // memory.
  EXPECT_EQ(AddFriday(session, dialogs, "Third"), AddLogOutcome::Refused);
  EXPECT_EQ(dialogs.questions.size(), 1u);
}

TEST_F(MainActions, QuitWithSavingKeepsTheBackup) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  AddTwoMaps(session);
  // One Yes for each of the two calls.
  dialogs.yesNoCancelAnswers = {Answer::Yes, Answer::Yes};
  session.selection.MarkChanged();
  EXPECT_TRUE(QuitAction(session, dialogs));
  // The first quit saved the data and so cleared the mark. Without marking it again the second
  // quit would not ask or save, and there would be no backup.
  session.selection.MarkChanged();
  EXPECT_TRUE(QuitAction(session, dialogs));
  EXPECT_TRUE(fs::exists(dir / "player.dat"));
  EXPECT_TRUE(fs::exists(dir / "player.bak"));
}

// Every change of what the database keeps marks the data in hand, and the caption shows it;
// a load or a save clears it, and options changed back are no change.
TEST_F(MainActions, ChangesSinceSavedAreTrackedAndShownInTheCaption) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  AddTwoMaps(session);
  dialogs.fileAnswers = {Path("player.dat")};
  // Saving first gives a clean state, so that a star in the caption can only come from the change
  // under test.
  ASSERT_TRUE(SaveDatabaseAsAction(session, dialogs));
  EXPECT_FALSE(session.selection.ChangedSinceSaved());
  EXPECT_EQ(MainWindowCaption(session), "Kordex: player.dat");

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  PlayerEditor editor(session.selection, dialogs);
  TeamScores teams(session.selection);
  // The entries run in this order on the same data. Deleting map 2 leaves map 1 for the team move
  // further down.
  const std::vector<Change> changes = {
      {"rename a game",
       [&] {
         session.selection.SelectGame(1);
         dialogs.inputAnswers = {"tue"};
         RenameGameAction(session, dialogs);
       }},
      {"rename a map",
       [&] {
         session.selection.SelectGame(1);
         session.selection.SelectMap(1);
         dialogs.inputAnswers = {"dm9"};
         RenameMapAction(session, dialogs);
       }},
      {"delete a map",
       [&] {
         session.selection.SelectGame(1);
         session.selection.SelectMap(2);
         dialogs.yesNoAnswers = {true};
         DeleteMapAction(session, dialogs);
       }},
      {"new clan",
       [&] {
         // The editor works on its own list of players, which is loaded again before an entry is
         // used.
         editor.Load();
         dialogs.inputAnswers = {"OX"};
         editor.NewClan();
       }},
      {"rename a player",
       [&] {
         editor.Load();
         editor.ClickPlayer(0, false);
         dialogs.inputAnswers = {"Ace"};
         editor.RenamePlayer();
       }},
      {"team move",
       [&] {
         session.selection.SelectGame(1);
         session.selection.SelectMap(1);
         // A failed ASSERT leaves only this lambda, not the test; the checks in the loop below
         // still run.
         ASSERT_TRUE(teams.Open(dialogs));
         teams.MoveToRed(session.selection.Players().Text(0, 1));
       }},
      {"suicide rule", [&] { session.optionsView.SetSubtractSuicides(session.model, false); }},
      {"column width", [&] { session.options.ColumnWidth = "1200"; }},
  };
  for (const Change& change : changes) {
    change.make();
    EXPECT_TRUE(session.selection.ChangedSinceSaved()) << change.what;
    EXPECT_EQ(MainWindowCaption(session), "Kordex: player.dat*") << change.what;
    // Saving after each change clears the mark, so the next entry is judged alone.
    ASSERT_TRUE(SaveDatabaseAction(session, dialogs)) << change.what;
    EXPECT_FALSE(session.selection.ChangedSinceSaved()) << change.what;
  }
  // Looking is no change, nor is an option changed and changed back.
  editor.Load();
  editor.ClickPlayer(1, false);
  // Options are compared with their saved values instead of being marked when written. Going from
  // "0" to "5" and back to "0" therefore leaves no change.
  session.options.MinimumPoints = "5";
  session.options.MinimumPoints = "0";
  EXPECT_FALSE(session.selection.ChangedSinceSaved());
  session.options.MinimumPoints = "5";
  // LoadDatabase itself replaces the data without asking about changes; the question belongs to
  // LoadDatabaseAction.
  ASSERT_TRUE(LoadDatabase(session, dialogs) == LoadOutcome::Loaded);
  EXPECT_FALSE(session.selection.ChangedSinceSaved());
}

// New, Load and Quit ask "Save data to disk?" first whenever the data changed: Cancel does
// nothing, No goes on without saving, Yes saves to the current file and goes on.
TEST_F(MainActions, LoadAndQuitAskToSaveChangesFirst) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  AddTwoMaps(session);
  dialogs.fileAnswers = {Path("player.dat")};
  ASSERT_TRUE(SaveDatabaseAsAction(session, dialogs));
  // The size serves as a sign of writing: the new game name is much longer than "mon", so a save
  // would make the file grow.
  const auto fileSize = fs::file_size(dir / "player.dat");
  session.selection.SelectGame(1);
  dialogs.inputAnswers = {"a much longer name of the game"};
  RenameGameAction(session, dialogs);
  ASSERT_TRUE(session.selection.ChangedSinceSaved());

  dialogs.questions.clear();
  dialogs.yesNoCancelAnswers = {Answer::Cancel, Answer::Cancel};
  EXPECT_FALSE(LoadDatabaseAction(session, dialogs));
  EXPECT_FALSE(QuitAction(session, dialogs));
  EXPECT_EQ(dialogs.questions, (std::vector<std::string>{"Save data to disk?", "Save data to disk?"}));
  // The one request is the Save As dialog from above.
  EXPECT_EQ(dialogs.fileRequests.size(), 1u);  // no open dialog after Cancel
  EXPECT_EQ(session.model.GameName(1), "a much longer name of the game");
  EXPECT_EQ(fs::file_size(dir / "player.dat"), fileSize);

  // No: the file's data replaces the changes.
  dialogs.yesNoCancelAnswers = {Answer::No};
  // After No the load goes on to its open dialog, which needs an answer.
  dialogs.fileAnswers = {Path("player.dat")};
  EXPECT_TRUE(LoadDatabaseAction(session, dialogs));
  EXPECT_EQ(session.model.GameName(1), "mon");
  EXPECT_FALSE(session.selection.ChangedSinceSaved());

  // Yes: saved to the current file without a dialog, then the program may end.
  session.selection.SelectGame(1);
  dialogs.inputAnswers = {"a much longer name of the game"};
  RenameGameAction(session, dialogs);
  const size_t fileDialogs = dialogs.fileRequests.size();
  dialogs.yesNoCancelAnswers = {Answer::Yes};
  EXPECT_TRUE(QuitAction(session, dialogs));
  EXPECT_EQ(dialogs.fileRequests.size(), fileDialogs);
  // The file has grown, so the long name was really written before the program was allowed to end.
  EXPECT_GT(fs::file_size(dir / "player.dat"), fileSize);
  EXPECT_FALSE(session.selection.ChangedSinceSaved());
}

// The database is never saved over a file that the program itself needs.
TEST_F(MainActions, SavingOverTheProgramsOwnFilesIsRefused) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  AddTwoMaps(session);
  const std::string program = session.settings.ProgramDir;
  // Gives the path through "sub/.." below a real folder to pass through.
  fs::create_directories(dir / "sub");
  // Each pair holds the path as entered and the path as the message names it. Detours such as "./"
  // and "sub/../" are resolved first, so they cannot hide one of the program's files.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {program + "zwisch.dat", program + "zwisch.dat"},
      {program + "./Kordex.txt", program + "Kordex.txt"},
      {program + "sub/../main.htm", program + "main.htm"},
      {session.settings.IniPath(), session.settings.IniPath()},
      {session.settings.DataDir + "kordex.lock", session.settings.DataDir + "kordex.lock"},
      {session.settings.DataDir + "follow.state", session.settings.DataDir + "follow.state"},
      {session.settings.DataDir + "logout.log", session.settings.DataDir + "logout.log"},
  };
  // Every file supplied in the program folder is one of them.
  std::set<std::string> supplied;
  for (const fs::directory_entry& e : fs::directory_iterator(KORDEX_SOURCE_DATA))
    if (e.path().filename().string()[0] != '.') supplied.insert(e.path().filename());
  // Compared as sets in both directions: a file added to the data folder but not to
  // SuppliedProgramFiles fails here, and so does a listed file that is gone.
  EXPECT_EQ(supplied, std::set<std::string>(SuppliedProgramFiles().begin(), SuppliedProgramFiles().end()));
  for (const auto& [path, named] : refused)
    EXPECT_EQ(SaveTargetRefusal(session.settings, path),
              "The database cannot be saved as " + named + ": that file belongs to Kordex itself. Choose another name.")
        << path;
  // The same name in a subfolder, or with something added at the end, is a different file and may
  // be used.
  for (const std::string& path : {program + "player.dat", program + "sub/zwisch.dat", program + "zwisch.dat.old"})
    EXPECT_EQ(SaveTargetRefusal(session.settings, path), "") << path;

  // Read before the attempt, to compare byte for byte that the refused save did not touch the
  // table.
  const std::string patterns = ReadWholeFile(Path("zwisch.dat")).value();
  dialogs.fileAnswers = {Path("zwisch.dat")};
  EXPECT_FALSE(SaveDatabaseAsAction(session, dialogs));
  EXPECT_EQ(dialogs.messages.back(), SaveTargetRefusal(session.settings, Path("zwisch.dat")));
  // A refused name does not become the current database either.
  EXPECT_EQ(session.settings.DatabaseFile, "player.dat");
  EXPECT_EQ(ReadWholeFile(Path("zwisch.dat")).value(), patterns);
  // A current database file of that name is refused by Save Database as well.
  session.settings.DatabaseFile = "Kordex.ini";
  EXPECT_FALSE(SaveDatabaseAction(session, dialogs));
  EXPECT_EQ(dialogs.messages.back(), SaveTargetRefusal(session.settings, Path("Kordex.ini")));
}

TEST_F(MainActions, ADamagedDatabaseIsSetAsideAtStartAndAtLoad) {
  // Both passes use the same folder, so each one writes its own damaged file and clears away the
  // last pass's copy.
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart);
    fs::remove_all(dir / "aside");
    std::ofstream(dir / "player.dat", std::ios::binary) << "\"V.90BETA\"\r\nabc\r\n";
    KordexSession session;
    ScriptedDialogs dialogs;
    if (!atStart) {
      // Renamed before the start, so that Start finds no player.dat and the damage first shows
      // when the file is loaded.
      fs::rename(dir / "player.dat", dir / "other.dat");
      Start(session, dialogs);
      // Drops the messages of the start, leaving only those of the load to be counted below.
      dialogs.messages.clear();
      dialogs.fileAnswers = {Path("other.dat")};
      LoadDatabaseAction(session, dialogs);
    } else {
      Start(session, dialogs);
    }
    const std::string file = atStart ? "player.dat" : "other.dat";
    std::vector<fs::path> aside;
    // What follows ".damaged-" is not fixed, so the file is found by the start of its name.
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename().string().starts_with(file + ".damaged-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    // The damaged file is moved, not copied: nothing is left under the old name for a later save
    // to overwrite.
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

  // Nothing has been selected yet, so the selection stands on the totals, which cannot be deleted.
  DeleteMapAction(session, dialogs);
  EXPECT_EQ(dialogs.messages.back(), "You can't delete the totals!");
  sel.SelectGame(1);
  sel.SelectMap(1);
  // A map is selected here but no player's column, and the deletion is refused without a question.
  DeletePlayerAction(session, dialogs);
  EXPECT_EQ(dialogs.messages.back(), "You can't delete this Player!");
  sel.Players().Col = 2;  // B's column: A, B, C
  ASSERT_EQ(sel.Players().Text(0, 2), "B");
  // Each deletion asks first, naming what it deletes; No keeps it.
  dialogs.yesNoAnswers = {false, true};
  DeletePlayerAction(session, dialogs);
  DeletePlayerAction(session, dialogs);
  // The 2 is a count: the vector holds the same question twice.
  EXPECT_EQ(dialogs.questions, (std::vector<std::string>{2, "Delete player B from map 1 'dm1' of game mon?"}));
  EXPECT_EQ(dialogs.messages.back(), "Player B has been deleted from map 1 'dm1' of game mon!");
  EXPECT_EQ(sel.MapIndex(), 1);
  // The name column and the two players left.
  EXPECT_EQ(sel.Players().Cols(), 3);  // A and C remain
  EXPECT_EQ(sel.Players().Text(0, 1), "A");
  // Rows are victims and columns killers. With B gone C has moved to column 2, and the one time C
  // fragged A is still counted.
  EXPECT_EQ(sel.Players().Text(1, 2), "1");  // C fragged A

  dialogs.yesNoAnswers = {true};
  DeleteMapAction(session, dialogs);
  EXPECT_EQ(dialogs.questions.back(), "Delete map 1 'dm1' of game mon?");
  EXPECT_EQ(dialogs.messages.back(), "Map 1 'dm1' of game mon is deleted!");
  EXPECT_EQ(sel.MapEntries(), (std::vector<std::string>{"All Maps", "dm2"}));
  // With its map gone the selection falls back to "All Maps", shown through the scratch record,
  // and does not slide on to dm2.
  EXPECT_EQ(sel.MapIndex(), 0);
  EXPECT_EQ(sel.CurrentMap(), session.model.ScratchRecord());
}

TEST_F(MainActions, RenameKeepsTheSelection) {
  KordexSession session;
  ScriptedDialogs dialogs;
  Start(session, dialogs);
  AddTwoMaps(session);
  session.selection.SelectGame(1);
  session.selection.SelectMap(2);
  // Used in the order of the calls: the first for the map, the second for the game.
  dialogs.inputAnswers = {"e1m1", "tuesday"};
  RenameMapAction(session, dialogs);
  // Entry 0 is "All Maps", so map 2 stands at index 2. The lists are filled again after a rename,
  // and the index must survive that.
  EXPECT_EQ(session.selection.MapEntries()[2], "e1m1");
  EXPECT_EQ(session.selection.MapIndex(), 2);
  RenameGameAction(session, dialogs);
  EXPECT_EQ(session.selection.GameEntries()[1], "tuesday");
  EXPECT_EQ(session.selection.GameIndex(), 1);
}

}  // namespace
}  // namespace kordex
