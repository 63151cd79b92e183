/*
 * Checks the team window's points, skill, step history, player lists and graph against CTF records
 * written event by event. A test stores teams, frags and events in the model, selects one map or a
 * game's total in the main selection, and opens the team window last, since the window works on
 * what is selected at that time. The history has one entry a step for both teams, with 0 for the
 * team that earned nothing. Moving a player writes his new team into the model and brings lists
 * and totals up to date without another Open.
 */
#include "kordex/views/team_scores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/views/team_clan_fixture.h"

namespace kordex {
namespace {

using ::testing::ElementsAre;
using testing::ScoreFixture;

constexpr int32_t R = kTeamRed;
constexpr int32_t B = kTeamBlue;
constexpr int kCapture = 3;

// Holds one model with a single game for the tests that need no more; table-driven tests build a
// fresh fixture for each case, so that no events carry over.
class TeamScoresTest : public ::testing::Test {
 protected:
  // Opens the team window on map k of game g (k = 0: the game's total).
  void Open(int g, int k) {
    f.Select(g, k);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // after the failure is recorded.
    ASSERT_TRUE(team.Open(dialogs));
  }
  // The history is counted from 1 up to and including Steps().
  std::vector<int32_t> Steps(int t) const {
    std::vector<int32_t> out;
    for (int i = 1; i <= team.Steps(); ++i) out.push_back(team.TeamHistory(t, i));
    return out;
  }

  // The fixture must be declared before the team window, which is built on its selection, and
  // before the game added to it.
  ScoreFixture f;
  TeamScores team{f.selection};
  testing::ScriptedDialogs dialogs;
  int game = f.AddGame("Friday");
};

TEST_F(TeamScoresTest, CaptureEarnsTenPointsForEveryOtherTeamMember) {
  struct Case {
    int redMembers;
    int captures;
    float column;
    int32_t step;
  };
  // A capture is worth 15 and 10 more for each other member: three members give 15 + 2 * 10 = 35,
  // and two captures by a team of two give 2 * 25 = 50 in the column but 25 in the last step.
  for (const Case c : {Case{1, 1, 15, 15}, Case{3, 1, 35, 35}, Case{2, 2, 50, 25}}) {
    SCOPED_TRACE(c.redMembers);
    ScoreFixture g;
    const int gm = g.AddGame("Game");
    std::vector<std::pair<std::string, int32_t>> slots{{"Blu", B}};
    for (int i = 1; i <= c.redMembers; ++i) slots.push_back({"Red" + std::to_string(i), R});
    const int r = g.TeamMap(gm, "ctf1", slots);
    // One frag by each red member adds redMembers to the total points. They are written before the
    // captures so that the last step is a capture.
    for (int i = 1; i <= c.redMembers; ++i) g.Frag(r, "Red" + std::to_string(i), "Blu");
    for (int i = 0; i < c.captures; ++i) g.Event(r, "Red1", kCapture);
    g.Select(gm, 1);
    TeamScores t{g.selection};
    ASSERT_TRUE(t.Open(dialogs));
    EXPECT_EQ(t.TeamSize(R), c.redMembers);
    EXPECT_EQ(t.TeamStat(ColFlagCaptures, R), c.column);
    EXPECT_EQ(t.TeamStat(ColTotalCTF, R), c.column);
    EXPECT_EQ(t.TeamStat(ColTotalPoints, R), c.column + c.redMembers);
    EXPECT_EQ(t.TeamHistory(R, t.Steps()), c.step);
    EXPECT_EQ(t.TeamHistory(B, t.Steps()), 0);
  }
}

TEST_F(TeamScoresTest, TeamSkillStartsFromTheMembersSkills) {
  const int r = f.TeamMap(game, "ctf1", {{"Rex", R}, {"Blu", B}});
  // A team starts at 1000 plus its members' skills. This raises only red's start, to 2200; blue
  // starts at 2000, and the frag moves a 200th of the victim team's skill.
  f.model.SetStat(r, 1, ColSkill, 1200);
  f.Frag(r, "Rex", "Blu");  // q = Int(2000 / 200) = 10
  Open(game, 1);
  EXPECT_EQ(team.TeamStat(ColSkill, R), 1000 + 1200 + 10);
  EXPECT_EQ(team.TeamStat(ColSkill, B), 1000 + 1000 - 10);
}

TEST_F(TeamScoresTest, ListsShownPlayersSortedAndShowsTheTeamGrid) {
  const int r = f.TeamMap(game, "ctf1", {{"zed", R}, {"Bob", B}, {"amy", B}, {"Cat", R}, {"Hid", R}});
  // Frag takes the killer first, then the victim and the count, the reverse of the pairs given to
  // AddLevel.
  f.Frag(r, "zed", "Bob", 3);
  f.Frag(r, "Bob", "zed", 1);
  f.Frag(r, "amy", "Cat", 2);
  f.Frag(r, "Cat", "Bob", 3);
  f.Frag(r, "Hid", "amy", 4);  // Hid is hidden in the main table
  f.model.SetPlayerHidden(f.model.FindSlot(0, "Hid"), true);
  Open(game, 1);

  EXPECT_THAT(team.Blue(), ElementsAre("amy", "Bob"));
  EXPECT_THAT(team.Red(), ElementsAre("Cat", "zed"));
  const Grid& g = team.TSc();
  ASSERT_EQ(g.Rows(), 15);
  ASSERT_EQ(g.Cols(), 4);
  EXPECT_EQ(g.Text(0, 1), "Blue Team");
  EXPECT_EQ(g.Text(0, 2), "Red Team");
  EXPECT_EQ(g.Text(0, 3), "Total");
  EXPECT_EQ(g.Text(14, 0), "Tot. Points");
  EXPECT_EQ(g.ColAlignment(0), Alignment::Left);
  EXPECT_EQ(g.ColAlignment(3), Alignment::Right);
  // The columns sum the slots' stored values: Hid's frags on amy count among blue's deaths.
  EXPECT_EQ(g.Text(ColKills, 1), "3");
  EXPECT_EQ(g.Text(ColKills, 2), "6");
  EXPECT_EQ(g.Text(ColKills, 3), "9");
  EXPECT_EQ(g.Text(ColDeaths, 1), "10");
  EXPECT_EQ(g.Text(ColSkill, 3), std::to_string(int(team.TeamStat(ColSkill, B) + team.TeamStat(ColSkill, R))));
  EXPECT_EQ(g.Text(ColEfficiency, 1), "23.077");
  EXPECT_EQ(g.Text(ColEfficiency, 2), "66.667");
  // The total is the mean of the two team values, (23.077 + 66.667) / 2, and not 9 kills of 22,
  // which would be 40.909.
  EXPECT_EQ(g.Text(ColEfficiency, 3), "44.872");
  // Hid's four frags wrote no step; the other nine did.
  EXPECT_EQ(team.Steps(), 9);
}

TEST_F(TeamScoresTest, EventPointsAndTheSkillExchange) {
  struct Case {
    const char* what;
    int32_t suicideFactor;
    int kind;  // 1 a frag of Blu by Rex, else Rex's single-player event
    int32_t step;
    float redSkill, blueSkill;
  };
  // With both teams at 1000 a point is worth Int(1000 / 200) = 5 skill, so a capture of 15 gives
  // red 75. Blue does not fall below 1000 when red scores, yet red's own suicide takes it to 995
  // and hands blue the 5.
  for (const Case c : {Case{"frag", -1, 1, 1, 1005, 1000}, Case{"suicide subtracted", -1, 2, -1, 995, 1005},
                       Case{"suicide not subtracted", 0, 2, 0, 1000, 1000}, Case{"capture", -1, 3, 15, 1075, 1000},
                       Case{"carrier defence", -1, 6, 2, 1010, 1000}, Case{"kind 10", -1, 10, 2, 1010, 1000},
                       Case{"unknown kind", -1, 11, 0, 1000, 1000}}) {
    SCOPED_TRACE(c.what);
    ScoreFixture g;
    g.model.SuicideFactor = c.suicideFactor;
    const int gm = g.AddGame("Game");
    const int r = g.TeamMap(gm, "ctf1", {{"Rex", R}, {"Blu", B}});
    for (int s = 1; s <= 2; ++s) {
      g.model.SetStat(r, s, ColKills, 1);
      g.model.SetStat(r, s, ColSkill, 0);  // team skill starts at its 1000 alone
    }
    if (c.kind == 1) {
      g.Frag(r, "Rex", "Blu");
    } else if (c.kind <= 10) {
      g.Event(r, "Rex", c.kind);
    } else {  // a kind of the pattern file that earns nothing here
      // Written straight into the event list: Rex's slot in field 1 and the negated kind in field
      // 2 of event 1.
      g.model.SetMapEvents(0, 0, r, 1);
      g.model.SetMapEvents(1, 1, r, 1);
      g.model.SetMapEvents(2, 1, r, static_cast<int32_t>(-c.kind));
    }
    g.Select(gm, 1);
    TeamScores t{g.selection};
    ASSERT_TRUE(t.Open(dialogs));
    // An event that earns nothing still takes up a step, with 0 for both teams.
    ASSERT_EQ(t.Steps(), 1);
    EXPECT_EQ(t.TeamHistory(R, 1), c.step);
    EXPECT_EQ(t.TeamHistory(B, 1), 0);
    EXPECT_EQ(t.TeamStat(ColSkill, R), c.redSkill);
    EXPECT_EQ(t.TeamStat(ColSkill, B), c.blueSkill);
  }
}

TEST_F(TeamScoresTest, SkillOfTheTeamThatLosesItStopsAtTheFloor) {
  const int r = f.TeamMap(game, "ctf1", {{"Rex", R}, {"Blu", B}});
  f.model.SetStat(r, 1, ColSkill, 0);  // team skills start at their 1000 alone
  f.model.SetStat(r, 2, ColSkill, 0);
  // The order of these two calls matters: red must first climb to 1250 for the single frag in
  // return to be worth 6 and not 5.
  f.Frag(r, "Rex", "Blu", 50);  // red takes 5 a frag; blue stays at 1000
  f.Frag(r, "Blu", "Rex", 1);   // blue takes Int(1250 / 200) from red
  Open(game, 1);
  EXPECT_EQ(team.TeamStat(ColSkill, B), 1000 + 6);
  EXPECT_EQ(team.TeamStat(ColSkill, R), 1000 + 50 * 5 - 6);
}

TEST_F(TeamScoresTest, PlayerWhoChangedTeamsIsListedInHisLatestTeamOfTheGame) {
  const int r1 = f.TeamMap(game, "ctf1", {{"Ann", R}, {"Bob", B}});
  const int r2 = f.TeamMap(game, "ctf2", {{"Ann", B}, {"Bob", R}, {"Cid", B}});
  f.Frag(r1, "Ann", "Bob", 3);
  f.Event(r1, "Ann", kCapture);
  f.Frag(r2, "Bob", "Ann", 1);
  f.Frag(r2, "Cid", "Bob", 2);
  Open(game, 0);

  EXPECT_THAT(team.Blue(), ElementsAre("Ann", "Cid"));
  EXPECT_THAT(team.Red(), ElementsAre("Bob"));
  // Ann's frags and capture of the first map count for blue, her team in the lists.
  EXPECT_EQ(team.TeamStat(ColKills, B), 5);
  // Cid was not on the map of the capture, but he is in blue's list for the game, so he counts as
  // the other member and adds 10.
  EXPECT_EQ(team.TeamStat(ColFlagCaptures, B), 15 + 10);
  // In event order: Ann's three frags, her capture, Bob's frag for red, then Cid's two.
  EXPECT_THAT(Steps(B), ElementsAre(1, 1, 1, 25, 0, 1, 1));
  EXPECT_THAT(Steps(R), ElementsAre(0, 0, 0, 0, 1, 0, 0));
  // Under a game's total the current map is its last one, which is the map a move would write to.
  EXPECT_EQ(f.selection.CurrentMap(), r2);
  // A move here would rewrite the game's last map; the total offers none.
  EXPECT_FALSE(team.MovesEnabled());
  team.MoveToRed("Ann");
  EXPECT_EQ(f.model.SlotTeam(r2, 1), B);
}

TEST_F(TeamScoresTest, MovesRewriteTheTeamOfTheShownMap) {
  const int r = f.TeamMap(game, "ctf1", {{"Ann", R}, {"Bob", B}});
  f.Frag(r, "Ann", "Bob", 2);
  Open(game, 1);
  ASSERT_TRUE(team.MovesEnabled());

  team.MoveToBlue("Ann");
  EXPECT_EQ(f.model.SlotTeam(r, 1), B);
  EXPECT_THAT(team.Blue(), ElementsAre("Ann", "Bob"));
  EXPECT_TRUE(team.Red().empty());
  // Ann's two frags go with her to blue, though their victim Bob is now in the same team.
  EXPECT_EQ(team.TeamStat(ColKills, B), 2);

  team.MoveToRed("Bob");
  EXPECT_EQ(f.model.SlotTeam(r, 2), R);
  EXPECT_THAT(team.Red(), ElementsAre("Bob"));
}

TEST_F(TeamScoresTest, AllGamesWithAllMapsIsRefusedButOneMapUnderAllGamesIsComputed) {
  const int r = f.TeamMap(game, "ctf1", {{"Ann", R}, {"Bob", B}});
  f.Frag(r, "Ann", "Bob", 2);
  f.Select(0, 0);
  EXPECT_FALSE(team.Open(dialogs));
  EXPECT_THAT(dialogs.messages, ElementsAre("Teamscores not available for all games!"));

  // The same map is reached through the map list under all games, and opening it adds no message.
  f.Select(0, r);
  ASSERT_TRUE(team.Open(dialogs));
  EXPECT_EQ(team.TSc().Text(ColKills, 2), "2");
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(TeamScoresTest, GraphThinsLongHistoriesToEveryAthStep) {
  struct Case {
    int steps;
    int step;
    int points;
  };
  // Up to 1900 steps are drawn one by one; above that every second, third and so on, with the rest
  // dropped: 1901 steps give 950 points of 2, 4000 give 1333 points of 3. No steps at all still
  // give two points.
  for (const Case c : {Case{0, 1, 2}, Case{30, 1, 30}, Case{1900, 1, 1900}, Case{1901, 2, 950}, Case{4000, 3, 1333}}) {
    SCOPED_TRACE(c.steps);
    ScoreFixture g;
    const int gm = g.AddGame("Game");
    // A map holds at most 3000 events; long histories span two maps of the game.
    for (int left = c.steps, k = 0; left > 0 || k == 0; ++k) {
      const int r = g.TeamMap(gm, "ctf", {{"Rex", R}, {"Blu", B}});
      // 4000 steps become two maps of 2000, which is why the game's total is selected below and
      // not one map.
      const int here = std::min(left, 2000);
      g.Frag(r, "Rex", "Blu", here);
      left -= here;
    }
    g.Select(gm, 0);
    TeamScores t{g.selection};
    ASSERT_TRUE(t.Open(dialogs));
    ASSERT_EQ(t.Steps(), c.steps);
    ChartData chart;
    t.FillGraph(chart);
    ASSERT_EQ(chart.NumSets(), 2);
    ASSERT_EQ(chart.NumPoints(), c.points);
    EXPECT_THAT(chart.Legends(), ElementsAre("Blue", "Red"));
    EXPECT_EQ(chart.Colour(1), 1);
    EXPECT_EQ(chart.Colour(2), 12);
    EXPECT_EQ(chart.Value(1, c.points), 0);
    // The graph shows running totals, so red's first point already holds the frags of a whole
    // stride and the last holds points times stride: 1333 * 3 = 3999 for 4000 steps.
    EXPECT_EQ(chart.Value(2, 1), c.steps ? c.step : 0);
    EXPECT_EQ(chart.Value(2, c.points), c.steps ? c.points * c.step : 0);
  }
}

}  // namespace
}  // namespace kordex
