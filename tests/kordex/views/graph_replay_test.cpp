/*
 * Checks GraphReplay, which turns the events of game records into running totals and hands them to
 * a chart. The calls have a fixed order: InitGraphArray takes the event count, mode and column,
 * MapIntoGraphArray adds one record at a time, and DisplayGraphArray fills the chart or returns a
 * message. Point 0 of the table is the start, so n counted events give n + 1 points, while the
 * chart counts its points from 1. Series in the table are players, teams or clans, and the chart
 * may show fewer of them.
 */
#include "kordex/views/graph_replay.h"

#include <gtest/gtest.h>

#include "tests/kordex/views/views_model_builder.h"

namespace kordex {
namespace {

class GraphReplayTest : public ::testing::Test {
 protected:
  // Replays the given records and hands the table to the chart.
  bool Replay(std::vector<int> records, int column, SeriesMode mode = SeriesMode::Players) {
    int events = 0;
    // InitGraphArray wants the number of events of the records together, so they are summed before
    // the first record is replayed.
    for (int m : records) events += b.model.MapEvents(0, 0, m);
    replay.InitGraphArray(events, mode, column);
    for (int m : records) replay.MapIntoGraphArray(m);
    message = replay.DisplayGraphArray(chart, "3");
    return !message;
  }

  testing::ViewsModelBuilder b;
  GraphReplay replay{b.model};
  ChartData chart;
  std::optional<std::string> message;
  int game = b.AddGame("g");
};

TEST_F(GraphReplayTest, KillsAddOnePointPerFragAndDropSilentPlayers) {
  const int m = b.AddMap(game, "dm1", {"Ann", "Bob", "Cat"});
  for (int i = 0; i < 20; ++i) {
    b.Frag(m, "Ann", "Bob");
    b.Frag(m, "Bob", "Cat");
  }
  ASSERT_TRUE(Replay({m}, ColKills));
  // 40 events and the starting point. Ann frags at the odd events and Bob at the even ones, so at
  // point 39 Ann has her 20th frag and Bob still has 19.
  EXPECT_EQ(replay.GraphPointCount(), 41);
  EXPECT_EQ(replay.GraphArray(1, 39), 20.0f);
  EXPECT_EQ(replay.GraphArray(2, 39), 19.0f);
  EXPECT_EQ(replay.GraphArray(2, 40), 20.0f);
  EXPECT_EQ(chart.NumSets(), 2);
  EXPECT_EQ(chart.NumPoints(), 40);
  EXPECT_EQ(chart.Legends(), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(chart.Value(1, 1), 1.0f);
  EXPECT_EQ(chart.Value(2, 40), 20.0f);
  EXPECT_TRUE(chart.ThickLines());
  EXPECT_EQ(chart.LineWidth(1), 3);
  EXPECT_TRUE(chart.AutoScale());
  EXPECT_TRUE(chart.Visible());
  // 40 points: ticks every 5, and ten labels naming the event each stands for.
  EXPECT_EQ(chart.TickEvery(), 5);
  EXPECT_TRUE(chart.PointLabels());
  EXPECT_EQ(chart.XLabel(4), "4");
  EXPECT_EQ(chart.XLabel(40), "40");
  // Ten labels over 40 points fall on every fourth one, so 5 has none.
  EXPECT_EQ(chart.XLabel(5), "");
}

TEST_F(GraphReplayTest, EveryEventIsAPointAndTheLargestTotalsAreShown) {
  // Player i of 20 frags i times (the 7th and the 8th 7 times each): 2,000 events and more
  // series than the chart shows.
  std::vector<std::string> names;
  for (int i = 1; i <= 20; ++i) names.push_back("p" + std::to_string(i));
  const int m = b.AddMap(game, "dm1", names);
  for (int round = 0; round < 10; ++round)
    for (int i = 1; i <= 20; ++i)
      b.Frag(m, names[static_cast<size_t>(i - 1)], names[static_cast<size_t>(i % 20)], i == 8 ? 7 : i);
  // A round has 1 + 2 + ... + 20 = 210 frags less the one p8 does without, so ten rounds give
  // 2,090 events.
  const int events = b.model.MapEvents(0, 0, m);
  // p9 to p20 take twelve of the thirteen places, which leaves one for p7 and p8 with 70 kills
  // each.
  replay.SetTopSeries(13);
  ASSERT_TRUE(Replay({m}, ColKills));
  EXPECT_EQ(chart.NumPoints(), events);
  ASSERT_EQ(chart.NumSets(), 13);
  // p8 ties p7 at the cut and p7, the earlier, stays; the series keep the roster's order.
  std::vector<std::string> top = {"p7"};
  for (int i = 9; i <= 20; ++i) top.push_back("p" + std::to_string(i));
  EXPECT_EQ(chart.Legends(), top);
  EXPECT_EQ(chart.Note(), "The 13 of 20 players with the most Kills are shown; 7 others are left out.");
  // Series 1 of the chart is series 7 of the table: the chart numbers what it shows, the table
  // keeps the roster's numbers.
  for (int x : {1, 2, 1000, events - 1, events}) EXPECT_EQ(chart.Value(1, x), replay.GraphArray(7, x)) << x;
  EXPECT_EQ(chart.Value(13, events), 200.0f);
  EXPECT_EQ(chart.XLabel(events / 10), std::to_string(events / 10));

  replay.SetTopSeries(kDefaultTopSeries);
  ASSERT_TRUE(Replay({m}, ColKills));
  EXPECT_EQ(chart.NumSets(), 15);
  replay.SetTopSeries(20);
  ASSERT_TRUE(Replay({m}, ColKills));
  EXPECT_EQ(chart.NumSets(), 20);
  EXPECT_EQ(chart.Note(), "");
}

TEST_F(GraphReplayTest, ASelectionWithoutEventsForTheColumnSaysSo) {
  const int m = b.AddMap(game, "dm1", {"Ann", "Bob"});
  b.Frag(m, "Ann", "Bob", 3);
  const int empty = b.AddMap(game, "dm2", {"Ann", "Bob"});
  struct Case {
    std::vector<int> records;
    int column;
    const char* said;
  } cases[] = {
      {{m}, ColSuicides, "There is no graph: this selection has no events for Suicides."},
      {{m}, ColFlagCaptures, "There is no graph: this selection has no events for Flag Captures."},
      {{empty}, ColKills, "There is no graph: this selection has no events for Kills."},
      {{}, ColSkill, "There is no graph: this selection has no events for Skill."},
      {{m}, ColKills, "Not enough data to display a graph!"},  // events, but of one player
  };
  for (const Case& c : cases) {
    // The chart is made visible first, so the check below proves that a refused graph hides it and
    // does not merely leave it hidden.
    chart.Show();
    EXPECT_FALSE(Replay(c.records, c.column)) << c.said;
    EXPECT_EQ(message, c.said);
    EXPECT_FALSE(chart.Visible()) << c.said;
  }
}

TEST_F(GraphReplayTest, ATableTooLargeToKeepIsReplayedAgainForTheSameChart) {
  const int m = b.AddMap(game, "dm1", {"Ann", "Bob", "Cat", "Dan", "Eve"});
  const char* names[] = {"Ann", "Bob", "Cat", "Dan", "Eve"};
  // The loop makes 3,001 Frag calls and 429 events of kind 2, one for each i that 7 divides, so
  // the table far exceeds the small limit given below.
  for (int i = 0; i < 3001; ++i) {
    b.Frag(m, names[i % 5], names[(i * 3 + 1) % 5]);
    if (i % 7 == 0) b.Event(m, names[i % 3], 2);
  }
  for (int s = 1; s <= 5; ++s) b.model.SetSlotTeam(m, s, s % 2);
  for (SeriesMode mode : {SeriesMode::Players, SeriesMode::Teams}) {
    for (int column : {ColKills, ColDeaths, ColEfficiency, ColSkill, ColFrags, ColSuicides}) {
      replay.SetTopSeries(3);  // the second replay keeps only the series shown
      ASSERT_TRUE(Replay({m}, column, mode)) << column;
      GraphReplay small(b.model, 64);  // far less than the table
      ChartData thinned;
      small.SetTopSeries(3);
      small.InitGraphArray(b.model.MapEvents(0, 0, m), mode, column);
      // The record is handed over once. The second pass over it runs inside small, so the model
      // must stay unchanged until DisplayGraphArray has returned.
      small.MapIntoGraphArray(m);
      ASSERT_FALSE(small.DisplayGraphArray(thinned, "3")) << column;
      ASSERT_EQ(thinned.NumSets(), chart.NumSets()) << column;
      ASSERT_EQ(thinned.NumPoints(), chart.NumPoints()) << column;
      EXPECT_EQ(thinned.Legends(), chart.Legends());
      ASSERT_EQ(thinned.AutoScale(), chart.AutoScale());
      if (!chart.AutoScale()) {
        EXPECT_EQ(thinned.YMax(), chart.YMax());
      }
      for (int s = 1; s <= chart.NumSets(); ++s)
        for (int x = 1; x <= chart.NumPoints(); ++x) ASSERT_EQ(thinned.Value(s, x), chart.Value(s, x)) << column;
      EXPECT_EQ(small.GraphPointCount(), replay.GraphPointCount()) << column;
      // The last point must also agree for the series that the chart leaves out.
      for (int s = 1; s <= small.SeriesCount(); ++s)
        EXPECT_EQ(small.GraphArray(s, small.GraphPointCount() - 1), replay.GraphArray(s, replay.GraphPointCount() - 1));
    }
  }
}

TEST_F(GraphReplayTest, SkillStartsAtThousandAndDropsFlatSeries) {
  const int m = b.AddMap(game, "dm1", {"Ann", "Bob", "Cat"});
  b.Frag(m, "Ann", "Bob");
  b.Frag(m, "Bob", "Ann");
  ASSERT_TRUE(Replay({m}, ColSkill));
  // Ann: Int(1000 + 1000 / 200) = 1005; Bob then Int(1000 + 1005 / 200) = 1005, and Ann's
  // 1005 - 5.025 falls back to the floor of 1000.
  EXPECT_EQ(replay.GraphArray(1, 1), 1005.0f);
  EXPECT_EQ(replay.GraphArray(2, 2), 1005.0f);
  EXPECT_EQ(replay.GraphArray(1, 2), 1000.0f);
  EXPECT_EQ(replay.GraphArray(3, 2), 0.0f);  // Cat never moved: dropped
  EXPECT_EQ(chart.NumSets(), 2);
  EXPECT_EQ(chart.Legends(), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_FALSE(chart.AutoScale());
  EXPECT_EQ(chart.YMin(), 1000);
  EXPECT_EQ(chart.YMax(), 1005);
  EXPECT_EQ(chart.YTicks(), 5);
}

TEST_F(GraphReplayTest, SkillTargetsKeepFractions) {
  const int m = b.AddMap(game, "dm1", {"Ann", "Bob"});
  b.Frag(m, "Ann", "Bob", 60);
  b.Frag(m, "Bob", "Ann");
  ASSERT_TRUE(Replay({m}, ColSkill));
  const float ann = replay.GraphArray(1, 60);
  EXPECT_EQ(ann, 1300.0f);  // +5 per frag while Bob stays at the floor
  // Ann loses a 200th of her own skill, 1300 / 200 = 6.5, and the resulting 1293.5 keeps its
  // fraction.
  EXPECT_FLOAT_EQ(replay.GraphArray(1, 61), ann - ann / 200);
  // The player who frags is cut to a whole number instead: Int(1000 + 1300 / 200) = Int(1006.5) =
  // 1006.
  EXPECT_EQ(replay.GraphArray(2, 61), 1006.0f);
  // The axis follows the peak at point 60, not Ann's final 1293.5.
  EXPECT_EQ(chart.YMax(), 1300);
}

TEST_F(GraphReplayTest, EfficiencyOfTheFirstFragIsHundredAgainstZero) {
  const int m = b.AddMap(game, "dm1", {"Ann", "Bob"});
  b.Frag(m, "Ann", "Bob");
  b.Frag(m, "Bob", "Ann");
  b.Frag(m, "Ann", "Bob");
  replay.InitGraphArray(3, SeriesMode::Players, ColEfficiency);
  replay.MapIntoGraphArray(m);
  // Efficiency is kills / (kills + deaths) in percent. After event 1 Ann has 1 / 1 and Bob 0 / 1,
  // after event 2 both have 1 / 2, and after event 3 Ann has 2 / 3.
  EXPECT_EQ(replay.GraphArray(1, 1), 100.0f);
  EXPECT_EQ(replay.GraphArray(2, 1), 0.0f);
  EXPECT_EQ(replay.GraphArray(2, 2), 50.0f);
  EXPECT_EQ(replay.GraphArray(1, 2), 50.0f);
  EXPECT_FLOAT_EQ(replay.GraphArray(1, 3), 200.0f / 3);
}

TEST_F(GraphReplayTest, SuicidesLowerFragsOrAddAFlatPoint) {
  const int m = b.AddMap(game, "dm1", {"Ann", "Bob"});
  b.Frag(m, "Ann", "Bob", 3);
  b.Event(m, "Ann", 2);
  b.Frag(m, "Bob", "Ann", 2);
  for (int factor : {-1, 0}) {
    b.model.SuicideFactor = static_cast<int32_t>(factor);
    ASSERT_TRUE(Replay({m}, ColFrags));
    // 3 frags, 1 suicide and 2 frags, plus the start. With factor 0 the suicide still makes a
    // point, but a flat one: 3 stays 3, where factor -1 gives 2.
    EXPECT_EQ(replay.GraphPointCount(), 7) << factor;
    EXPECT_EQ(replay.GraphArray(1, 4), 3.0f + factor) << factor;
  }
  // The suicide is counted here even though the factor was left at 0, so the refusal speaks of too
  // little data and not of missing events.
  ASSERT_TRUE(Replay({m}, ColSuicides) == false);  // one series only
  EXPECT_EQ(message, "Not enough data to display a graph!");
  EXPECT_FALSE(chart.Visible());
}

TEST_F(GraphReplayTest, TeamModeCaptureEarnsTheBonusOfTheCapturersTeam) {
  const int m = b.AddMap(game, "ctf1", {"Ann", "Bob", "Cat", "Dan"});
  for (const char* red : {"Dan"}) b.SetTeam(m, red, kTeamRed);
  b.Event(m, "Ann", 3);  // blue, three members
  b.Event(m, "Dan", 3);  // red, alone
  b.Frag(m, "Dan", "Bob");
  ASSERT_TRUE(Replay({m}, ColFlagCaptures, SeriesMode::Teams));
  // The capturer's 15 points and 20 more for her two team mates; Dan, alone in his team, brings
  // 15.
  EXPECT_EQ(replay.GraphArray(1, 1), 35.0f);
  EXPECT_EQ(replay.GraphArray(2, 2), 15.0f);
  EXPECT_EQ(replay.GraphPointCount(), 3);  // the frag does not touch the column
  EXPECT_EQ(chart.Legends(), (std::vector<std::string>{"Blue", "Red"}));
  EXPECT_EQ(chart.Colour(1), 1);
  EXPECT_EQ(chart.Colour(2), 12);

  ASSERT_TRUE(Replay({m}, ColFlagCaptures));  // player mode: 15 each
  EXPECT_EQ(replay.GraphArray(1, 1), 15.0f);
}

TEST_F(GraphReplayTest, CtfEventsBookTheirPointsInTheirColumns) {
  const int m = b.AddMap(game, "ctf1", {"Ann", "Bob"});
  // Ann gets one event of each kind from 3 to 10. Her totals in the six single columns, 15 + 1 + 1
  // + 2 + 3 + 4, make the 26 of the two sums, and the points there, 1 + 2 + 1 + 1 + 2 + 2, make
  // the nine events.
  for (int kind = 3; kind <= 10; ++kind) b.Event(m, "Ann", kind);
  b.Event(m, "Bob", 4);
  struct Case {
    int column;
    float annTotal;
    int points;
  } cases[] = {{ColFlagCaptures, 15, 1},  {ColFlagDefences, 1, 2}, {ColFlagReturns, 1, 1}, {ColCarrierDefences, 2, 1},
               {ColCaptureAssists, 3, 2}, {ColCarrierFrag, 4, 2},  {ColTotalCTF, 26, 9},   {ColTotalPoints, 26, 9}};
  for (const Case& c : cases) {
    replay.InitGraphArray(9, SeriesMode::Players, c.column);
    replay.MapIntoGraphArray(m);
    EXPECT_EQ(replay.GraphPointCount() - 1, c.points) << c.column;
    EXPECT_EQ(replay.GraphArray(1, replay.GraphPointCount() - 1), c.annTotal) << c.column;
  }
}

TEST_F(GraphReplayTest, HiddenPlayersLeaveOnlyThePlayerMode) {
  const int m = b.AddMap(game, "ctf1", {"Ann", "Bob", "Cat"});
  b.SetTeam(m, "Cat", kTeamRed);
  b.Frag(m, "Ann", "Cat", 2);
  b.Frag(m, "Bob", "Cat", 2);
  b.Frag(m, "Cat", "Ann", 2);
  b.model.SetPlayerHidden(2, true);
  ASSERT_TRUE(Replay({m}, ColKills));
  EXPECT_EQ(chart.Legends(), (std::vector<std::string>{"Ann", "Cat"}));
  ASSERT_TRUE(Replay({m}, ColKills, SeriesMode::Teams));
  // After two frags each by Ann and Bob the blue team stands at 4: Bob's still count for his team
  // although he is hidden as a player.
  EXPECT_EQ(chart.Value(1, 4), 4.0f);
  b.model.SetPlayerHidden(1, true);
  // With Ann hidden too, Cat is the one series left, and one is too few for a graph.
  EXPECT_FALSE(Replay({m}, ColKills));
}

TEST_F(GraphReplayTest, ClanModeSeriesAreNoClanThenEveryClan) {
  const int alpha = b.AddClan("Alpha");
  b.AddClan("Bravo");
  b.AddClan("Charlie");  // more clans plus one than roster players
  const int m = b.AddMap(game, "dm1", {"Ann", "Bob"});
  b.model.SetPlayerClan(2, static_cast<int32_t>(alpha));
  b.Event(m, "Bob", 3);
  b.Event(m, "Ann", 3);
  ASSERT_TRUE(Replay({m}, ColTotalPoints, SeriesMode::Clans));
  // Three clans and the series for players without one. That series comes first, so clan n is
  // series n + 1, and the count may exceed the number of players.
  EXPECT_EQ(replay.SeriesCount(), 4);
  EXPECT_EQ(replay.SeriesName(1), "No Clan assigned");
  EXPECT_EQ(replay.SeriesName(4), "Charlie");
  EXPECT_EQ(chart.Legends(), (std::vector<std::string>{"No Clan assigned", "Alpha"}));
  EXPECT_EQ(chart.Value(2, 1), 15.0f);
}

}  // namespace
}  // namespace kordex
