// kordex-cli ranking, league, pvp, history, graph and the editor's commands, run as the user
// runs them, on a database written here.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kordex/store/database_file.h"
#include "tests/kordex/cli/cli_run.h"
#include "tests/kordex/views/model_fixture.h"

namespace kordex {
namespace {

using testing::AddLevel;
using testing::FragOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Checks the text and exit codes of kordex-cli's analysis and editor commands against one small
// saved game. Each test gets its own database, holding the game Friday with the maps dm1 and dm2
// and the clan Alpha, and starts the program on it as a separate process. The expected tables
// follow from the frags listed in the set-up. The editor test also relies on one run saving what
// the next run loads.
class AnalysisCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ViewsModelBuilder b;
    const int g = b.AddGame("Friday");
    // A pair names the victim first and the killer second: in dm1 Ann kills Bob twice and Cat
    // once, Bob kills Ann and Cat once each, and Cat has the one suicide.
    AddLevel(b, g,
             {"dm1",
              {"Ann", "Bob", "Cat"},
              {{"Bob", "Ann"}, {"Bob", "Ann"}, {"Cat", "Ann"}, {"Ann", "Bob"}, {"Cat", "Bob"}},
              {"Cat"},
              {}});
    AddLevel(b, g, {"dm2", {"Bob", "Cat"}, {{"Bob", "Cat"}, {"Bob", "Cat"}, {"Cat", "Bob"}}, {}, {}});
    b.AddClan("Alpha");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // command opens it.
    std::ofstream(dir_ / "player.dat", std::ios::binary) << WriteDatabase(b.model, DatabaseOptions{});
  }

  std::optional<std::string> RunCli(const std::vector<std::string>& args) { return testing::RunCliOn(dir_, args); }

  testing::TempDir temp_;
  const std::filesystem::path dir_ = temp_.path();
};

TEST_F(AnalysisCommandsTest, RankingPrintsTheGridOrTheGraph) {
  // Efficiency is kills over kills plus deaths, 3 / (3 + 1) = 75 for Ann; Frags is kills less
  // suicides, 0 - 1 = -1 for Cat.
  EXPECT_EQ(RunCli({"ranking", "--column", "Kills", "--game", "1", "--map", "1"}),
            "Place\tPlayerName\tKills\tDeaths\tEfficiency\tSkill\tSuicides\tFrags\tTot. Points\n"
            " 1.\tAnn\t3\t1\t75.000\t1010\t0\t3\t3\n"
            " 2.\tBob\t2\t2\t50.000\t1010\t0\t2\t2\n"
            " 3.\tCat\t0\t2\t0.000\t1000\t1\t-1\t-1\n");
  const auto graph = RunCli({"ranking", "--column", "Deaths", "--graph", "--hide", "bob"});
  ASSERT_TRUE(graph);
  // Here a point is a map and the counts add up: Cat dies twice in dm1 and once in dm2, hence 2,
  // then 3.
  EXPECT_EQ(*graph, "Point\tAnn\tCat\n1\t1\t2\n2\t1\t3\n");
  EXPECT_FALSE(RunCli({"ranking", "--column", "Speed"}));
}

TEST_F(AnalysisCommandsTest, LeagueByFragsOrByPoints) {
  // The figures fit one point for each player left behind on a map: Ann beats two in dm1, Bob one
  // there and Cat one in dm2. Bob's 1 point over 2 maps gives 0.500.
  EXPECT_EQ(RunCli({"league"}),
            "Player Name\tPoints\tMaps Played\tPoints per Map\nAnn\t2\t1\t2.000\nBob\t1\t2\t0.500\nCat\t1\t2\t0.500\n");
  const auto graph = RunCli({"league", "--by-points", "--graph"});
  ASSERT_TRUE(graph);
  EXPECT_THAT(*graph, StartsWith("Point\tAnn\tBob\tCat\n1\t2\t1\t0\n2\t2\t1\t1\n"));
}

TEST_F(AnalysisCommandsTest, PvpAndHistory) {
  const auto pvp = RunCli({"pvp", "--game", "1", "--map", "1", "--left", "Ann", "--right", "Bob"});
  ASSERT_TRUE(pvp);
  EXPECT_THAT(*pvp, StartsWith("\tAnn\tDifference\tBob\nKills\t3\t1\t2\n"));
  // Maps Played looks beyond the selected map: Bob has 2 although only map 1 is chosen.
  EXPECT_THAT(*pvp, HasSubstr("\nDirect Points\t2\t1\t1\nMaps Played\t1\t\t2\n"));
  EXPECT_FALSE(RunCli({"pvp", "--left", "Ann"}));

  // The latest map comes first, so row 2 is dm1 and the lower table holds that map's scores.
  EXPECT_EQ(RunCli({"history", "--player", "Bob", "--row", "2"}),
            "Mapname\tEfficiency\ndm2\t0.000\ndm1\t50.000\n\nPlayer\tScore\nAnn\t75\nBob\t50\nCat\t0\n");
  EXPECT_EQ(RunCli({"history", "--player", "Bob", "--last", "1"}),
            "Mapname\tEfficiency\ndm2\t0.000\n\nPlayer\tScore\nCat\t66.667\nBob\t0\n");
  EXPECT_FALSE(RunCli({"history", "--player", "Bob", "--row", "3"}));
}

TEST_F(AnalysisCommandsTest, GraphReplaysTheEventsOfTheScope) {
  EXPECT_EQ(RunCli({"graph", "--column", "Kills", "--game", "Friday", "--map", "dm2"}),
            "Point\tBob\tCat\n1\t0\t1\n2\t0\t2\n3\t1\t2\n");
  const auto last = RunCli({"graph", "--column", "Frags", "--game", "1", "--last-maps", "1"});
  EXPECT_EQ(last, RunCli({"graph", "--column", "Frags", "--game", "1", "--map", "2"}));
  EXPECT_FALSE(RunCli({"graph", "--column", "Suicides"}));  // one series only
  EXPECT_FALSE(RunCli({"graph", "--column", "Kills", "--mode", "colours"}));
}

TEST_F(AnalysisCommandsTest, GraphShowsTheLargestTotalsAndSaysWhatItLeavesOut) {
  // Every frag of both maps is a point; Ann and Bob (3 each) have the most kills, Cat (2) not.
  const testing::CliRun top = testing::RunCli(dir_, {"graph", "--column", "Kills", "--top", "2"});
  EXPECT_EQ(top.code, 0);
  // Points 6 and 7 repeat the row of point 5: they are Cat's kills in dm2, which still take a
  // point although Cat has no column.
  EXPECT_EQ(top.out, "Point\tAnn\tBob\n1\t1\t0\n2\t2\t0\n3\t3\t0\n4\t3\t1\n5\t3\t2\n6\t3\t2\n7\t3\t2\n8\t3\t3\n");
  EXPECT_EQ(top.err, "The 2 of 3 players with the most Kills are shown; 1 other is left out.\n");
  EXPECT_THAT(*RunCli({"graph", "--column", "Kills"}), StartsWith("Point\tAnn\tBob\tCat\n"));
  EXPECT_EQ(testing::RunCli(dir_, {"graph", "--column", "Kills", "--top", "0"}).code, 2);

  const testing::CliRun none = testing::RunCli(dir_, {"graph", "--column", "Suicides", "--game", "1", "--map", "2"});
  EXPECT_NE(none.code, 0);
  EXPECT_EQ(none.err, "There is no graph: this selection has no events for Suicides.\n");
}

TEST_F(AnalysisCommandsTest, EditorCommandsChangeTheSavedDatabase) {
  EXPECT_EQ(RunCli({"clans"}), "Clan\tMembers\nNo Clan\t3\nAlpha\t0\n");
  ASSERT_TRUE(RunCli({"new-clan", "Bravo"}));
  ASSERT_TRUE(RunCli({"set-clan", "Bravo", "ann", "Cat"}));
  // The clan was given to "ann": names match without regard to case, and the stored spelling
  // stays.
  EXPECT_EQ(RunCli({"players"}), "Player\tClan\nAnn\tBravo\nBob\tNo Clan\nCat\tBravo\n");
  ASSERT_TRUE(RunCli({"set-clan", "No Clan", "Cat"}));
  EXPECT_EQ(RunCli({"clans"}), "Clan\tMembers\nNo Clan\t2\nAlpha\t0\nBravo\t1\n");
  EXPECT_FALSE(RunCli({"set-clan", "Charlie", "Ann"}));
}

}  // namespace
}  // namespace kordex
