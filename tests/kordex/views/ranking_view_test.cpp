/*
 * Checks the ranking table and the graph drawn from its chosen column. Tests fill the model with
 * small levels, bring the selection up to date and call Activate, which builds the table;
 * SelectColumn then ranks it anew by another column. The graph is a separate step: DrawGraph
 * writes its series into the chart object that the fixture shares with the view, so the tests read
 * their results there. Values in the graph run over the records in order, while the table shows
 * the record or total that is selected.
 */
#include "kordex/views/ranking_view.h"

#include <gtest/gtest.h>

#include "kordex/analysis/formulas.h"
#include "kordex/views/number_text.h"
#include "tests/kordex/views/model_fixture.h"

namespace kordex {
namespace {

using testing::AddLevel;

// Members are initialised in the order they are declared, so the model and options must stand
// before the selection, and the selection and chart before the view that is built on them.
class RankingViewTest : public ::testing::Test {
 protected:
  std::vector<std::string> Row(int r) const {
    std::vector<std::string> cells;
    for (int c = 0; c < view.PRanking().Cols(); ++c) cells.push_back(view.PRanking().Text(r, c));
    return cells;
  }
  // Chart values of series s over all points.
  std::vector<float> Series(int s) const {
    std::vector<float> values;
    for (int p = 1; p <= chart.NumPoints(); ++p) values.push_back(chart.Value(s, p));
    return values;
  }

  testing::ViewsModelBuilder b;
  DatabaseOptions options;
  MainSelection selection{b.model, options};
  ChartData chart;
  RankingView view{selection, chart};
  int game = b.AddGame("mon");
};

TEST_F(RankingViewTest, RanksLargestFirstKeepingSlotOrderAndAddsUsedColumns) {
  // Kills: Ann 2, Bob 2, Cat 3, Dan 0; Dan has a suicide.
  AddLevel(
      b, game,
      {"dm1",
       {"Ann", "Bob", "Cat", "Dan"},
       {{"Bob", "Ann"}, {"Bob", "Ann"}, {"Dan", "Bob"}, {"Dan", "Bob"}, {"Ann", "Cat"}, {"Ann", "Cat"}, {"Dan", "Cat"}},
       {"Dan"},
       {}});
  // The width is set before Activate, and the table then gives it to the name column but not to
  // the place column.
  options.ColumnWidth = "1200";
  selection.UpdateChooseDate();
  selection.SelectMap(1);
  view.Activate();
  EXPECT_EQ(view.GameText(), "All Games");
  EXPECT_EQ(view.MapText(), "dm1");
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Place", "PlayerName", "Kills", "Deaths", "Efficiency", "Skill",
                                              "Suicides", "Frags", "Tot. Points"}));
  EXPECT_EQ(view.PRanking().Rows(), 5);
  const std::string cat = SingleText(b.model.Stat(1, 3, ColSkill));
  EXPECT_EQ(Row(1), (std::vector<std::string>{" 1.", "Cat", "3", "0", "100.000", cat, "0", "3", "3"}));
  // Ann and Bob tie at 2 kills; they keep their slot order and still get separate places.
  EXPECT_EQ(Row(2)[1], "Ann");
  EXPECT_EQ(Row(3)[1], "Bob");
  // Dan's suicide is not among his 3 deaths, but it takes his frags to -1; his skill stays at
  // 1000.
  EXPECT_EQ(Row(4), (std::vector<std::string>{" 4.", "Dan", "0", "3", "0.000", "1000", "1", "-1", "-1"}));
  EXPECT_EQ(view.PRanking().ColWidth(0), 500);
  EXPECT_EQ(view.PRanking().ColWidth(1), 1200);
  EXPECT_EQ(view.PRanking().ColAlignment(1), Alignment::Left);
  EXPECT_EQ(view.PRanking().ColAlignment(8), Alignment::Right);

  // The Col constants count from one and SelectColumn from zero, hence the subtraction. The
  // ranking column moves to the front of the values, with Kills behind it, and Dan's 3 deaths now
  // put him first.
  view.SelectColumn(ColDeaths - 1);
  EXPECT_EQ(Row(0)[2], "Deaths");
  EXPECT_EQ(Row(0)[3], "Kills");
  EXPECT_EQ(Row(1)[1], "Dan");
  EXPECT_EQ(Row(4)[1], "Cat");
  EXPECT_FALSE(view.DisplayGraphEnabled());  // one record only
}

TEST_F(RankingViewTest, ColumnsWithoutValuesAndRecordsWithoutSlotsAreLeftOut) {
  AddLevel(b, game, {"dm1", {"Ann", "Bob"}, {{"Bob", "Ann"}, {"Bob", "Ann"}}, {}, {}});
  b.AddMap(game, "empty", {});
  selection.UpdateChooseDate();
  selection.SelectMap(1);
  view.Activate();
  // Nobody has a suicide here, so that column is missing, unlike in the test above.
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Place", "PlayerName", "Kills", "Deaths", "Efficiency", "Skill", "Frags",
                                              "Tot. Points"}));
  selection.SelectMap(2);
  view.Activate();
  // Only the header row is left when the record has no slots.
  EXPECT_EQ(view.PRanking().Rows(), 1);
  EXPECT_EQ(view.PRanking().Cols(), 3);
}

// Four records with gaps: Ann misses m2, Bob m3, and Cat both m1 and m4. Only m2 and m4 have
// captures, which makes them the CTF records.
class RankingGraphTest : public RankingViewTest {
 protected:
  void SetUp() override {
    AddLevel(b, game, {"m1", {"Ann", "Bob"}, {{"Bob", "Ann"}, {"Bob", "Ann"}, {"Bob", "Ann"}, {"Ann", "Bob"}}, {}, {}});
    AddLevel(b, game, {"m2", {"Bob", "Cat"}, {{"Bob", "Cat"}, {"Bob", "Cat"}}, {}, {"Bob"}});
    AddLevel(b, game, {"m3", {"Ann", "Cat"}, {{"Cat", "Ann"}, {"Ann", "Cat"}}, {}, {}});
    AddLevel(b, game, {"m4", {"Ann", "Bob"}, {{"Bob", "Ann"}}, {}, {"Ann"}});
    selection.UpdateChooseDate();
    view.Activate();
  }
};

TEST_F(RankingGraphTest, SkillStartsAtThousandAndKeepsTheLastValueOverMissedRecords) {
  view.SelectColumn(ColSkill - 1);
  ASSERT_TRUE(view.DisplayGraphEnabled());
  EXPECT_EQ(chart.DrawCount(), 0);  // the table alone draws no graph
  view.DrawGraph();
  EXPECT_EQ(chart.NumPoints(), 4);
  EXPECT_EQ(chart.Legends(), (std::vector<std::string>{"Ann", "Bob", "Cat"}));
  const auto skill = [&](int m, const char* name) { return b.model.Stat(m, b.Slot(m, name), ColSkill); };
  // Cat is absent from m1, so her line begins at 1000; she is absent from m4 too, so her value of
  // m3 is repeated there.
  EXPECT_EQ(Series(3), (std::vector<float>{1000, skill(2, "Cat"), skill(3, "Cat"), skill(3, "Cat")}));
  EXPECT_EQ(Series(1), (std::vector<float>{skill(1, "Ann"), skill(1, "Ann"), skill(3, "Ann"), skill(4, "Ann")}));
  EXPECT_FALSE(chart.AutoScale());
  EXPECT_EQ(chart.YMin(), 1000);
  float top = 0;
  for (int s = 1; s <= 3; ++s)
    for (float v : Series(s)) top = std::max(top, v);
  EXPECT_EQ(chart.YMax(), top);
}

TEST_F(RankingGraphTest, EfficiencyIsOfAllFragsAndDeathsSoFar) {
  view.SelectColumn(ColEfficiency - 1);
  view.DrawGraph();
  // Ann: 3 frags 1 death, nothing, then 1 and 1, then 1 and 0 with a capture.
  EXPECT_EQ(Series(1),
            (std::vector<float>{75, 75, static_cast<float>(Efficiency(4, 2)), static_cast<float>(Efficiency(5, 2))}));
  EXPECT_EQ(chart.YMin(), 0);
}

TEST_F(RankingGraphTest, CtfColumnsCountOnlyCtfRecordsAndHiddenPlayersLeaveTheGraph) {
  // Player 3 is Cat, the third name to appear in the records.
  b.model.SetPlayerHidden(3, true);
  view.SelectColumn(ColFlagCaptures - 1);
  view.DrawGraph();
  // The points are m2 and m4 alone. Ann's capture on m4 gives 0 then 15; Bob's on m2 gives 15,
  // which his m4 without a capture leaves as it is.
  EXPECT_EQ(chart.NumPoints(), 2);
  EXPECT_EQ(chart.Legends(), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(Series(1), (std::vector<float>{0, 15}));
  EXPECT_EQ(Series(2), (std::vector<float>{15, 15}));
  EXPECT_EQ(chart.YMax(), 15);
  EXPECT_EQ(chart.TickEvery(), 1);
  EXPECT_EQ(chart.LabelEvery(), 2);
  // The table still lists every slot, hidden or not.
  view.SelectColumn(ColKills - 1);
  EXPECT_EQ(view.PRanking().Rows(), 4);
}

}  // namespace
}  // namespace kordex
