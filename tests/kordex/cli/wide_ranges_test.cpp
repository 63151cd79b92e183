// Whole-program test: values past the old 16-bit ceilings (a level of 33,005 events, a frag
// cell of 33,000, a rating of 166,015) are added, saved, loaded back and shown by every view.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/kordex/cli/cli_run.h"
#include "tests/kordex/support/log_builder.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex {
namespace {

using testing::FileText;
using testing::LogBuilder;

class WideRangesTest : public ::testing::Test {
 protected:
  testing::CliRun Cli(const std::vector<std::string>& args) const { return testing::RunCli(dir_, args); }

  // Standard output of a command that must succeed.
  std::string Out(const std::vector<std::string>& args) const {
    const testing::CliRun run = Cli(args);
    EXPECT_EQ(run.code, 0) << args[0] << ": " << run.err;
    return run.out;
  }

  testing::TempDir temp_;
  const std::string dir_ = temp_.path();
};

TEST_F(WideRangesTest, ValuesPastSixteenBitsAreAddedSavedLoadedAndShown) {
  // Bob frags Ann 33,000 times: every frag of a victim at the floor of 1000 moves 5 points.
  LogBuilder marathon;
  marathon.Level("marathon");
  for (int i = 0; i < 33000; ++i) marathon.FragPlain("Ann", "Bob");
  marathon.FragPlain("Cy", "Bob").FragPlain("Cy", "Bob").FragPlain("Cy", "Bob").FragPlain("Cy", "Ann").Suicide("Cy");
  ASSERT_EQ(Cli({"add-log", marathon.WriteTo(dir_, "marathon.log"), "--game", "Marathon"}).code, 0);
  // The next game starts Bob's slot from his rating past 32,767.
  const std::string rematch = LogBuilder().Level("rematch").FragPlain("Cy", "Bob").WriteTo(dir_, "rematch.log");
  ASSERT_EQ(Cli({"add-log", rematch, "--game", "Rematch"}).code, 0);

  const std::string saved = FileText(dir_ + "player.dat");
  EXPECT_NE(saved.find("\r\n33005\r\n0\r\n0\r\n"), std::string::npos) << "the event count of the marathon";
  EXPECT_NE(saved.find("\r\n166020\r\n"), std::string::npos) << "Bob's last skill";

  EXPECT_EQ(Out({"info"}),
            "Games:\t2\nMaps:\t2\nPlayers:\t3\nTotal Frags:\t33004\nTotal CTF:\t0\nTotal Points:\t33004\n");
  const std::string table = Out({"table", "--game", "1", "--map", "1"});
  EXPECT_EQ(table.substr(0, table.find("\nBob")), "\tAnn\tBob\tCy\nAnn\t0\t33000\t0");
  EXPECT_NE(table.find("\nSkill\t1005\t166015\t1000\n"), std::string::npos) << table;
  struct View {
    std::vector<std::string> args;
    std::string shows;
  } views[] = {
      {{"table", "--game", "0", "--map", "0"}, "\nKills\t1\t33004\t0\n"},
      {{"ranking", "--column", "Skill"}, "166020"},
      {{"ranking", "--column", "Kills", "--graph"}, "33003"},
      {{"league"}, "Bob"},
      {{"pvp", "--left", "Ann", "--right", "Bob"}, "33000"},
      {{"history", "--player", "Bob", "--row", "2"}, "marathon\t100.000\n"},
      {{"graph", "--column", "Skill", "--game", "1", "--map", "1"}, "166015"},
      {{"graph", "--column", "Kills", "--game", "0", "--map", "0"}, "33004"},
      {{"teams", "--game", "1", "--map", "0"}, "33003"},
      {{"export-table", "--game", "1", "--map", "1"}, "zresults.xls"},
  };
  for (const View& v : views) EXPECT_NE(Out(v.args).find(v.shows), std::string::npos) << v.args[0] << " " << v.args[1];
  EXPECT_NE(FileText(dir_ + "zresults.xls").find("33000"), std::string::npos);
  ASSERT_EQ(Cli({"export-html", "--ranking", "Skill", "--maps"}).code, 0);
  EXPECT_NE(FileText(dir_ + "HTML/ranking.htm").find("166020"), std::string::npos);

  // Limits past 32,767 are saved; everything else loads back and saves byte for byte the same.
  ASSERT_EQ(Cli({"options", "--max-maps", "2147483647", "--max-players", "40000"}).code, 0);
  std::string expected = saved;
  const std::string oldLimits = "\r\n1000000\r\n100000\r\n";
  expected.replace(expected.find(oldLimits), oldLimits.size(), "\r\n2147483647\r\n40000\r\n");
  const std::string reloaded = FileText(dir_ + "player.dat");
  EXPECT_TRUE(reloaded == expected)
      << "first difference at byte "
      << std::mismatch(reloaded.begin(), reloaded.end(), expected.begin(), expected.end()).first - reloaded.begin();
  EXPECT_EQ(Out({"info"}).substr(0, 9), "Games:\t2\n");
}

}  // namespace
}  // namespace kordex
