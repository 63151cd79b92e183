#include "kordex/views/player_view.h"

#include <gtest/gtest.h>

#include "kordex/views/name_filter.h"
#include "tests/kordex/views/model_fixture.h"

namespace kordex {
namespace {

using testing::AddLevel;
using testing::FragOf;

std::vector<std::string> Row(const Grid& grid, int r) {
  std::vector<std::string> cells;
  for (int c = 0; c < grid.Cols(); ++c) cells.push_back(grid.Text(r, c));
  return cells;
}

std::vector<std::string> Column(const Grid& grid, int c) {
  std::vector<std::string> cells;
  for (int r = 1; r < grid.Rows(); ++r) cells.push_back(grid.Text(r, c));
  return cells;
}

class PlayerViewTest : public ::testing::Test {
 protected:
  testing::ViewsModelBuilder b;
  DatabaseOptions options;
  MainSelection selection{b.model, options};
  PlayerView view{selection};
  int mon = b.AddGame("mon");
  int tue = b.AddGame("tue");
};

TEST_F(PlayerViewTest, ShowsTotalsRatingAndLatestLevelsOfAllGames) {
  AddLevel(b, mon, {"dm1", {"Ann", "Bob"}, {{"Bob", "Ann"}, {"Bob", "Ann"}, {"Ann", "Bob"}}, {}, {}});
  AddLevel(b, mon, {"", {"Bob", "Cat"}, {{"Bob", "Cat"}}, {}, {}});
  AddLevel(b, tue, {"ctf1", {"Cat", "Ann", "Bob"}, {{"Cat", "Ann"}}, {"Ann"}, {"Bob"}});
  b.model.SetClanCount(1);
  b.model.SetClanName(1, "OX");
  b.model.SetPlayerClan(1, 1);
  // The main table shows Monday's totals; the view's totals of all games must not move it.
  selection.UpdateChooseDate();
  selection.SelectGame(mon);
  const Grid monday = selection.Players();

  view.Activate();
  EXPECT_EQ(view.Choice(), (std::vector<std::string>{"Ann", "Bob", "Cat"}));
  EXPECT_EQ(view.ChoiceIndex(), 0);
  EXPECT_EQ(view.ClanText(), "Clan: OX");
  selection.Redraw();
  EXPECT_EQ(selection.Players(), monday);

  // Ann killed Bob twice and Cat once, Bob killed her once, she killed herself once; of the
  // CTF columns only those she scored in show.
  const Grid& totals = view.Totals();
  EXPECT_EQ(Row(totals, 0), (std::vector<std::string>{"", "All games"}));
  EXPECT_EQ(Column(totals, 0), (std::vector<std::string>{"Levels played", "Kills", "Deaths", "Efficiency", "Skill",
                                                         "Suicides", "Frags", "Tot. Points"}));
  EXPECT_EQ(Column(totals, 1),
            (std::vector<std::string>{"2", "3", "1", "66.667", std::to_string(b.model.LastSkill(1)), "1", "2", "2"}));

  // Newest first, numbered by her levels; placed by points on the CTF level, where Bob's
  // capture puts him first, and by frags elsewhere.
  EXPECT_EQ(Row(view.Levels(), 0), (std::vector<std::string>{"No.", "Game", "Level", "Place", "Players", "Kills",
                                                             "Deaths", "Efficiency", "Frags", "Skill"}));
  EXPECT_EQ(Row(view.Levels(), 1),
            (std::vector<std::string>{"2", "tue", "ctf1", "2", "3", "1", "0", "0.000", "0", "1010"}));
  EXPECT_EQ(Row(view.Levels(), 2),
            (std::vector<std::string>{"1", "mon", "dm1", "1", "2", "2", "1", "66.667", "2", "1005"}));

  // Bob played the untitled level: it is named by its number, and his rating has three points.
  view.SelectPlayer(1);
  EXPECT_EQ(view.ClanText(), "No clan");
  EXPECT_EQ(view.Levels().Text(2, 2), "Level 2");
  EXPECT_EQ(view.Rating().NumPoints(), 3);
  EXPECT_EQ(view.Rating().Legends(), (std::vector<std::string>{"Bob"}));
  for (int point = 1; point <= 3; ++point)
    EXPECT_EQ(view.Rating().Value(1, point), b.model.Stat(point, b.model.FindSlot(point, "Bob"), ColSkill));
  EXPECT_EQ(view.Rating().Note(), "");
  EXPECT_THROW(view.SelectPlayer(3), KordexError);
}

TEST_F(PlayerViewTest, FilterNarrowsTheChoiceAndKeepsThePlayerShownWhileHeMatches) {
  AddLevel(b, mon,
           {"dm1", {"Ann", "Bob", "Hannah", "Dan"}, {{"Bob", "Ann"}, {"Ann", "Hannah"}, {"Dan", "Bob"}}, {}, {}});
  b.model.SetPlayerHidden(4, true);  // Dan, hidden in the editor
  view.Activate();
  EXPECT_EQ(view.Choice(), (std::vector<std::string>{"Ann", "Bob", "Hannah"}));
  view.SelectPlayer(2);
  view.SetFilter("AN");
  EXPECT_EQ(view.Choice(), (std::vector<std::string>{"Ann", "Hannah"}));
  EXPECT_EQ(view.Player(), 3);
  EXPECT_EQ(view.ChoiceIndex(), 1);
  view.SetFilter("b");
  EXPECT_EQ(view.Player(), 2);
  view.Activate();  // the filter and the player stay over a new activation
  EXPECT_EQ(view.Choice(), (std::vector<std::string>{"Bob"}));
  EXPECT_EQ(view.Player(), 2);
  EXPECT_EQ(view.Rating().Note(), "The chart needs two levels or more.");

  // Nobody matches: nothing is shown, and the grids keep their headers.
  for (const char* nobody : {"zed", "dan"}) {
    view.SetFilter(nobody);
    EXPECT_TRUE(view.Choice().empty()) << nobody;
    EXPECT_EQ(view.Player(), 0) << nobody;
    EXPECT_EQ(view.ChoiceIndex(), -1) << nobody;
    EXPECT_EQ(view.ClanText(), "") << nobody;
    EXPECT_EQ(view.Totals().Text(0, 1), "All games") << nobody;
    EXPECT_EQ(view.Levels().Rows(), 2) << nobody;
    EXPECT_EQ(view.Levels().Text(1, 0), "") << nobody;
    EXPECT_EQ(view.Rating().NumPoints(), 0) << nobody;
    EXPECT_EQ(view.Rating().Note(), "") << nobody;
  }
}

TEST_F(PlayerViewTest, ListsTheLatestLevelsButChartsThemAll) {
  const int levels = kPlayerViewLevels + 5;
  for (int i = 1; i <= levels; ++i)
    AddLevel(b, i % 2 ? mon : tue, {"dm" + std::to_string(i), {"Ann", "Bob"}, {{"Bob", "Ann"}}, {}, {}});
  view.Activate();
  EXPECT_EQ(view.Totals().Text(1, 1), std::to_string(levels));
  EXPECT_EQ(view.Rating().NumPoints(), levels);
  EXPECT_EQ(view.Rating().Value(1, levels), b.model.LastSkill(1));
  ASSERT_EQ(view.Levels().Rows(), kPlayerViewLevels + 1);
  EXPECT_EQ(view.Levels().Text(1, 0), std::to_string(levels));
  EXPECT_EQ(view.Levels().Text(1, 2), "dm" + std::to_string(levels));
  EXPECT_EQ(view.Levels().Text(kPlayerViewLevels, 0), "6");
}

}  // namespace
}  // namespace kordex
