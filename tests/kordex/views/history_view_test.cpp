/*
 * Checks the history of one player: the table of the records he played, newest first, and beside
 * it the opponents of the selected record. Frags are put into a model, UpDatePlayerList reads the
 * names, Activate fills both tables, and SetLevelCount or SelectMapRow then refills what depends
 * on them. No test picks a player, so the history shown is that of the first name on the list.
 */
#include "kordex/views/history_view.h"

#include <gtest/gtest.h>

#include "tests/kordex/views/model_fixture.h"

namespace kordex {
namespace {

using testing::AddLevel;
using testing::FragOf;

class HistoryViewTest : public ::testing::Test {
 protected:
  std::vector<FragOf> Times(int n, FragOf frag) { return std::vector<FragOf>(static_cast<size_t>(n), frag); }
  // Starts at row 1 because row 0 holds the headings.
  std::vector<std::string> Column(const Grid& grid, int c) const {
    std::vector<std::string> cells;
    for (int r = 1; r < grid.Rows(); ++r) cells.push_back(grid.Text(r, c));
    return cells;
  }

  testing::ViewsModelBuilder b;
  HistoryView view{b.model};
  int game = b.AddGame("mon");
};

TEST_F(HistoryViewTest, NewestRecordFirstWithThreeDecimals) {
  // A frag names the victim first and the killer second, so Ann and Bob kill each other ten times
  // here, which makes 10 / 20 = 50 percent for both.
  std::vector<FragOf> even = Times(10, {"Bob", "Ann"});
  for (const FragOf& f : Times(10, {"Ann", "Bob"})) even.push_back(f);
  AddLevel(b, game, {"first", {"Ann", "Bob"}, even, {}, {}});
  AddLevel(b, game, {"other", {"Bob", "Cat"}, Times(2, {"Cat", "Bob"}), {}, {}});
  AddLevel(b, game, {"second", {"Bob", "Ann"}, Times(3, {"Bob", "Ann"}), {}, {}});
  AddLevel(b, game, {"third", {"Ann", "Cat"}, Times(1, {"Cat", "Ann"}), {}, {}});
  view.UpDatePlayerList();
  EXPECT_EQ(view.PlayerList(), (std::vector<std::string>{"Ann", "Bob", "Cat"}));
  view.Activate();
  EXPECT_EQ(view.Maps().Text(0, 0), "Mapname");
  EXPECT_EQ(view.Maps().Text(0, 1), "Efficiency");
  EXPECT_EQ(view.Maps().ColWidth(0), 2000);
  // The record "other" is left out because Ann did not play in it.
  EXPECT_EQ(Column(view.Maps(), 0), (std::vector<std::string>{"third", "second", "first"}));
  EXPECT_EQ(Column(view.Maps(), 1), (std::vector<std::string>{"0.000", "100.000", "50.000"}));

  // The opponents of the newest record, Ann among them; then of the oldest.
  EXPECT_EQ(Column(view.Opps(), 0), (std::vector<std::string>{"Ann", "Cat"}));
  EXPECT_EQ(view.Opps().Text(0, 1), "Score");
  // Row 3 is the oldest record, "first", as row 0 is the heading.
  view.SelectMapRow(3);
  EXPECT_EQ(Column(view.Opps(), 1), (std::vector<std::string>{"50", "50"}));

  view.SetLevelCount("2");
  // After a new count the opponents are again those of the newest record, not of the row selected
  // before.
  EXPECT_EQ(Column(view.Maps(), 0), (std::vector<std::string>{"third", "second"}));
  EXPECT_EQ(Column(view.Opps(), 0), (std::vector<std::string>{"Ann", "Cat"}));
  // A count that gives no records leaves each table with its heading and one blank row.
  for (const char* nothing : {"abc", "0", ""}) {
    view.SetLevelCount(nothing);
    EXPECT_EQ(view.Maps().Rows(), 2) << nothing;
    EXPECT_EQ(view.Maps().Text(1, 0), "") << nothing;
    EXPECT_EQ(view.Opps().Rows(), 2) << nothing;
    EXPECT_EQ(view.Opps().Text(0, 0), "Player") << nothing;
  }
}

TEST_F(HistoryViewTest, TheCountIsReadBeforeEachRecordSoTwinSlotsBothCount) {
  AddLevel(b, game, {"old", {"Ann", "Bob"}, {}, {}, {}});
  AddLevel(b, game, {"twins", {"Ann", "Bob", "ANN"}, {}, {}, {}});
  view.UpDatePlayerList();
  view.Activate();
  // Ann and ANN both match, in slots 1 and 3. With 0 entries the count of 1 is not reached, so
  // "twins" is read and gives two; then reading stops. With a count of 3, two entries are still
  // too few, so "old" adds the third.
  view.SetLevelCount("1");
  ASSERT_EQ(view.History().size(), 2u);
  EXPECT_EQ(view.History()[0].slot, 1);
  EXPECT_EQ(view.History()[1].slot, 3);
  view.SetLevelCount("3");
  EXPECT_EQ(view.History().size(), 3u);
}

TEST_F(HistoryViewTest, OpponentsRankByRoundedEfficiencyKeepingSlotOrder) {
  // Eve 3:0 (100), Ann 2:1 and Bob 4:2 (66.667), Cat 0:4 and Dan 0:2 (0).
  std::vector<FragOf> frags = {{"Cat", "Ann"}, {"Cat", "Ann"}, {"Ann", "Eve"}, {"Cat", "Bob"}, {"Cat", "Bob"},
                               {"Dan", "Bob"}, {"Dan", "Bob"}, {"Bob", "Eve"}, {"Bob", "Eve"}};
  AddLevel(b, game, {"dm", {"Cat", "Ann", "Bob", "Dan", "Eve"}, frags, {}, {}});
  view.UpDatePlayerList();
  view.Activate();
  // Ann's 2 / 3 and Bob's 4 / 6 round to the same 66.667, so their slots 2 and 3 decide; Cat in
  // slot 1 likewise comes before Dan in slot 4. This table drops trailing zeros, unlike the one of
  // the maps.
  EXPECT_EQ(Column(view.Opps(), 0), (std::vector<std::string>{"Eve", "Ann", "Bob", "Cat", "Dan"}));
  EXPECT_EQ(Column(view.Opps(), 1), (std::vector<std::string>{"100", "66.667", "66.667", "0", "0"}));
}

}  // namespace
}  // namespace kordex
