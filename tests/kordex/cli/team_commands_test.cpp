// kordex-cli teams and clan-scores, run as the user runs them, on a database written here.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kordex/store/database_file.h"
#include "tests/kordex/cli/cli_run.h"
#include "tests/kordex/views/views_model_builder.h"

namespace kordex {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Checks the team and clan tables against a one-map database small enough to add up by hand. SetUp
// builds the model in memory and writes it as player.dat, and the tests then read it through the
// program itself. Ann plays red for Alpha, Bob is in Bravo, and Cat has no clan, which separates
// team totals from clan totals.
class TeamCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ViewsModelBuilder b;
    const int alpha = b.AddClan("Alpha");
    const int bravo = b.AddClan("Bravo");
    const int g = b.AddGame("Friday");
    const int m = b.AddMap(g, "ctf1", {"Ann", "Bob", "Cat"});
    // Bob and Cat get no team here and are listed as blue.
    b.SetTeam(m, "Ann", kTeamRed);
    b.Frag(m, "Ann", "Bob", 3);
    b.Frag(m, "Bob", "Ann", 1);
    b.Frag(m, "Cat", "Ann", 2);
    b.Event(m, "Ann", 3);
    b.model.SetPlayerClan(b.Slot(0, "Ann"), static_cast<int32_t>(alpha));
    b.model.SetPlayerClan(b.Slot(0, "Bob"), static_cast<int32_t>(bravo));
    // Binary mode keeps the line ends of the database as WriteDatabase made them.
    std::ofstream(dir_ / "player.dat", std::ios::binary) << WriteDatabase(b.model, DatabaseOptions{});
  }

  // Empty when the command fails, which is how the tests below recognise a refusal.
  std::optional<std::string> RunCli(const std::vector<std::string>& args) { return testing::RunCliOn(dir_, args); }

  testing::TempDir temp_;
  const std::filesystem::path dir_ = temp_.path();
};

TEST_F(TeamCommandsTest, TeamsPrintsTheGridThenBothTeams) {
  const auto out = RunCli({"teams", "--game", "1", "--map", "1"});
  ASSERT_TRUE(out);
  // Blue has Bob's 1 and Cat's 2 kills, red has Ann's 3, so the total is 6.
  EXPECT_THAT(*out, StartsWith("\tBlue Team\tRed Team\tTotal\nKills\t3\t3\t6\n"));
  EXPECT_THAT(*out, HasSubstr("\nFlag Captures\t0\t15\t15\n"));
  EXPECT_THAT(*out, HasSubstr("\nBlue Team:\tBob\tCat\nRed Team:\tAnn\n"));

  // Game and map are given by name this time, and "cat" hides Cat whatever the case.
  const auto hidden = RunCli({"teams", "--game", "Friday", "--map", "ctf1", "--hide", "cat"});
  ASSERT_TRUE(hidden);
  EXPECT_THAT(*hidden, HasSubstr("\nBlue Team:\tBob\nRed Team:\tAnn\n"));

  const auto graph = RunCli({"teams", "--game", "1", "--map", "1", "--graph"});
  ASSERT_TRUE(graph);
  EXPECT_THAT(*graph, StartsWith("Point\tBlue\tRed\n"));
}

TEST_F(TeamCommandsTest, TeamsRefusesAllGamesWithAllMaps) { EXPECT_FALSE(RunCli({"teams"})); }

TEST_F(TeamCommandsTest, ClanScoresPrintsTheSummaryOrOneMatch) {
  const auto summary = RunCli({"clan-scores", "--clan", "Alpha"});
  ASSERT_TRUE(summary);
  // Ann leads Bob by 3 kills to 1, and her captures add 15: 2 + 15 = 17, with the sign turned for
  // Bravo.
  EXPECT_EQ(*summary, "\tWins\tLosses\tPoint-Balance\nAlpha\t1\t0\t17\nBravo\t0\t1\t-17\nAlpha\tAnn\n");

  const auto match = RunCli({"clan-scores", "--clan", "0", "--match", "ctf1"});
  ASSERT_TRUE(match);
  // Cat's 2 frags on Ann are left out, so the kills total 4 here against 6 in the team grid.
  EXPECT_THAT(*match, StartsWith("\tAlpha\tBravo\tTotals\nKills\t3\t1\t4\n"));
  EXPECT_THAT(*match, HasSubstr("\nAlpha won by 17 points!\tAnn\nBravo lost by 17 points!\tBob\n"
                                "Players without or third Clan\tCat\n"));
  EXPECT_FALSE(RunCli({"clan-scores", "--clan", "Nobody"}));
}

}  // namespace
}  // namespace kordex
