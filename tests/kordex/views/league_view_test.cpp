/*
 * Checks how a league table is worked out from the records of a model and how its points are drawn
 * as a running graph. The fixture writes frags and total points straight into the records, so each
 * ranking follows from the numbers in the test. UpDateLiga builds the table and DrawGraph fills
 * the chart as a separate step. Both see the model as it stands when called, so a test adds its
 * records first.
 */
#include "kordex/views/league_view.h"

#include <gtest/gtest.h>

#include "tests/kordex/views/views_model_builder.h"

namespace kordex {
namespace {

class LeagueViewTest : public ::testing::Test {
 protected:
  // A record whose players scored the given Frags (and Tot. Points = Frags + ctf).
  int Record(const std::vector<std::pair<std::string, float>>& frags, float ctf = 0) {
    std::vector<std::string> names;
    for (const auto& f : frags) names.push_back(f.first);
    const int m = b.AddMap(game, "m", names);
    for (size_t i = 0; i < frags.size(); ++i) {
      // Slots within a record count from 1, in the order in which the names were passed to AddMap.
      const int s = static_cast<int>(i) + 1;
      b.model.SetStat(m, s, ColFrags, frags[i].second);
      // The ctf points go to the last player in the list only, which lets a test give that player
      // a different place by points than by frags.
      b.model.SetStat(m, s, ColTotalPoints, frags[i].second + (i == frags.size() - 1 ? ctf : 0));
    }
    return m;
  }
  std::vector<std::string> Row(int r) const {
    std::vector<std::string> cells;
    for (int c = 0; c < 4; ++c) cells.push_back(view.LTable().Text(r, c));
    return cells;
  }

  // The view is built on b.model and chart, and game needs b, so b and chart come first. Assigning
  // a new builder to b replaces the model in place, and the view goes on reading it.
  testing::ViewsModelBuilder b;
  ChartData chart;
  LeagueView view{b.model, chart};
  int game = b.AddGame("mon");
};

TEST_F(LeagueViewTest, PlayersEarnAPointForEveryPlayerBelowAndTiesEarnThePlaceAbove) {
  // With four players the places are worth 3, 2, 1 and 0. Cat is level with Bob, so she earns the
  // 2 of the place above hers instead of 1.
  Record({{"Ann", 10}, {"Bob", 5}, {"Cat", 5}, {"Dan", 0}});
  view.UpDateLiga();
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Player Name", "Points", "Maps Played", "Points per Map"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"Ann", "3", "1", "3.000"}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"Bob", "2", "1", "2.000"}));
  EXPECT_EQ(Row(3), (std::vector<std::string>{"Cat", "2", "1", "2.000"}));
  EXPECT_EQ(Row(4), (std::vector<std::string>{"Dan", "0", "1", "0.000"}));
  EXPECT_EQ(view.LTable().ColWidth(2), 1200);
  EXPECT_EQ(view.LTable().ColAlignment(0), Alignment::Left);
  EXPECT_EQ(view.LTable().ColAlignment(3), Alignment::Right);
}

// A tied player moves up one place only, not to the top of the tie. For three equal leaders of
// five the places are worth 4, 3 and 2, so A gets 4, B gets 3 + 1 = 4 and C gets 2 + 1 = 3.
TEST_F(LeagueViewTest, TableOfRecords) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::pair<std::string, float>>> records;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"three-way tie for first of five",
       {{{"A", 4}, {"B", 4}, {"C", 4}, {"D", 1}, {"E", 0}}},
       {{"A", "4", "1", "4.000"},
        {"B", "4", "1", "4.000"},
        {"C", "3", "1", "3.000"},
        {"D", "1", "1", "1.000"},
        {"E", "0", "1", "0.000"}}},
      {"a single player earns nothing but plays a map", {{{"A", 9}}}, {{"A", "0", "1", "0.000"}}},
      {"negative frags are placed below zero",
       {{{"A", -2}, {"B", 0}, {"C", 1}}},
       {{"C", "2", "1", "2.000"}, {"B", "1", "1", "1.000"}, {"A", "0", "1", "0.000"}}},
      {"points per map with three decimals, ties keep roster order",
       {{{"A", 3}, {"B", 1}, {"C", 0}}, {{"C", 3}, {"B", 2}}},
       {{"A", "2", "1", "2.000"}, {"B", "1", "2", "0.500"}, {"C", "1", "2", "0.500"}}},
      {"two in three",
       {{{"A", 2}, {"B", 1}}, {{"A", 1}, {"B", 2}}, {{"A", 5}, {"B", 1}}},
       {{"A", "2", "3", "0.667"}, {"B", "1", "3", "0.333"}}},
  };
  for (const Case& c : cases) {
    b = testing::ViewsModelBuilder();
    // The game index belongs to the new builder, and Record adds its maps under it.
    game = b.AddGame("g");
    for (const auto& r : c.records) Record(r);
    view.UpDateLiga();
    // One row more than the players, for the header. A wrong count stops the test before Row reads
    // a missing row.
    ASSERT_EQ(view.LTable().Rows(), static_cast<int>(c.rows.size()) + 1) << c.what;
    for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(Row(static_cast<int>(i) + 1), c.rows[i]) << c.what;
  }
}

TEST_F(LeagueViewTest, ByTotalPointsAndWithoutRecords) {
  b.AddPlayer("Solo");
  view.UpDateLiga();
  // Without a map there is nothing to divide by, and the average reads "0" instead of "0.000".
  EXPECT_EQ(Row(1), (std::vector<std::string>{"Solo", "0", "0", "0"}));
  view.DrawGraph();
  EXPECT_EQ(chart.NumPoints(), 2);
  Record({{"Ann", 5}, {"Bob", 3}}, 15);  // Bob's capture puts him first by points
  view.UpDateLiga();
  EXPECT_EQ(Row(1)[0], "Ann");
  // Switching the ranking rebuilds the table without another UpDateLiga. Ann leads by 5 frags to
  // 3, but Bob has 3 + 15 = 18 total points.
  view.SelectByPoints(true);
  EXPECT_EQ(Row(1), (std::vector<std::string>{"Bob", "1", "1", "1.000"}));

  b = testing::ViewsModelBuilder();
  view.UpDateLiga();
  EXPECT_EQ(view.LTable().Rows(), 1);
}

TEST_F(LeagueViewTest, GraphRunsThePointsOfVisiblePlayersRecordByRecord) {
  Record({{"Ann", 3}, {"Bob", 1}, {"Cat", 0}});
  Record({{"Cat", 3}, {"Bob", 2}});
  Record({{"Ann", 1}, {"Cat", 2}});
  // Player 2 is Bob, the second name added to the roster.
  b.model.SetPlayerHidden(2, true);
  view.UpDateLiga();
  EXPECT_EQ(chart.DrawCount(), 0);  // the table alone draws no graph
  view.DrawGraph();
  EXPECT_EQ(chart.Legends(), (std::vector<std::string>{"Ann", "Cat"}));
  EXPECT_EQ(chart.NumPoints(), 3);
  EXPECT_TRUE(chart.AutoScale());
  // Value takes the series first, then the record, both from 1. Ann earns 2, 0 and 0, so her line
  // stays at 2, even over the record she missed; Cat earns 0, 1 and 1 and climbs to 2.
  EXPECT_EQ(chart.Value(1, 1), 2);
  EXPECT_EQ(chart.Value(1, 3), 2);
  EXPECT_EQ(chart.Value(2, 2), 1);
  EXPECT_EQ(chart.Value(2, 3), 2);
  EXPECT_EQ(chart.DrawCount(), 1);
  EXPECT_EQ(view.Entries().back().name, "Bob");  // the entries stay in table order
  EXPECT_EQ(Row(3)[0], "Bob");                   // hidden players still earn points and stay in the table
}

}  // namespace
}  // namespace kordex
