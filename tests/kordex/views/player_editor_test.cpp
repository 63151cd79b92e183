/*
 * Drives the player editor the way a user would, by clicking players, choosing clans and calling
 * its actions, with scripted dialogs giving the answers. The editor works through a MainSelection
 * on the same model, so the tests can check its own lists, the stored records and the main table
 * together. List positions count from 0 while model slots count from 1, so ClickPlayer(1, false)
 * picks roster slot 2.
 */
#include "kordex/views/player_editor.h"

#include <gtest/gtest.h>

#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/views/model_fixture.h"

namespace kordex {
namespace {

using testing::AddLevel;
using testing::FragOf;

class PlayerEditorTest : public ::testing::Test {
 protected:
  // The roster becomes Ann, Bob, Cat, Dan, Eve in slots 1 to 5. "bob" and "BOB" are the same
  // player as "Bob", which lets the tests check that a change reaches each spelling. The editor is
  // loaded last, when the model and selection are filled.
  void SetUp() override {
    const int g = b.AddGame("mon");
    std::vector<FragOf> frags(5, FragOf{"Ann", "Cat"});
    frags.push_back({"Cat", "Ann"});
    frags.push_back({"Bob", "Ann"});
    AddLevel(b, g, {"dm1", {"Ann", "Bob", "Cat"}, frags, {}, {}});
    AddLevel(b, g, {"dm2", {"bob", "Dan", "Eve"}, {{"Dan", "bob"}, {"Eve", "Dan"}}, {}, {}});
    AddLevel(b, g, {"dm3", {"Ann", "BOB"}, {{"Ann", "BOB"}}, {}, {}});
    selection.UpdateChooseDate();
    editor.Load();
  }
  // Looks the player up by name, so the answer stays right after a deletion has moved him to
  // another slot.
  int Clan(const char* name) { return model.PlayerClan(model.FindSlot(AllDataRecord, name)); }

  testing::ViewsModelBuilder b;
  StatisticsModel& model = b.model;
  DatabaseOptions options;
  MainSelection selection{model, options};
  testing::ScriptedDialogs dialogs;
  // Declared last because it is built from selection and dialogs, which must exist by then.
  PlayerEditor editor{selection, dialogs};
};

TEST_F(PlayerEditorTest, NamesWithALineBreakAreRefused) {
  editor.ClickPlayer(1, false);
  const StatisticsModel before = model;
  dialogs.inputAnswers = {"Ro\rbert"};
  editor.RenamePlayer();
  dialogs.inputAnswers = {"New\nPlayer"};
  editor.NewPlayer();
  // A break at the very end is refused too, not trimmed away.
  dialogs.inputAnswers = {"[OX]\r\n"};
  editor.NewClan();
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"The player name cannot hold a line break.",
                                                        "The player name cannot hold a line break.",
                                                        "The clan name cannot hold a line break."}));
  EXPECT_TRUE(model == before);
}

TEST_F(PlayerEditorTest, RenameReachesEverySlotOfTheNameAndRefusesAnotherPlayersName) {
  EXPECT_EQ(editor.Player(), (std::vector<std::string>{"Ann", "Bob", "Cat", "Dan", "Eve"}));
  editor.ClickPlayer(1, false);
  dialogs.inputAnswers = {"Robert"};
  editor.RenamePlayer();
  EXPECT_EQ(dialogs.shown.back(), "Type in new name for Bob.");
  EXPECT_EQ(model.SlotName(0, 2), "Robert");
  EXPECT_EQ(model.SlotName(1, 2), "Robert");
  EXPECT_EQ(model.SlotName(2, 1), "Robert");
  EXPECT_EQ(model.SlotName(3, 2), "Robert");
  EXPECT_FALSE(editor.AnyPlayerSelected());  // the refill cleared the marks

  // The refill after a rename drops the selection, so Bob has to be clicked again before the next
  // one.
  editor.ClickPlayer(1, false);
  // One answer for each of the three renames below: another player's name in other letters, his
  // own name in other letters, and an empty text.
  dialogs.inputAnswers = {"ann", "ROBERT", ""};
  editor.RenamePlayer();
  EXPECT_EQ(dialogs.messages.back(), "There is already a player named Ann!");
  EXPECT_EQ(model.SlotName(0, 2), "Robert");
  editor.ClickPlayer(1, false);
  editor.RenamePlayer();  // his own name in other letters is his to take
  EXPECT_EQ(model.SlotName(2, 1), "ROBERT");
  editor.ClickPlayer(1, false);
  editor.RenamePlayer();  // empty answer
  EXPECT_EQ(model.SlotName(0, 2), "ROBERT");
}

TEST_F(PlayerEditorTest, DeletingAPlayerTakesHisFragsOutOfEveryRecordAndAllData) {
  const int ann = 1, cat = 3;
  // Cat fragged Ann five times in dm1 and BOB did so once in dm3, hence 5 deaths in the level and
  // 6 in "All Data".
  ASSERT_EQ(model.Stat(1, ann, ColDeaths), 5);
  ASSERT_EQ(model.Stat(0, ann, ColDeaths), 6);
  ASSERT_EQ(model.MapEvents(0, 0, 1), 7);
  // Dan and Eve stand behind Cat in the roster, so their clans have to move with them when her
  // slot closes up.
  model.SetPlayerClan(4, 2);
  model.SetPlayerClan(5, 1);
  editor.ClickPlayer(cat - 1, false);
  // The first deletion is declined and must change nothing; the second is confirmed.
  dialogs.yesNoAnswers = {false, true};
  editor.DeletePlayer();
  EXPECT_EQ(model.PlayerCount(), 5);
  editor.DeletePlayer();
  EXPECT_EQ(dialogs.questions.back(), "You are sure to delete this Player: Cat");

  EXPECT_EQ(model.MapPlayerCount(1), 2);
  EXPECT_EQ(model.Stat(1, ann, ColDeaths), 0);
  EXPECT_EQ(model.Stat(1, ann, ColKills), 1);
  EXPECT_EQ(model.Stat(0, ann, ColDeaths), 1);
  EXPECT_EQ(model.Stat(0, ann, ColKills), 1);
  // Of seven events, five had Cat as killer and one as victim, which leaves one.
  EXPECT_EQ(model.MapEvents(0, 0, 1), 1);
  EXPECT_EQ(model.MapEvents(1, 1, 1), 2);  // Bob fragged by Ann stays
  EXPECT_EQ(model.MapEvents(2, 1, 1), 1);
  // Dan and Eve move up one place and keep their clans.
  EXPECT_EQ(editor.Player(), (std::vector<std::string>{"Ann", "Bob", "Dan", "Eve"}));
  EXPECT_EQ(Clan("Dan"), 2);
  EXPECT_EQ(Clan("Eve"), 1);
  // The slot freed at the end holds no clan, so a player added there later starts without one.
  EXPECT_EQ(model.PlayerClan(5), 0);
  EXPECT_EQ(selection.CurrentMap(), AllDataRecord);
  EXPECT_EQ(selection.Players().Text(0, 1), "Ann");  // the main table shows "All Data"
  // Its Skill row is each player's rating, not the sum of his levels' skills.
  const Grid& table = selection.Players();
  // The stored "All Data" value adds up the levels' skills and so is at least twice the start
  // value, which is why the table has to take the rating from LastSkill instead.
  EXPECT_GE(model.Stat(AllDataRecord, ann, ColSkill), 2 * kStartSkill);  // two levels
  EXPECT_EQ(table.Text(table.Cols() - 1 + ColSkill, 1), std::to_string(model.LastSkill(ann)));
}

TEST_F(PlayerEditorTest, NewPlayersUpToTheRosterLimit) {
  // The cancelled input adds nobody; Zed then takes slot 6 with the starting skill.
  dialogs.inputAnswers = {std::nullopt, "Zed"};
  editor.NewPlayer();
  EXPECT_EQ(model.PlayerCount(), 5);
  editor.NewPlayer();
  EXPECT_EQ(dialogs.shown.back(),
            "Type name of new player:\r(The name you type has to be the name with which the player played the games!)");
  EXPECT_EQ(editor.Player().back(), "Zed");
  EXPECT_EQ(model.LastSkill(6), 1000);

  StatisticsModel small;
  // Room for two players only, so the third of the three attempts meets the limit.
  small.SetArrays(10, 2);
  MainSelection smallSelection{small, options};
  PlayerEditor smallEditor{smallSelection, dialogs};
  dialogs.inputAnswers = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) smallEditor.NewPlayer();
  EXPECT_EQ(small.PlayerCount(), 2);
  EXPECT_EQ(dialogs.messages.back(), "You cannot have more than 2 players!");
}

TEST_F(PlayerEditorTest, ClansAreCreatedRenamedAssignedAndDeletedWithRenumbering) {
  // The empty answer creates no clan, so four calls give three clans, numbered 1 to 3 behind the
  // fixed entry "No Clan".
  dialogs.inputAnswers = {"Alpha", "Bravo", "", "Charlie"};
  for (int i = 0; i < 4; ++i) editor.NewClan();
  EXPECT_EQ(editor.Clan(), (std::vector<std::string>{"No Clan", "Alpha", "Bravo", "Charlie"}));

  editor.ClickPlayer(0, false);
  editor.ClickPlayer(1, true);
  editor.SelectClan(2);
  // Assigning keeps the selection: Ann is still marked afterwards and gets clan 3 together with
  // Cat, while Bob, taken out in between, keeps clan 2.
  editor.AssignClan();
  editor.ClickPlayer(1, true);  // Ctrl-click takes Bob out of the selection
  editor.ClickPlayer(2, true);
  editor.SelectClan(3);
  editor.AssignClan();
  EXPECT_EQ(Clan("Ann"), 3);
  EXPECT_EQ(Clan("Bob"), 2);
  EXPECT_EQ(Clan("Cat"), 3);
  editor.ClickPlayer(1, false);
  EXPECT_EQ(editor.ClanIndex(), 2);  // the clan of the selected player is shown

  dialogs.yesNoAnswers = {true};
  editor.SelectClan(2);
  editor.DeleteClan();
  EXPECT_EQ(dialogs.questions.back(), "You want to delete Bravo?");
  EXPECT_EQ(editor.Clan(), (std::vector<std::string>{"No Clan", "Alpha", "Charlie"}));
  // Members of the deleted clan fall back to 0, and higher numbers drop by one, so Ann's 3 becomes
  // 2 and still means Charlie.
  EXPECT_EQ(Clan("Bob"), 0);
  EXPECT_EQ(Clan("Ann"), 2);

  dialogs.inputAnswers = {"Delta"};
  editor.SelectClan(2);
  editor.RenameClan();
  EXPECT_EQ(dialogs.shown.back(), "Type in new name for Charlie:");
  EXPECT_EQ(model.ClanName(2), "Delta");

  // A click without Ctrl replaces the selection, so only Ann loses her clan here.
  editor.ClickPlayer(0, false);
  editor.SelectClan(0);
  editor.AssignClan();
  EXPECT_EQ(Clan("Ann"), 0);
}

TEST_F(PlayerEditorTest, RefusalsOfTheClanList) {
  struct Case {
    int clan;
    void (PlayerEditor::*action)();
    const char* message;
  } cases[] = {{0, &PlayerEditor::RenameClan, "You cannot rename 'No Clan'!"},
               {0, &PlayerEditor::DeleteClan, "You cannot delete this Clan!"},
               {-1, &PlayerEditor::RenameClan, "Select a clan first!"},
               {-1, &PlayerEditor::DeleteClan, "Select a clan first!"}};
  for (const Case& c : cases) {
    // Clears the clan choice left by the case before; the cases with -1 depend on nothing being
    // selected.
    editor.UpDateClanName();
    if (c.clan >= 0) editor.SelectClan(c.clan);
    (editor.*c.action)();
    EXPECT_EQ(dialogs.messages.back(), c.message);
  }
  // Sets only the count, which is enough to reach the limit without creating a hundred clans.
  model.SetClanCount(100);
  editor.NewClan();
  EXPECT_EQ(dialogs.messages.back(), "You have reached max. number of clans!");
  EXPECT_TRUE(dialogs.inputAnswers.empty());
}

TEST_F(PlayerEditorTest, ClosingOffersToDeselectAndHiddenMarksReachTheMainTable) {
  editor.ClickPlayer(0, false);
  editor.ClickPlayer(2, true);
  // Close asks only while players are selected: the first answer keeps the marks, the second
  // removes them, and the third call finds none.
  dialogs.yesNoAnswers = {false, true};
  editor.Close();
  EXPECT_EQ(
      dialogs.questions.back(),
      "Some players are still selected.\rThey will not be displayed in the tables.\rDo you want to deselect them?");
  // Being selected in the editor is the same as being hidden in the model, at list position plus
  // one.
  EXPECT_TRUE(model.PlayerHidden(1));
  EXPECT_TRUE(model.PlayerHidden(3));
  EXPECT_EQ(selection.Players().Text(0, 1), "Bob");  // Ann is hidden from the totals
  editor.Close();
  EXPECT_FALSE(editor.AnyPlayerSelected());
  editor.Close();  // nothing selected: no question
  EXPECT_EQ(dialogs.questions.size(), 2u);
}

}  // namespace
}  // namespace kordex
