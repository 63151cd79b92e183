/*
 * Checks GraphView, the window that chooses which records, column and mode GraphReplay draws. Open
 * fills the lists and draws the kills of all maps; picking a game, map or column, or ticking a
 * team mode, then changes what is drawn. Questions and refusals go through the scripted dialogs,
 * whose answers must be queued before the call that asks. Positions in the lists count from 0,
 * records and columns from 1.
 */
#include "kordex/views/graph_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/views/views_model_builder.h"

namespace kordex {
namespace {

class GraphViewTest : public ::testing::Test {
 protected:
  GraphViewTest() {
    first = b.AddGame("first");
    second = b.AddGame("second");
    for (int i = 1; i <= 3; ++i) AddDeathmatch(first, "a" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) AddDeathmatch(second, "b" + std::to_string(i));
  }

  // Every map of the test: Ann fragged Bob m times and Bob Ann once.
  int AddDeathmatch(int g, const std::string& title) {
    const int m = b.AddMap(g, title, {"Ann", "Bob"});
    // Record m has m + 1 events, and records are numbered through both games: 1 to 3 in the first,
    // 4 to 7 in the second. The seven together have 28 + 7.
    b.Frag(m, "Ann", "Bob", m);
    b.Frag(m, "Bob", "Ann");
    return m;
  }

  testing::ViewsModelBuilder b;
  int first = 0;
  int second = 0;
  ChartData chart;
  testing::ScriptedDialogs dialogs;
  std::string lineThickness = "2";
  GraphView view{b.model, chart, dialogs, lineThickness};
};

TEST_F(GraphViewTest, OpeningShowsKillsOfAllMapsOfAllGames) {
  view.Open();
  EXPECT_TRUE(view.Visible());
  EXPECT_TRUE(view.SelectorsVisible());
  EXPECT_EQ(view.ChooseDate(), (std::vector<std::string>{"All Games", "first", "second"}));
  EXPECT_EQ(view.ChooseMap(),
            (std::vector<std::string>{"All Maps", "a1", "a2", "a3", "b1", "b2", "b3", "b4", "Last x Maps"}));
  EXPECT_EQ(view.ChooseRanking().size(), 14u);
  EXPECT_EQ(view.ChooseRanking()[13], "Tot. Points");
  EXPECT_EQ(view.RankingIndex(), 0);
  EXPECT_EQ(view.Scope(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(view.Replay().GraphPointCount() - 1, 28 + 7);
  EXPECT_TRUE(chart.Visible());

  view.SelectGame(second);
  EXPECT_EQ(view.ChooseMap()[1], "b1");
  EXPECT_EQ(view.Scope(), (std::vector<int>{4, 5, 6, 7}));
  // Position 0 is All Maps, so 2 is b2, which is record 5.
  view.SelectMap(2);
  EXPECT_EQ(view.Scope(), (std::vector<int>{5}));
}

TEST_F(GraphViewTest, LastXMapsTakesTheLastMapsOfTheChosenGame) {
  view.Open();
  view.SelectGame(second);
  // The game has four maps, so 9 is cut to four. 0 and a cancelled dialog each leave the last map,
  // and 2.5 takes three.
  struct Case {
    std::optional<std::string> answer;
    std::vector<int> scope;
  } cases[] = {{"2", {6, 7}}, {"0", {7}}, {std::nullopt, {7}}, {"", {7}}, {"9", {4, 5, 6, 7}}, {"2.5", {5, 6, 7}}};
  for (const Case& c : cases) {
    dialogs.inputAnswers.push_back(c.answer);
    view.SelectMap(5);
    EXPECT_EQ(view.Scope(), c.scope) << c.answer.value_or("cancel");
  }
  EXPECT_EQ(dialogs.shown.back(), "Input how many maps shall be displayed (max = 4)");
}

TEST_F(GraphViewTest, ACtfColumnWithoutCtfRecordsFallsBackToFrags) {
  view.Open();
  view.SelectColumn(ColFlagCaptures - 1);
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"No maps found with CTF!"}));
  // The fallback is Frags, not the Kills column that was shown before.
  EXPECT_EQ(view.RankingIndex(), ColFrags - 1);
  EXPECT_EQ(view.Replay().Column(), ColFrags);
  EXPECT_TRUE(chart.Visible());
}

TEST_F(GraphViewTest, TheTwoTeamModesNeverStandTogether) {
  view.Open();
  view.ClickClanTeamScores();  // nobody has a clan: one side only, which passes
  EXPECT_TRUE(view.ClanTeamScoresTicked());
  view.ClickCTFScores();
  EXPECT_TRUE(view.CTFScoresTicked());
  EXPECT_FALSE(view.ClanTeamScoresTicked());
  EXPECT_EQ(view.Replay().Mode(), SeriesMode::Teams);
  view.ClickClanTeamScores();
  EXPECT_EQ(view.Mode(), SeriesMode::Clans);
  view.ClickClanTeamScores();
  EXPECT_EQ(view.Mode(), SeriesMode::Players);
  view.ClickCTFScores();
  view.ClickCTFScores();
  EXPECT_EQ(view.Mode(), SeriesMode::Players);
}

TEST_F(GraphViewTest, AThirdClanInSlotOrderRefusesTheClanMode) {
  const int alpha = b.AddClan("Alpha");
  const int bravo = b.AddClan("Bravo");
  const int delta = b.AddClan("Delta");
  // Slot order matters: a clanless player after two different clans refuses the mode, while one
  // between them does not.
  struct Case {
    std::vector<int> clans;
    bool possible;
  } cases[] = {{{alpha, bravo, delta}, false},
               {{alpha, bravo, 0}, false},
               {{alpha, 0, bravo}, true},
               {{alpha, 0, alpha}, true},
               {{alpha}, true}};
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (size_t i = 0; i < c.clans.size(); ++i) {
      // The record count makes the names new for each case. The clan is set on the roster player
      // and not on the record, so reused names would change the clans of earlier records.
      names.push_back("P" + std::to_string(b.model.MapRecordCount()) + "_" + std::to_string(i));
    }
    const int m = b.AddMap(first, "clan", names);
    for (size_t i = 0; i < names.size(); ++i)
      b.model.SetPlayerClan(b.Slot(AllDataRecord, names[i]), static_cast<int32_t>(c.clans[i]));
    EXPECT_EQ(view.ClanTeamScoresPossible(m), c.possible) << m;
  }

  view.Open();
  view.SelectGame(first);
  // The first game now lists All Maps, a1 to a3 and then the clan maps, so position 4 is the first
  // of those.
  view.SelectMap(4);  // the first clan map: Alpha, Bravo, Delta
  view.ClickClanTeamScores();
  const std::string refusal =
      "There are to few or to many clans in this game.\rCheck on the Player / Clan Edit screen!";
  // The message is searched for, so others in the list do not disturb the check.
  EXPECT_NE(std::find(dialogs.messages.begin(), dialogs.messages.end(), refusal), dialogs.messages.end());
  EXPECT_EQ(view.Mode(), SeriesMode::Players);
}

}  // namespace
}  // namespace kordex
