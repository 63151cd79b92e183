/*
 * Checks the grid that compares two players against a fixed set of frags. The setup builds two
 * games in which one player appears under three spellings, selects the first map in the main
 * selection and only then opens the view, which takes its game, map and player list from that
 * selection. The tests then change the pair with Select, or change the current map and call Refill
 * so that the grid follows.
 */
#include "kordex/views/pvp_view.h"

#include <gtest/gtest.h>

#include "tests/kordex/views/model_fixture.h"

namespace kordex {
namespace {

using testing::AddLevel;

class PvpViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const int mon = b.AddGame("mon");
    // The victim comes first in these pairs, so Ann ends with 7 kills and 4 deaths, Bob with 5
    // kills and 7 deaths.
    std::vector<testing::FragOf> frags;
    for (int i = 0; i < 7; ++i) frags.push_back({"Bob", "Ann"});
    for (int i = 0; i < 4; ++i) frags.push_back({"Ann", "Bob"});
    frags.push_back({"Cat", "Bob"});
    m = AddLevel(b, mon, {"dm1", {"Ann", "Bob", "Cat"}, frags, {}, {}});
    // Names that differ only in case are one player: Ann has three maps over both games, Bob one.
    AddLevel(b, mon, {"dm2", {"ann", "Cat"}, {}, {}, {}});
    const int tue = b.AddGame("tue");
    AddLevel(b, tue, {"dm3", {"Cat", "ANN"}, {}, {}, {}});
    selection.UpdateChooseDate();
    selection.SelectGame(mon);
    selection.SelectMap(1);
    view.Open();
  }
  std::vector<std::string> Row(int r) const {
    std::vector<std::string> cells;
    for (int c = 0; c < 4; ++c) cells.push_back(view.PDat().Text(r, c));
    return cells;
  }

  testing::ViewsModelBuilder b;
  DatabaseOptions options;
  MainSelection selection{b.model, options};
  PvpView view{selection};
  int m = 0;
};

TEST_F(PvpViewTest, OpensOnTheFirstSlotAgainstItselfWithEmptyHeaders) {
  EXPECT_EQ(view.GameText(), "mon");
  EXPECT_EQ(view.MapText(), "dm1");
  EXPECT_EQ(view.ListPlayer(), (std::vector<std::string>{"Ann", "Bob", "Cat"}));
  EXPECT_EQ(view.PDat().Rows(), 17);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"", "", "Difference", ""}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"Kills", "7", "0", "7"}));
  EXPECT_EQ(Row(14)[0], "Tot. Points");
  EXPECT_EQ(Row(15), (std::vector<std::string>{"Direct Points", "0", "0", "0"}));
  EXPECT_EQ(Row(16), (std::vector<std::string>{"Maps Played", "3", "", "3"}));
  EXPECT_EQ(view.PDat().ColAlignment(2), Alignment::Right);
}

TEST_F(PvpViewTest, ComparesTwoPlayersWithSignedDifferences) {
  view.Select(0, 1);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"", "Ann", "Difference", "Bob"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"Kills", "7", "2", "5"}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"Deaths", "4", "-3", "7"}));
  // 7 of 11 is 63.636 and 5 of 12 is 41.667; a difference is the left player minus the right.
  EXPECT_EQ(Row(3), (std::vector<std::string>{"Efficiency", "63.636", "21.969", "41.667"}));
  // Only frags between the two count here, so Bob's frag on Cat is among his 5 kills but not in
  // this 4.
  EXPECT_EQ(Row(15), (std::vector<std::string>{"Direct Points", "7", "3", "4"}));
  EXPECT_EQ(Row(16), (std::vector<std::string>{"Maps Played", "3", "", "1"}));
  view.Select(1, -1);  // no right entry: the empty slot 0
  EXPECT_EQ(Row(0)[3], "");
  EXPECT_EQ(Row(2), (std::vector<std::string>{"Deaths", "7", "7", "0"}));
  EXPECT_EQ(Row(16)[3], "0");
}

TEST_F(PvpViewTest, ARecordWithoutSlotsShowsZeros) {
  const int empty = b.AddMap(1, "empty", {});
  selection.SetCurrentMap(empty);
  view.Refill();
  EXPECT_TRUE(view.ListPlayer().empty());
  EXPECT_EQ(Row(1), (std::vector<std::string>{"Kills", "0", "0", "0"}));
  EXPECT_EQ(Row(16), (std::vector<std::string>{"Maps Played", "0", "", "0"}));
}

}  // namespace
}  // namespace kordex
