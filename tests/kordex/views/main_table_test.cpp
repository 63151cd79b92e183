/*
 * Builds small models level by level, draws one record into a Grid with PunkteAnzeige and compares
 * the cells as text. The grid holds a row of names, then a square of victims by killers, then the
 * statistics rows, so with v visible players a statistic stands in row v plus its column constant.
 * The levels come from the shared fixture, which also replays the skills; the tests vary who is
 * visible, whether there are captures and whether there are players at all.
 */
#include "kordex/views/main_table.h"

#include <gtest/gtest.h>

#include "tests/kordex/views/model_fixture.h"

namespace kordex {
namespace {

using testing::AddLevel;
using testing::Level;
using testing::ViewsModelBuilder;

// Takes the header row too, so one comparison covers a player's name, his part of the square and
// his statistics in order.
std::vector<std::string> Column(const Grid& g, int c) {
  std::vector<std::string> out;
  for (int r = 0; r < g.Rows(); ++r) out.push_back(g.Text(r, c));
  return out;
}

TEST(MainTable, LaysOutFragsAndStatisticsOfVisiblePlayers) {
  ViewsModelBuilder b;
  StatisticsModel& model = b.model;
  const int g = b.AddGame("monday");
  // Idle neither fragged nor was fragged: he gets no row or column, his suicide is not shown.
  const int m = AddLevel(
      b, g, {"dm1", {"Alf", "Idle", "Bea"}, {{"Alf", "Bea"}, {"Alf", "Bea"}, {"Bea", "Alf"}}, {"Idle", "Bea"}, {}});
  Grid grid;
  PunkteAnzeige(model, m, 1200, grid);

  ASSERT_EQ(grid.Cols(), 3);
  ASSERT_EQ(grid.Rows(), 2 + 6 + 1);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(grid.Text(0, 1), "Alf");
  EXPECT_EQ(grid.Text(0, 2), "Bea");
  // Rows are victims, columns killers: Bea fragged Alf twice.
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"", "Alf", "Bea", "Kills", "Deaths", "Efficiency", "Skill",
                                                       "Suicides", "Frags"}));
  // Skills start at 1000: Bea gains 5 twice and then loses 5 to Alf's frag, while Alf gains 5
  // once, so both end at 1005. Frags are kills less suicides, 2 - 1 for Bea.
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"Alf", "0", "1", "1", "2", "0.000", "1005", "0", "1"}));
  EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"Bea", "2", "0", "2", "1", "0.000", "1005", "1", "1"}));
  for (int c = 0; c < 3; ++c) EXPECT_EQ(grid.ColWidth(c), 1200);
  EXPECT_EQ(grid.ColAlignment(0), Alignment::General);
  EXPECT_EQ(grid.ColAlignment(1), Alignment::Right);
  EXPECT_EQ(grid.ColAlignment(2), Alignment::Right);
}

TEST(MainTable, HiddenPlayerLeavesTheOthersTotals) {
  ViewsModelBuilder b;
  StatisticsModel& model = b.model;
  const int g = b.AddGame("monday");
  Level level{"dm2", {"A", "B", "C"}, {}, {}, {}};
  for (int i = 0; i < 5; ++i) level.frags.push_back({"A", "B"});
  for (int i = 0; i < 2; ++i) level.frags.push_back({"C", "B"});
  level.frags.push_back({"B", "C"});
  const int m = AddLevel(b, g, level);
  // The mark belongs to the roster slot, found in record 0; slots within a level are looked up
  // separately.
  model.SetPlayerHidden(model.FindSlot(0, "A"), true);

  Grid grid;
  PunkteAnzeige(model, m, 1000, grid);
  ASSERT_EQ(grid.Cols(), 3);
  EXPECT_EQ(grid.Text(0, 1), "B");
  EXPECT_EQ(grid.Text(0, 2), "C");
  const int v = 2;
  EXPECT_EQ(grid.Text(v + ColKills, 1), "2");  // only the frags of C count
  EXPECT_EQ(grid.Text(v + ColFrags, 1), "2");
  // Two kills against one death: 2 / (2 + 1) gives 66.667 percent.
  EXPECT_EQ(grid.Text(v + ColEfficiency, 1), "66.667");
  EXPECT_TRUE(model.PlayerHidden(model.FindSlot(0, "A")));        // the mark survives the drawing
  EXPECT_EQ(model.Stat(m, model.FindSlot(m, "B"), ColKills), 7);  // and the record is untouched
}

TEST(MainTable, CtfRecordShowsFourteenRowsWithTotalPoints) {
  ViewsModelBuilder b;
  StatisticsModel& model = b.model;
  const int g = b.AddGame("ctf night");
  const int m = AddLevel(b, g, {"ctf1", {"Red", "Blu"}, {{"Blu", "Red"}}, {"Red"}, {"Red"}});
  Grid grid;
  PunkteAnzeige(model, m, 1000, grid);
  ASSERT_EQ(grid.Rows(), 2 + 14 + 1);
  EXPECT_EQ(grid.Text(2 + ColTotalPoints, 0), "Tot. Points");
  EXPECT_EQ(grid.Text(2 + ColFrags, 1), "0");  // 1 kill - 1 suicide
  EXPECT_EQ(grid.Text(2 + ColTotalCTF, 1), "15");
  EXPECT_EQ(grid.Text(2 + ColTotalPoints, 1), "15");

  model.SuicideFactor = 0;  // the bottom rows follow the suicide rule at once
  // Works on the grid alone: frags go from 1 - 1 to 1 and the points from 0 + 15 to 1 + 15,
  // without drawing the record again.
  TableTotals(grid, model.SuicideFactor);
  EXPECT_EQ(grid.Text(2 + ColFrags, 1), "1");
  EXPECT_EQ(grid.Text(2 + ColTotalPoints, 1), "16");
}

TEST(MainTable, RecordWithoutPlayersHasOnlyTheRowNames) {
  ViewsModelBuilder b;
  StatisticsModel& model = b.model;
  Grid grid;
  PunkteAnzeige(model, model.ScratchRecord(), 1000, grid);
  EXPECT_EQ(grid.Cols(), 1);
  EXPECT_EQ(grid.Rows(), 7);
  // The name column is not fixed when no player column follows it.
  EXPECT_EQ(grid.FixedCols(), 0);
  EXPECT_EQ(grid.Text(6, 0), "Frags");
}

}  // namespace
}  // namespace kordex
