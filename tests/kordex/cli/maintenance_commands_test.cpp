// kordex-cli's corrections of the database: deletions and renames, and a log added twice.

#include <filesystem>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/kordex/cli/cli_run.h"
#include "tests/kordex/support/log_builder.h"

namespace kordex {
namespace {

using testing::RunCli;
using testing::RunCliOn;

// Checks that deleting, renaming and re-adding through kordex-cli leave a consistent database and
// say what was done. The fixture writes two logs into one directory and keeps a second directory
// for a reference database, so that a test can reach the same state by two routes and compare the
// results. Every command is a process of its own, and later steps in a test build on what earlier
// ones saved. Refusals are checked together with the unchanged bytes of player.dat where the
// database must stay as it was.
class MaintenanceCommands : public ::testing::Test {
 protected:
  MaintenanceCommands() {
    // In a frag the victim comes first. Cy appears only in this log and Dee only in the next one,
    // which the tests on the list of players depend on.
    friday_ = testing::LogBuilder()
                  .Level("dm1")
                  .Frag("Ann", "Bob")
                  .Frag("Bob", "Cy")
                  .Suicide("Cy")
                  .Level("e1m1")
                  .Frag("Cy", "Ann")
                  .Frag("Ann", "Cy")
                  .WriteTo(dir_, "friday.log");
    saturday_ = testing::LogBuilder()
                    .Level("dm2")
                    .Frag("Bob", "Ann")
                    .Frag("Dee", "Bob")
                    .Frag("Bob", "Dee")
                    .WriteTo(dir_, "saturday.log");
  }
  // Takes the directory last, so the same command can easily be sent to either database.
  testing::CliRun Cli(const std::vector<std::string>& args, const std::string& dir) { return RunCli(dir, args); }

  // Both must stay declared before the two paths, which are initialised from them.
  testing::TempDir temp_, other_;
  const std::string dir_ = temp_.path();
  const std::string otherDir_ = other_.path();
  std::string friday_, saturday_;
};

// After the deletions the totals are those of a database built from the log that remains.
TEST_F(MaintenanceCommands, DeletionsLeaveTheTotalsOfWhatRemains) {
  ASSERT_EQ(Cli({"add-log", friday_, "--game", "Friday"}, dir_).code, 0);
  ASSERT_EQ(Cli({"add-log", saturday_, "--game", "Saturday"}, dir_).code, 0);
  ASSERT_EQ(Cli({"add-log", saturday_, "--game", "Saturday"}, otherDir_).code, 0);

  const testing::CliRun refused = Cli({"delete-game", "Friday"}, dir_);
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "Game Friday holds 2 maps: give --with-maps to delete them with it.\n");
  // Map 1 is deleted twice: once dm1 is gone, e1m1 moves up from index 2 to index 1.
  for (const char* title : {"dm1", "e1m1"}) {
    const testing::CliRun deleted = Cli({"delete-map", "--game", "Friday", "--map", "1"}, dir_);
    EXPECT_EQ(deleted.code, 0) << deleted.err;
    EXPECT_EQ(deleted.err, "Map 1 '" + std::string(title) + "' of game Friday is deleted!\n");
  }
  // With its maps gone the game needs no --with-maps any more.
  EXPECT_EQ(Cli({"delete-game", "Friday"}, dir_).err, "Game Friday has been deleted!\n");
  // The roster keeps its players (Cy played only on Friday); the totals are Saturday's.
  const auto totals = [](const std::string& dir) {
    const std::string info = RunCliOn(dir, {"info"}).value_or("");
    // Cut from the frags on, because the line for players differs: four are known here and three
    // in the reference database.
    return info.substr(info.find("Total Frags:"));
  };
  EXPECT_EQ(totals(dir_), totals(otherDir_));
  EXPECT_EQ(totals(dir_), "Total Frags:\t3\nTotal CTF:\t0\nTotal Points:\t3\n");

  // One player out of one map: the totals follow too.
  EXPECT_EQ(Cli({"delete-player", "Dee", "--game", "1", "--map", "1"}, dir_).err,
            "Player Dee has been deleted from map 1 'dm2' of game Saturday!\n");
  EXPECT_EQ(totals(dir_), "Total Frags:\t1\nTotal CTF:\t0\nTotal Points:\t1\n");
}

TEST_F(MaintenanceCommands, RenamesAndPlayerDeletionWithTheWindowsMessages) {
  ASSERT_EQ(Cli({"add-log", friday_, "--game", "Friday"}, dir_).code, 0);
  ASSERT_EQ(Cli({"add-log", saturday_, "--game", "Saturday"}, dir_).code, 0);
  // Names are compared without regard to case, and the message gives the existing spelling.
  const testing::CliRun taken = Cli({"rename-game", "2", "friday"}, dir_);
  EXPECT_EQ(taken.code, 1);
  EXPECT_EQ(taken.err, "There is already a game named Friday!\n");
  EXPECT_EQ(Cli({"rename-game", "Saturday", "Sunday"}, dir_).code, 0);
  EXPECT_EQ(Cli({"rename-map", "--game", "Sunday", "--map", "1", "Hollow Keep"}, dir_).code, 0);
  EXPECT_EQ(RunCliOn(dir_, {"maps", "--game", "Sunday"}), "0\tAll Maps\n1\tHollow Keep\n");
  // Index 0 is the entry for all games or all maps, which has no name of its own to change.
  EXPECT_EQ(Cli({"rename-map", "--game", "0", "--map", "0", "x"}, dir_).err,
            "You cannot rename 'All ...'!\nChoose a Game and a Map!\n");

  // Here declining the question ends with 1, and Cy is still there for the next run to delete.
  const testing::CliRun no = RunCli(dir_, {"--no", "delete-player", "Cy"});
  EXPECT_EQ(no.code, 1);
  EXPECT_EQ(Cli({"delete-player", "Cy"}, dir_).code, 0);
  // Cy's frags were all on Friday, but the deletion without a game or a map takes the player off
  // the list as well.
  EXPECT_EQ(RunCliOn(dir_, {"players"}), "Player\tClan\nAnn\tNo Clan\nBob\tNo Clan\nDee\tNo Clan\n");
  EXPECT_EQ(Cli({"delete-player", "Nobody"}, dir_).err, "There is no player named Nobody!\n");
}

TEST_F(MaintenanceCommands, ALogAlreadyAddedIsRefusedUnlessAgain) {
  ASSERT_EQ(Cli({"add-log", friday_, "--game", "Friday"}, dir_).code, 0);
  const std::string database = testing::FileText(dir_ + "player.dat");
  // The log itself is recognised: giving it to a game of another name does not get it in.
  const testing::CliRun twice = Cli({"add-log", friday_, "--game", "Friday2"}, dir_);
  EXPECT_EQ(twice.code, 1);
  // Only the text before " on " is compared, then the closing advice; what stands between them is
  // left open.
  EXPECT_EQ(twice.err.substr(0, twice.err.find(" on ")), friday_ + " was already added as game Friday");
  EXPECT_NE(twice.err.find("; give --again to add it once more.\n"), std::string::npos) << twice.err;
  EXPECT_EQ(testing::FileText(dir_ + "player.dat"), database);
  EXPECT_EQ(Cli({"add-log", friday_, "--game", "Friday2", "--again"}, dir_).code, 0);

  // A game deleted no longer holds the log.
  ASSERT_EQ(Cli({"add-log", saturday_, "--game", "Saturday"}, dir_).code, 0);
  // Deleting the game must also forget its log, or the next add-log would be refused without
  // --again.
  ASSERT_EQ(Cli({"delete-game", "Saturday", "--with-maps"}, dir_).code, 0);
  EXPECT_EQ(Cli({"add-log", saturday_, "--game", "Saturday"}, dir_).code, 0);
}

// Temporary files that saves killed in their course left in the data directory are removed
// by the next command that saves, which names them once; one that only reads leaves them.
TEST_F(MaintenanceCommands, TheNextWriterRemovesWhatKilledSavesLeft) {
  ASSERT_EQ(Cli({"add-log", friday_, "--game", "Friday"}, dir_).code, 0);
  const std::vector<std::string> leftovers = {".aliases.txt-Qq1Qq1", ".follow.state-Zz9Zz9", ".player.dat-AbC123",
                                              ".player.dat.logs-XyZ789"};
  for (const std::string& name : leftovers) std::ofstream(dir_ + name) << "partial";
  // Has the same kind of ending as the leftovers but not the name of a file that kordex saves, so
  // it must survive the clean-up.
  std::ofstream(dir_ + ".notes-AbC123") << "the user's";
  EXPECT_EQ(Cli({"info"}, dir_).err, "");
  const testing::CliRun writer = Cli({"new-clan", "OX"}, dir_);
  EXPECT_EQ(writer.code, 0);
  // The names are expected in sorted order, whatever order the directory yields them in; '-' sorts
  // before '.', which puts the player.dat file ahead of the logs file.
  EXPECT_EQ(writer.err, "Removed the temporary files that saves cut short left in " + dir_ +
                            ": .aliases.txt-Qq1Qq1, .follow.state-Zz9Zz9, .player.dat-AbC123, "
                            ".player.dat.logs-XyZ789.\n");
  for (const std::string& name : leftovers) EXPECT_FALSE(std::filesystem::exists(dir_ + name)) << name;
  EXPECT_TRUE(std::filesystem::exists(dir_ + ".notes-AbC123"));
  // The second writer finds nothing left to remove and so says nothing.
  EXPECT_EQ(Cli({"new-clan", "RZ"}, dir_).err, "");
}

// A game deleted with its maps, or its maps from one on, leaves the database that deleting
// them one at a time leaves; what was deleted is named. (From the last on: a map deleted
// before others changes their replayed skills, which "All Data" sums.)
TEST_F(MaintenanceCommands, BulkDeletionsEqualDeletionsOneAtATime) {
  const std::string sunday = testing::LogBuilder()
                                 .Level("dm3")
                                 .Frag("Ann", "Dee")
                                 .Frag("Dee", "Ann")
                                 .Level("dm4")
                                 .Frag("Cy", "Bob")
                                 .Level("dm5")
                                 .Frag("Bob", "Cy")
                                 .Frag("Ann", "Bob")
                                 .WriteTo(dir_, "sunday.log");
  struct Case {
    std::vector<std::string> bulk;
    // Listed from the last map backwards, so the indices of the maps still to be deleted do not
    // shift either.
    std::vector<std::vector<std::string>> oneByOne;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{"delete-game", "Sunday", "--with-maps"},
       {{"delete-map", "--game", "Sunday", "--map", "3"},
        {"delete-map", "--game", "Sunday", "--map", "2"},
        {"delete-map", "--game", "Sunday", "--map", "1"},
        {"delete-game", "Sunday"}},
       "Game Sunday has been deleted with its 3 maps!\n"},
      {{"delete-levels", "--game", "Sunday", "--from", "2"},
       {{"delete-map", "--game", "Sunday", "--map", "3"}, {"delete-map", "--game", "Sunday", "--map", "2"}},
       "Maps 2 to 3 of game Sunday have been deleted!\n"},
      {{"delete-levels", "--game", "3", "--from", "3"},
       {{"delete-map", "--game", "Sunday", "--map", "3"}},
       "Map 3 'dm5' of game Sunday is deleted!\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> databases;
    // Both databases are built anew for each case, with player.dat.logs removed as well, so that
    // nothing of the case before remains.
    for (const std::string& dir : {dir_, otherDir_}) {
      std::filesystem::remove(dir + "player.dat");
      std::filesystem::remove(dir + "player.dat.logs");
      for (const auto& [log, game] :
           {std::pair{friday_, "Friday"}, std::pair{saturday_, "Saturday"}, std::pair{sunday, "Sunday"}})
        ASSERT_EQ(Cli({"add-log", log, "--game", game}, dir).code, 0);
    }
    const testing::CliRun bulk = Cli(c.bulk, dir_);
    EXPECT_EQ(bulk.code, 0) << bulk.err;
    EXPECT_EQ(bulk.err, c.said);
    for (const auto& step : c.oneByOne) ASSERT_EQ(Cli(step, otherDir_).code, 0) << step[0];
    // The files are compared byte for byte, which covers all that player.dat stores and not just
    // the totals that info prints.
    EXPECT_EQ(testing::FileText(dir_ + "player.dat"), testing::FileText(otherDir_ + "player.dat")) << c.bulk[0];
  }
}

// Game names address one game: a second one of a name is refused; map titles may repeat, and
// a title that two maps have is refused in favour of their indices.
TEST_F(MaintenanceCommands, NamesThatAddressMoreThanOneThingAreRefused) {
  ASSERT_EQ(Cli({"add-log", friday_, "--game", "Friday"}, dir_).code, 0);
  // Gives both maps the title dm1. Unlike a second game of one name, this is allowed, and it sets
  // up the ambiguous case below.
  ASSERT_EQ(Cli({"rename-map", "--game", "Friday", "--map", "2", "dm1"}, dir_).code, 0);
  const std::string database = testing::FileText(dir_ + "player.dat");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  // The codes tell two kinds of refusal apart: 2 when an argument cannot be resolved, such as a
  // title held by two maps or an "x" for a number, and 1 when it is understood but cannot be
  // carried out, such as map 3 of a game with two.
  const std::vector<Case> cases = {
      {{"add-log", saturday_, "--game", "friday"}, 1, "There is already a game named Friday!\n"},
      {{"follow", saturday_, "--game", "Friday", "--once"}, 1, "There is already a game named Friday!\n"},
      {{"delete-map", "--game", "Friday", "--map", "dm1"},
       2,
       "kordex-cli: map \"dm1\" is ambiguous (1, 2): give the index of the one you mean\n"},
      {{"delete-levels", "--game", "Friday", "--from", "3"}, 1, "Game Friday has no map 3!\n"},
      {{"delete-levels", "--game", "Friday", "--from", "x"},
       2,
       "kordex-cli: --from needs the number of a map, not \"x\"\n"},
      {{"delete-levels", "--game", "0", "--from", "1"},
       1,
       "You can't delete from here! Choose a Game and a Map!\nDo not choose 'All ...'.\n"},
  };
  for (const Case& c : cases) {
    const testing::CliRun run = Cli(c.args, dir_);
    EXPECT_EQ(run.code, c.code) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
    EXPECT_EQ(testing::FileText(dir_ + "player.dat"), database) << c.args[0];
  }
  // Kept for the end, since it changes the database: the index picks one of the two maps where the
  // title could not.
  EXPECT_EQ(Cli({"delete-map", "--game", "Friday", "--map", "2"}, dir_).code, 0);
}

// kordex-cli sends the user to its own option, not to a window.
TEST_F(MaintenanceCommands, AFullRosterNamesTheOptionThatRaisesIt) {
  // Friday's log has three players, Ann, Bob and Cy, one more than the limit set here before any
  // log is added.
  ASSERT_EQ(Cli({"options", "--max-players", "2"}, dir_).code, 0);
  const std::string full =
      "Only 2 Players allowed. Create a new database or raise it with kordex-cli options --max-players N!\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"add-log", friday_, "--game", "Friday"},
        std::vector<std::string>{"follow", friday_, "--game", "Friday", "--once"}}) {
    const testing::CliRun run = Cli(args, dir_);
    EXPECT_EQ(run.code, 1) << args[0];
    // Only the end of the output is compared, since other messages may come first. Taking the
    // smaller size keeps the offset at 0 when the output is shorter than the expected text; a
    // plain subtraction would wrap round and make substr throw.
    EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), full.size())), full) << args[0];
  }
}

}  // namespace
}  // namespace kordex
