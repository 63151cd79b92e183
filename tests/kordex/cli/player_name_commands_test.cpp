// kordex-cli merge-players, aliases, hide and unhide on a small data directory.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/kordex/cli/cli_run.h"
#include "tests/kordex/support/log_builder.h"

namespace kordex {
namespace {

using testing::RunCli;
using testing::RunCliOn;

// Drives the command line program through merges, alias rules and hidden names, checking exit
// code, output and the files left in a temporary directory. The constructor writes a two-level log
// and adds it as game Friday, so every test starts from the same four players. The commands share
// state through player.dat and aliases.txt in that directory, so within a test the order of the
// runs matters.
class PlayerNameCommands : public ::testing::Test {
 protected:
  PlayerNameCommands() {
    log_ = testing::LogBuilder()
               .Level("dm1")
               .Frag("Blade", "blade2")
               .Frag("Zed", "blade2")
               .Frag("blade2", "Zed")
               .Level("dm2")
               .Frag("Zed", "Blade")
               .Frag("Bot7", "Zed")
               .WriteTo(dir_, "friday.log");
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and a
    // constructor cannot do that.
    EXPECT_EQ(RunCli(dir_, {"add-log", log_, "--game", "Friday"}).code, 0);
  }
  // Must stay declared before dir_, which is initialised from its path.
  testing::TempDir temp_;
  const std::string dir_ = temp_.path();
  std::string log_;
};

TEST_F(PlayerNameCommands, MergePlayersSaysWhatItDroppedAndRefusesBadNames) {
  // BLADE finds Blade because names match without regard to case. blade2 appears in dm1 alone,
  // where Blade plays too and one frag joins them, hence 1, 1 and 1 in the message.
  const testing::CliRun merged = RunCli(dir_, {"merge-players", "blade2", "BLADE"});
  ASSERT_EQ(merged.code, 0) << merged.err;
  EXPECT_EQ(merged.out, "Merged blade2 into Blade: 1 levels, 1 played together, 1 frags between them dropped.\n");
  EXPECT_EQ(RunCliOn(dir_, {"players"}), "Player\tClan\nBlade\tNo Clan\nZed\tNo Clan\nBot7\tNo Clan\n");
  EXPECT_TRUE(std::filesystem::exists(dir_ + "player.bak"));

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c : {Case{{"merge-players", "Zed", "zed"}, "A player cannot be merged into himself!\n"},
                        Case{{"merge-players", "Nobody", "Zed"}, "There is no player named Nobody!\n"},
                        Case{{"merge-players", "Zed", "Nobody"}, "There is no player named Nobody!\n"}}) {
    // Taken anew for each case, so a refused merge is shown to leave the database byte for byte as
    // it was.
    const std::string before = testing::FileText(dir_ + "player.dat");
    const testing::CliRun refused = RunCli(dir_, c.args);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, c.message);
    EXPECT_EQ(testing::FileText(dir_ + "player.dat"), before);
  }
}

// A merge writes its alias rule (unless --no-alias), so the merged name does not come back
// with the next log; a name the rule cannot hold as it is gets no rule, and says so.
TEST_F(PlayerNameCommands, AMergeWritesItsAliasSoTheNextLogFollowsIt) {
  const testing::CliRun merged = RunCli(dir_, {"merge-players", "blade2", "Blade"});
  ASSERT_EQ(merged.code, 0) << merged.err;
  const std::string aliases = dir_ + "aliases.txt";
  EXPECT_EQ(testing::FileText(aliases), "blade2 = Blade\n");
  EXPECT_NE(
      merged.err.find("Wrote \"blade2 = Blade\" into " + aliases + ": later logs give blade2's levels to Blade.\n"),
      std::string::npos)
      << merged.err;
  // The same log names blade2 again, yet the list keeps three players because the rule sends his
  // levels to Blade.
  ASSERT_EQ(RunCli(dir_, {"add-log", log_, "--game", "Saturday", "--again"}).code, 0);
  EXPECT_EQ(RunCliOn(dir_, {"players"}), "Player\tClan\nBlade\tNo Clan\nZed\tNo Clan\nBot7\tNo Clan\n");

  ASSERT_EQ(RunCli(dir_, {"merge-players", "Bot7", "Zed", "--no-alias"}).code, 0);
  EXPECT_EQ(testing::FileText(aliases), "blade2 = Blade\n");
  ASSERT_EQ(RunCli(dir_, {"add-log", log_, "--game", "Sunday", "--again"}).code, 0);
  // Without a rule for Bot7, the Sunday log brings him back as a player of his own.
  EXPECT_NE(RunCliOn(dir_, {"players"}).value_or("").find("Bot7"), std::string::npos);
}

TEST_F(PlayerNameCommands, HideByNameOrPatternKeepsPlayersOutOfTheTables) {
  ASSERT_EQ(RunCli(dir_, {"hide", "bot*", "Zed"}).code, 0);
  EXPECT_EQ(testing::FileText(dir_ + "aliases.txt"), "hide: bot*\nhide: Zed\n");
  const std::string header = RunCliOn(dir_, {"table"}).value_or("").substr(0, 40);
  EXPECT_EQ(header.substr(0, header.find('\n')), "\tBlade\tblade2");
  EXPECT_EQ(RunCliOn(dir_, {"aliases"}), "Line\tAlias\tPlayer\nLine\tHidden\n1\tbot*\n2\tZed\n");

  // Partial success: Zed has a line of his own and loses it, while Bot7 is covered by the pattern
  // bot*, which stays, so the exit code is 1.
  const testing::CliRun stays = RunCli(dir_, {"unhide", "Zed", "Bot7"});
  EXPECT_EQ(stays.code, 1);
  EXPECT_EQ(stays.err, "Bot7 stays hidden by line 1 (hide: bot*).\n");
  EXPECT_EQ(testing::FileText(dir_ + "aliases.txt"), "hide: bot*\n");

  std::ofstream(dir_ + "aliases.txt", std::ios::app) << "x = x\n";
  const testing::CliRun faulty = RunCli(dir_, {"aliases"});
  EXPECT_EQ(faulty.code, 1);
  EXPECT_EQ(faulty.err, "aliases.txt, line 2: \"x = x\" maps a name onto itself\n");
}

// A fault of aliases.txt is said once per run: by the start-up, or by the command that reads
// the file for a log's names.
TEST_F(PlayerNameCommands, AFaultOfTheAliasFileIsSaidOnce) {
  testing::PutFile(dir_ + "aliases.txt", "x = x\n");
  const std::string fault = "aliases.txt, line 1: \"x = x\" maps a name onto itself";
  const std::string notRead = fault + "\nThe log was not read.\n";
  const struct {
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {{"add-log", log_, "--game", "Again", "--again"}, 1, notRead},
      {{"follow", log_, "--game", "Live", "--once"}, 1, notRead},
      {{"aliases"}, 1, fault + "\n"},
      {{"hide", "Zed"}, 1, fault + "\n"},
      {{"info"}, 0, fault + "\n"},
  };
  // Comparing the whole error text catches a fault said twice, which a search would miss. The
  // faulty file stays in place throughout, and info still succeeds despite it.
  for (const auto& c : cases) {
    const testing::CliRun run = RunCli(dir_, c.args);
    EXPECT_EQ(run.code, c.code) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
  }
}

}  // namespace
}  // namespace kordex
