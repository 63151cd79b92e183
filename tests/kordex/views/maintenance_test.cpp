/*
 * Runs the deleting, renaming, restarting and emptying actions on small models and checks both the
 * data left behind and the exact texts shown. Scripted dialogs supply the answers and collect the
 * messages, so no window is needed. Records are numbered across all games while each game keeps
 * its own list of record numbers, and players have one slot in the roster and another in each
 * level; most checks follow how these numbers close up after a deletion. The session tests at the
 * end work on real files in a temporary folder and on a desktop that only notes what would be
 * started.
 */
#include "kordex/views/main_actions.h"

#include <gtest/gtest.h>

#include "kordex/analysis/formulas.h"
#include "kordex/platform/process.h"
#include "kordex/store/maintenance.h"
#include "tests/kordex/support/recording_desktop.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/support/temp_dir.h"
#include "tests/kordex/views/model_fixture.h"
#include "tests/kordex/views/views_model_builder.h"

namespace kordex {
namespace {

using testing::ScriptedDialogs;

// Levels given by their players and their events as (subject, second) slot pairs: a positive
// second value is the killer, a negative one a single-player event's kind.
class ModelBuilder : public testing::ViewsModelBuilder {
 public:
  // The second argument is the roster limit. This body runs after the member initialisers, so
  // selection is already bound to model when the arrays get their size.
  ModelBuilder() { model.SetArrays(20, 8); }

  DatabaseOptions options;
  // Must stay declared after options, since members are initialised in the order of their
  // declaration and this one is handed options.
  MainSelection selection{model, options};

  // Returns the new record's number. It neither adds the level into "All Data" nor replays the
  // skills, so a test that reads those before an action has to do both itself.
  int AddLevel(int g, const std::string& title, const std::vector<std::string>& players,
               const std::vector<std::pair<int, int>>& events) {
    const int m = AddMap(g, title, players);
    // Slots count from 1: {2, 1} is the second player fragged by the first, and {2, -2} gives the
    // second player an event of kind 2.
    for (const auto& [subject, second] : events) {
      const std::string& name = players[static_cast<size_t>(subject) - 1];
      if (second > 0)
        Frag(m, players[static_cast<size_t>(second) - 1], name);
      else
        Event(m, name, -second);
    }
    return m;
  }

  // Entry 0 of a game's list is its length and the record numbers follow from 1. Game 0 is "All
  // Games" and lists every record.
  std::vector<int> GameList(int g) const {
    std::vector<int> list;
    for (int k = 1; k <= model.GameMaps(0, g); ++k) list.push_back(model.GameMaps(k, g));
    return list;
  }
};

TEST(Maintenance, DeletingRecordThreeOfFiveRenumbersEveryGameList) {
  ModelBuilder b;
  // Records take their numbers in the order they are added, whatever their game, so the first game
  // gets 1, 3 and 5 and the second gets 2 and 4.
  const int first = b.AddGame("first"), second = b.AddGame("second");
  b.AddLevel(first, "dm1", {"A", "B"}, {{2, 1}});
  b.AddLevel(second, "dm2", {"A", "B"}, {});
  b.AddLevel(first, "dm3", {"A", "C"}, {{1, 2}});
  b.AddLevel(second, "dm4", {"B", "C"}, {});
  b.AddLevel(first, "dm5", {"C", "B"}, {{2, 1}});
  ScriptedDialogs dialogs;
  // Record 3 is the second map of the first game.
  ASSERT_TRUE(DeleteMap(b.selection, first, 2, dialogs));
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Map 2 'dm3' of game first is deleted!"});
  EXPECT_EQ(b.model.MapRecordCount(), 4);
  EXPECT_EQ(b.GameList(0), (std::vector<int>{1, 2, 3, 4}));
  // With record 3 gone, 4 and 5 become 3 and 4: {1, 3, 5} turns into {1, 4} and {2, 4} into {2,
  // 3}.
  EXPECT_EQ(b.GameList(first), (std::vector<int>{1, 4}));
  EXPECT_EQ(b.GameList(second), (std::vector<int>{2, 3}));
  EXPECT_EQ(b.model.MapName(3), "dm4");
  EXPECT_EQ(b.model.MapName(4), "dm5");
  // Names, matrix and events must move along with the title. The pair {2, 1} of dm5 is now found
  // in record 4, with the victim as the first index and the killer as the second.
  EXPECT_EQ(b.model.SlotName(4, 1), "C");
  EXPECT_EQ(b.model.FragMatrix(4, 2, 1), 1);
  EXPECT_EQ(b.model.MapEvents(0, 0, 4), 1);
  // The place left free at the end is emptied, so a record added later does not inherit old
  // players or events.
  EXPECT_EQ(b.model.MapName(5), "");
  EXPECT_EQ(b.model.MapPlayerCount(5), 0);
  EXPECT_EQ(b.model.MapEvents(0, 0, 5), 0);
}

TEST(Maintenance, SkillsAreReplayedAfterADeletion) {
  ModelBuilder b;
  const int g = b.AddGame("night");
  b.AddLevel(g, "dm1", {"A", "B"}, {{2, 1}, {2, 1}});
  b.AddLevel(g, "dm2", {"C", "B"}, {{2, 1}});
  // The finals go into "All Data" before the replay; without this step the totals checked below
  // would still be empty.
  for (int m = 1; m <= 2; ++m) AddMapFinals(b.model, AllDataRecord, m);
  CalcSkillForAllMaps(b.model);
  ASSERT_EQ(b.model.LastSkill(1), 1010);  // A: two frags of B at 1000
  ASSERT_EQ(b.model.LastSkill(3), 1005);
  ASSERT_EQ(b.model.Stat(0, 1, ColKills), 2);

  ScriptedDialogs dialogs;
  ASSERT_TRUE(DeleteMap(b.selection, g, 1, dialogs));
  // A's frags were all in the deleted level; C keeps what the remaining level gave him.
  EXPECT_EQ(b.model.LastSkill(1), 1000);
  EXPECT_EQ(b.model.LastSkill(3), 1005);
  // dm2 has moved down to record 1, where C holds slot 1, though his roster slot is still 3.
  EXPECT_EQ(b.model.Stat(1, 1, ColSkill), 1005);
  // "All Data" holds what remains: A's kills went with the level, C's stay.
  EXPECT_EQ(b.model.Stat(0, 1, ColKills), 0);
  EXPECT_EQ(b.model.Stat(0, 3, ColKills), 1);
}

TEST(Maintenance, DeletingTheOnlyMapThenTheGame) {
  ModelBuilder b;
  const int first = b.AddGame("first"), second = b.AddGame("second"), third = b.AddGame("third");
  b.AddLevel(second, "dm1", {"A", "B"}, {});
  b.AddLevel(third, "dm2", {"A", "B"}, {});
  ScriptedDialogs dialogs;
  // Refused while the game still has a map; the same call succeeds once the map is deleted.
  EXPECT_FALSE(DeleteGame(b.model, second, dialogs));
  ASSERT_TRUE(DeleteMap(b.selection, second, 1, dialogs));
  EXPECT_EQ(b.model.GameMaps(0, second), 0);
  ASSERT_TRUE(DeleteGame(b.model, second, dialogs));
  // Deleting "second" first leaves the number of "first" valid. The other order would shift
  // "second" down and make the variable point at another game.
  ASSERT_TRUE(DeleteGame(b.model, first, dialogs));
  EXPECT_EQ(dialogs.messages,
            (std::vector<std::string>{"You have to delete the maps in the game first!",
                                      "Map 1 'dm1' of game second is deleted!", "Game second has been deleted!",
                                      "Game first has been deleted!"}));
  EXPECT_EQ(b.model.GameCount(), 1);
  EXPECT_EQ(b.model.GameName(1), "third");
  // The game went from number 3 to 1 and its only map from record 2 to record 1, so both the place
  // of the list and its content have changed.
  EXPECT_EQ(b.GameList(1), std::vector<int>{1});
  EXPECT_EQ(b.model.GameName(2), "");
  EXPECT_EQ(b.model.GameMaps(0, 3), 0);
}

TEST(Maintenance, SlotRemovalRenumbersEventsAndTheMatrix) {
  ModelBuilder b;
  const int g = b.AddGame("night");
  const int m = b.AddLevel(g, "dm1", {"A", "B", "C", "D"}, {{1, 2}, {3, 4}, {2, -2}, {4, 1}});
  // The team is set on C alone, to show that it follows him from slot 3 to slot 2.
  b.model.SetSlotTeam(m, 3, kTeamRed);
  ScriptedDialogs dialogs;
  ASSERT_TRUE(DeletePlayerFromMap(b.selection, g, 1, 2, dialogs));
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Player B has been deleted from map 1 'dm1' of game night!"});
  EXPECT_EQ(b.model.MapPlayerCount(m), 3);
  EXPECT_EQ(b.model.SlotName(m, 2), "C");
  EXPECT_EQ(b.model.SlotName(m, 3), "D");
  EXPECT_EQ(b.model.SlotTeam(m, 2), kTeamRed);
  // Events (1 by 2) and (2, -2) are gone; (3 by 4) and (4 by 1) are renumbered.
  EXPECT_EQ(b.model.MapEvents(0, 0, m), 2);
  // The first index picks the field of an event, 1 for the subject and 2 for the killer or kind.
  // {3, 4} has become {2, 3} and {4, 1} has become {3, 1}; the entry after them is cleared.
  EXPECT_EQ(b.model.MapEvents(1, 1, m), 2);
  EXPECT_EQ(b.model.MapEvents(2, 1, m), 3);
  EXPECT_EQ(b.model.MapEvents(1, 2, m), 3);
  EXPECT_EQ(b.model.MapEvents(2, 2, m), 1);
  EXPECT_EQ(b.model.MapEvents(1, 3, m), 0);
  EXPECT_EQ(b.model.FragMatrix(m, 2, 3), 1);
  EXPECT_EQ(b.model.FragMatrix(m, 3, 1), 1);
  // Slot 2 is now C, so B's old frag of A must not be left standing in his column.
  EXPECT_EQ(b.model.FragMatrix(m, 1, 2), 0);
  EXPECT_EQ(b.model.FragMatrix(m, 4, 1), 0);
  EXPECT_EQ(b.model.Stat(m, 3, ColDeaths), 1);  // recomputed from the moved matrix
  EXPECT_EQ(b.model.Stat(m, 1, ColKills), 1);
  EXPECT_EQ(b.model.LastSkill(1), 1005);  // A's frag of D still counts
  EXPECT_EQ(b.model.PlayerCount(), 4);    // the roster keeps the player
}

TEST(Maintenance, RefusalsShowTheirMessageAndChangeNothing) {
  ModelBuilder b;
  const int g = b.AddGame("night");
  b.AddLevel(g, "dm1", {"A", "B"}, {{2, 1}});
  // A full copy, compared after each refusal so that a change anywhere in the model is noticed.
  const StatisticsModel before = b.model;
  const std::string playerRefused =
      "You can't delete this. Mark the column of a player!\rOr choose a different map. You cant delete 'All ...'";
  const std::string renameRefused = "You cannot rename 'All ...'!\rChoose a Game and a Map!";
  // Each action receives the selection, from which the functions that need only the model take it,
  // so one signature fits them all.
  struct Case {
    std::function<bool(MainSelection&, Dialogs&)> action;
    std::string message;
  } cases[] = {
      {[](auto& s, auto& d) { return DeleteGame(s.Model(), 0, d); }, "You can not delete this game!"},
      {[](auto& s, auto& d) { return DeleteMap(s, 1, 0, d); }, "You can't delete the totals!"},
      {[](auto& s, auto& d) { return DeleteMap(s, 0, 1, d); },
       "You can't delete from here! Choose a Game and a Map!\rDo not choose 'All ...'."},
      {[](auto& s, auto& d) { return DeletePlayerFromMap(s, 0, 1, 1, d); }, playerRefused},
      {[](auto& s, auto& d) { return DeletePlayerFromMap(s, 1, 0, 1, d); }, playerRefused},
      {[](auto& s, auto& d) { return DeletePlayerFromMap(s, 1, 1, 0, d); }, "You can't delete this Player!"},
      {[](auto& s, auto& d) { return RenameGame(s.Model(), 0, d); }, renameRefused},
      {[](auto& s, auto& d) { return RenameGame(s.Model(), -1, d); }, renameRefused},
      {[](auto& s, auto& d) { return RenameMap(s.Model(), 1, 0, d); }, renameRefused},
      {[](auto& s, auto& d) { return RenameMap(s.Model(), -1, 1, d); }, renameRefused},
  };
  for (const Case& c : cases) {
    // New dialogs for each case keep the message list down to the one text expected. The model can
    // be shared because no case may change it.
    ScriptedDialogs dialogs;
    EXPECT_FALSE(c.action(b.selection, dialogs));
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(b.model == before) << c.message;
  }
}

TEST(Maintenance, RenameTakesANonEmptyAnswer) {
  ModelBuilder b;
  const int g = b.AddGame("night");
  b.AddLevel(g, "dm1", {"A", "B"}, {});
  // The same title twice: a rename that went by title instead of record would change both.
  b.AddLevel(g, "dm1", {"A", "B"}, {});
  ScriptedDialogs dialogs;
  // The answers are used in order, one for each call. An empty text and a cancelled input both end
  // in "Rename aborted!" and a false result.
  dialogs.inputAnswers = {std::string("Friday"), std::string(""), std::string("e1m1"), std::nullopt};
  EXPECT_TRUE(RenameGame(b.model, g, dialogs));
  EXPECT_FALSE(RenameGame(b.model, g, dialogs));
  EXPECT_TRUE(RenameMap(b.model, 0, 2, dialogs));  // "All Games" lists every record
  EXPECT_FALSE(RenameMap(b.model, g, 1, dialogs));
  EXPECT_EQ(b.model.GameName(g), "Friday");
  EXPECT_EQ(b.model.MapName(1), "dm1");  // only the renamed record changes
  EXPECT_EQ(b.model.MapName(2), "e1m1");
  EXPECT_EQ(dialogs.shown,
            (std::vector<std::string>{"Type in the new name for the displayed Game!",
                                      "Type in the new name for the displayed Game!", "Rename aborted!",
                                      "Type in the new name for the displayed Map!",
                                      "Type in the new name for the displayed Map!", "Rename aborted!"}));
}

TEST(Maintenance, RenameRefusesALineBreak) {
  ModelBuilder b;
  const int g = b.AddGame("night");
  b.AddLevel(g, "dm1", {"A", "B"}, {});
  const StatisticsModel before = b.model;
  ScriptedDialogs dialogs;
  // Either kind of break is enough, and the name is refused whole instead of being shortened at
  // the break.
  dialogs.inputAnswers = {std::string("Fri\nday"), std::string("e1\rm1")};
  EXPECT_FALSE(RenameGame(b.model, g, dialogs));
  EXPECT_FALSE(RenameMap(b.model, g, 1, dialogs));
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"The game name cannot hold a line break.",
                                                        "The map title cannot hold a line break."}));
  EXPECT_TRUE(b.model == before);
}

// A session whose program, ini and data directories are one new folder, with a desktop that
// records the programs started.
struct OwnFolderSession : ::testing::Test {
  // The references and the folder are ready here because members are initialised before the body
  // runs. The folder is declared first, so it also outlives the session that writes into it.
  OwnFolderSession() { settings.IniDir = settings.DataDir = settings.ProgramDir = dir.path(); }
  testing::TempDir dir;
  testing::RecordingDesktop desktop;
  KordexSession session{desktop};
  KordexSettings& settings = session.settings;
  ScriptedDialogs dialogs;
};

// New limits on the same database write the ini file first and start kordex again on them,
// and say so when the program cannot be started.
TEST_F(OwnFolderSession, NewLimitsWriteTheIniAndStartAgain) {
  settings.DatabaseFile = "league.dat";
  EXPECT_TRUE(RestartForNewLimits(session, dialogs));
  EXPECT_EQ(settings.DatabaseFile, "league.dat");
  EXPECT_EQ(desktop.started, (std::vector<std::vector<std::string>>{{ExecutablePath(), "--program-dir", dir.path()}}));
  KordexSettings reread = settings;
  // A different name is put in before loading, so "league.dat" can only come from the file just
  // written.
  reread.DatabaseFile = "other.dat";
  KordexIniLoad(reread);
  EXPECT_EQ(reread.DatabaseFile, "league.dat");

  desktop.startFails = true;
  EXPECT_FALSE(RestartForNewLimits(session, dialogs));
  // The list holds a single message, so the successful start before it showed none.
  EXPECT_EQ(dialogs.messages,
            std::vector<std::string>{"Kordex could not be started again. Load the database to use the new limits."});
}

// New empties the data in hand under the same file name, in the same program: the file keeps
// what it holds until the empty database is saved, and the previous one becomes the backup.
TEST_F(OwnFolderSession, NewEmptiesTheDataUnderTheSameFileName) {
  testing::ViewsModelBuilder b;
  testing::AddLevel(b, b.AddGame("mon"), {"dm1", {"Ann", "Bob"}, {{"Ann", "Bob"}}, {}, {}});
  // The data is assigned into the session's own model, so the object that the session works on
  // stays the same.
  session.model = b.model;
  ASSERT_TRUE(SaveDatabaseAction(session, dialogs));
  const std::string saved = testing::FileText(dir.path() + "player.dat");

  NewDatabaseAction(session);
  EXPECT_EQ(settings.DatabaseFile, "player.dat");
  EXPECT_TRUE(desktop.started.empty());
  EXPECT_EQ(session.model.GameCount(), 0);
  // The selection was refilled as well; otherwise it would go on offering the game "mon".
  EXPECT_EQ(session.selection.GameEntries(), std::vector<std::string>{"All Games"});
  EXPECT_TRUE(session.selection.ChangedSinceSaved());
  EXPECT_EQ(testing::FileText(dir.path() + "player.dat"), saved);
  ASSERT_TRUE(SaveDatabaseAction(session, dialogs));
  // The first save's content has moved to the backup byte for byte, which is what makes an
  // accidental New recoverable.
  EXPECT_EQ(testing::FileText(dir.path() + "player.bak"), saved);
  EXPECT_NE(testing::FileText(dir.path() + "player.dat"), saved);
}

}  // namespace
}  // namespace kordex
