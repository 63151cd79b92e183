// Whole-program tests: the built kordex-cli on small logs in a fresh data directory.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kordex/views/options_view.h"
#include "tests/kordex/cli/cli_run.h"
#include "tests/kordex/support/log_builder.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex {
namespace {

using testing::FileText;
using testing::RunProgram;
using Outcome = testing::CliRun;

// Runs the built kordex-cli as a user would and checks its exit code, its two output streams and
// the bytes of the database it leaves. Each test has a fresh data directory with one log in it,
// and most first add that log as the game Friday, then run further commands on the result. State
// passes between runs only through files, so the order of the runs within a test matters. In these
// tests a refused action ends with 1 and a wrong command line with 2.
class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    // The victim is named first, the killer second. Level dm1 has four kills and a suicide, e1m1
    // has one kill, and lonely has nobody but Ann, so it is not kept as a map. The line that fits
    // no pattern must not disturb the rest.
    log_ = testing::LogBuilder()
               .Level("dm1")
               .Frag("Ann", "Bob")
               .Frag("Bob", "Ann")
               .FragPlain("Bob", "Ann")
               .Suicide("Ann")
               .FragPlain("Bob", "Cy")
               .Line("a line no pattern knows")
               .Level("e1m1")
               .FragPlain("Ann", "Bob")
               .Level("lonely")
               .Suicide("Ann")
               .WriteTo(dir_, "friday.log");
  }

  // kordex-cli with the data directory of the test, then the given arguments.
  Outcome Cli(const std::vector<std::string>& args) const { return testing::RunCli(dir_, args); }

  std::string Database() const { return FileText(dir_ + "player.dat"); }

  testing::TempDir temp_;
  // Initialised from temp_, so it has to stay declared after it.
  const std::string dir_ = temp_.path();
  std::string log_;
};

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory needs more address space
TEST_F(CliTest, RunningOutOfMemoryIsSaidAndLeavesTheDatabase) {
  ASSERT_EQ(Cli({"add-log", log_, "--game", "Friday"}).code, 0);
  const std::string before = Database();
  // A log larger than the address space the command may use.
  const std::string huge = dir_ + "huge.log";
  // The file must exist before resize_file can stretch it. Its 2147483648 bytes are more than
  // twice the 1000000000 bytes of address space granted below, so neither reading nor mapping the
  // whole log can succeed.
  std::ofstream(huge).close();
  std::filesystem::resize_file(huge, 1ULL << 31);  // sparse: it takes no room on the disk
  // The limit has to be set on the command alone and not on the test, hence prlimit as the program
  // started. Its path is absolute because posix_spawn does not search PATH.
  const Outcome run = RunProgram({"/usr/bin/prlimit", "--as=1000000000", testing::CliPath(), "--data-dir", dir_,
                                  "add-log", huge, "--game", "Saturday"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "Not enough memory to run add-log: the database was not changed.\n");
  EXPECT_EQ(Database(), before);
}
#endif

TEST_F(CliTest, AddLogThenInfoGamesMapsAndTable) {
  const Outcome added = Cli({"add-log", log_, "--game", "Friday"});
  EXPECT_EQ(added.code, 0);
  EXPECT_EQ(added.err, "");  // the first run makes the database, which says nothing
  // Looked for in the raw bytes, so the CRLF line ends of the saved file are part of what is
  // checked.
  EXPECT_NE(Database().find("\"Friday\"\r\n2\r\n1\r\n2\r\n"), std::string::npos);

  const Outcome info = Cli({"info"});
  EXPECT_EQ(info.code, 0);
  EXPECT_EQ(info.err, "");
  // Frags are kills less suicides: dm1 gives 4 - 1 = 3 and e1m1 gives 1, together 4. Had the level
  // lonely been kept, its suicide would lower the sum and Maps would be 3.
  EXPECT_EQ(info.out, "Games:\t1\nMaps:\t2\nPlayers:\t3\nTotal Frags:\t4\nTotal CTF:\t0\nTotal Points:\t4\n");

  // Index 0 stands for all games or all maps, so real ones count from 1.
  EXPECT_EQ(Cli({"games"}).out, "0\tAll Games\n1\tFriday\n");
  EXPECT_EQ(Cli({"maps", "--game", "Friday"}).out, "0\tAll Maps\n1\tdm1\n2\te1m1\n");

  const Outcome level = Cli({"table", "--game", "1", "--map", "dm1"});
  EXPECT_EQ(level.code, 0);
  // A row is the victim and a column the killer: the 2 in row Bob under Ann are her two kills of
  // him. Columns add up to Kills and rows to Deaths, 2 + 1 = 3 for Bob. Ann's suicide is left out
  // of her Deaths and taken from her Frags, 2 - 1 = 1. Efficiency is expected as 0.000 for all
  // three, each of whom has 1 frag, even for Ann with 2 kills against 1 death.
  EXPECT_EQ(level.out,
            "\tAnn\tBob\tCy\n"
            "Ann\t0\t1\t0\n"
            "Bob\t2\t0\t1\n"
            "Cy\t0\t0\t0\n"
            "Kills\t2\t1\t1\n"
            "Deaths\t1\t3\t0\n"
            "Efficiency\t0.000\t0.000\t0.000\n"
            "Skill\t1010\t1000\t1005\n"
            "Suicides\t1\t0\t0\n"
            "Frags\t1\t1\t1\n");

  // Without a game or a map both maps are summed: Bob's kill of Ann in dm1 and the one in e1m1
  // make the 2 in row Ann. The comparison stops at the end of the Kills line.
  const Outcome totals = Cli({"table"});
  EXPECT_EQ(totals.out.substr(0, totals.out.find('\n', totals.out.find("Kills"))),
            "\tAnn\tBob\tCy\nAnn\t0\t2\t0\nBob\t2\t0\t1\nCy\t0\t0\t0\nKills\t2\t2\t1");

  // Hiding Cy, given here in lower case, takes away both the row and the column.
  const Outcome hidden = Cli({"table", "--title", "dm1", "--hide", "cy"});
  EXPECT_EQ(hidden.code, 0);
  EXPECT_EQ(hidden.out.substr(0, hidden.out.find("Kills")), "\tAnn\tBob\nAnn\t0\t1\nBob\t2\t0\n");
}

TEST_F(CliTest, RefusedActionsExitNonZeroAndSaveNothing) {
  ASSERT_EQ(Cli({"add-log", log_, "--game", "Friday"}).code, 0);
  const std::string saved = Database();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"add-log", dir_ + "missing.log", "--game", "Saturday"}, "File not found: " + dir_ + "missing.log\n"},
      {{"add-log", log_, "--game", ""}, "You have to specify a name for this game!\n"},
      {{"options", "--max-maps", "1"},
       "Max maps must be between 3 and 2147483647 and max players between 3 and 2147483647:\nthe database holds 2 "
       "maps, "
       "1 games and 3 players.\nThe current limits are kept.\n"},
  };
  // The database is compared after each refusal, so a case that saved something is caught at once
  // and not blamed on a later one.
  for (const Case& c : cases) {
    const Outcome run = Cli(c.args);
    EXPECT_EQ(run.code, 1) << c.args[0];
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Database(), saved);
  }
}

// A FIFO, a device or a directory where kordex reads a file is refused at once, naming it,
// instead of waiting for a writer or reading without end; the database stays as it was.
TEST_F(CliTest, NoRegularFileWhereAFileIsReadIsRefusedWithoutWaiting) {
  ASSERT_EQ(Cli({"add-log", log_, "--game", "Friday"}).code, 0);
  const std::string saved = Database();
  const std::string fifo = dir_ + "fifo", folder = dir_ + "folder";
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here.
  // RunProgram waits for the child without a time limit, so a command that opened it that way
  // would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"add-log", fifo, "--game", "G"}, fifo + " is not a regular file\n"},
      {{"add-log", folder, "--game", "G"}, folder + " is not a regular file\n"},
      {{"add-log", "/dev/zero", "--game", "G"}, "/dev/zero is not a regular file\n"},
      {{"follow", fifo, "--game", "G", "--once"}, fifo + " is not a regular file\n"},
      {{"follow", "/dev/zero", "--game", "G"}, "/dev/zero is not a regular file\n"},
      {{"sql-sync", "--url-file", fifo}, "kordex-cli: sql-sync: " + fifo + " is not a regular file\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = Cli(c.args);
    EXPECT_EQ(run.code, 1) << c.args[1];
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Database(), saved);
  }

  // The data directory's own files: the database and aliases.txt.
  const struct {
    std::string own;
    std::vector<std::string> args;
  } own[] = {{"player.dat", {"info"}},
             {"player.dat", {"new-clan", "QQ"}},
             {"aliases.txt", {"aliases"}},
             {"aliases.txt", {"add-log", log_, "--game", "G"}}};
  for (const auto& c : own) {
    // A new directory for each case, since the FIFO takes the very name of the file that kordex
    // would read there.
    const testing::TempDir other;
    const std::string path = other.path() + c.own;
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const Outcome run = testing::RunCli(other.path(), c.args);
    EXPECT_EQ(run.code, 1) << c.own << " " << c.args[0];
    // Only part of the message is compared, so the command may say more around it.
    EXPECT_NE(run.err.find(path + " is not a regular file"), std::string::npos) << run.err;
  }
}

TEST_F(CliTest, OptionsAreAppliedAndSaved) {
  ASSERT_EQ(Cli({"add-log", log_, "--game", "Friday"}).code, 0);
  const Outcome applied = Cli({"options", "--subtract-suicides", "off", "--min-points", "5", "--column-width", "800"});
  EXPECT_EQ(applied.code, 0);
  EXPECT_EQ(applied.err, "");
  // The start of the saved file, with the given 5 and 800 as quoted texts among plain numbers. The
  // two large numbers are the limits on maps and players, which the later runs change.
  const std::string header = "\"V.90BETA\"\r\n1000000\r\n100000\r\n2\r\n1\r\n\"5\"\r\n0\r\n\"800\"\r\n";
  EXPECT_EQ(Database().substr(0, header.size()), header);
  const Outcome table = Cli({"table", "--game", "1", "--map", "1"});
  EXPECT_NE(table.out.find("\nFrags\t2\t1\t1\n"), std::string::npos) << table.out;  // Ann's suicide no longer counts

  // With --no the question is answered in the negative. Declining is no failure here, so the code
  // is 0; the question and the answer appear on standard error and the old limit stays.
  const Outcome declined = Cli({"--no", "options", "--max-maps", "300"});
  EXPECT_EQ(declined.code, 0);
  EXPECT_EQ(declined.err, testing::CliLines(LimitsQuestion()) + "\nNo\n");
  // The quoted version takes 10 characters and its CRLF 2, so the limit on maps starts at offset
  // 12; "1000000" with its CRLF is 9 long. The two new limits below, "300" and "64" with their
  // line ends, also fill exactly 9.
  EXPECT_EQ(Database().substr(12, 9), "1000000\r\n");

  const Outcome accepted = Cli({"options", "--max-maps", "300", "--max-players", "64"});
  EXPECT_EQ(accepted.code, 0);
  EXPECT_EQ(Database().substr(12, 9), "300\r\n64\r\n");
  // The first 17 characters are the lines for games and maps: new limits must leave the data in
  // place.
  EXPECT_EQ(Cli({"info"}).out.substr(0, 17), "Games:\t1\nMaps:\t2\n");
}

TEST_F(CliTest, WrongCommandLinesExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"nosuch"}, "kordex-cli: unknown command nosuch (see kordex-cli --help)\n"},
      {{"table", "--game", "9"}, "kordex-cli: no game \"9\"\n"},
      {{"table", "--title", "dm1", "--game", "1"},
       "kordex-cli: --title shows the scores by maps; it goes without --game and --map\n"},
      {{"add-log", "--game", "x"}, "kordex-cli: add-log takes 1 operand(s); see kordex-cli add-log --help\n"},
      {{"info", "--bogus"}, "kordex-cli: unknown option --bogus\n"},
      {{"options", "--subtract-suicides", "maybe"}, "kordex-cli: --subtract-suicides takes on or off\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Cli(c.args);
    EXPECT_EQ(run.code, 2) << c.args[0];
    // The start-up may have said there is no database yet; the complaint comes last.
    ASSERT_GE(run.err.size(), c.err.size());
    // Compares the tail only. The size check above keeps the subtraction from wrapping round,
    // which would make substr throw.
    EXPECT_EQ(run.err.substr(run.err.size() - c.err.size()), c.err);
  }
}

TEST_F(CliTest, HelpExplainsEveryCommand) {
  // Started without a data directory, since the general help must not depend on one.
  const Outcome help = RunProgram({testing::CliPath(), "--help"});
  EXPECT_EQ(help.code, 0);
  // Pieces of the syntax are looked for one by one, so the wording around them may change without
  // breaking the test.
  for (const char* word : {"--program-dir DIR", "--data-dir DIR", "--database FILE", "add-log LOG --game NAME",
                           "options [--max-maps N]", "info", "games", "maps [--game G]", "table [--game G]"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  const Outcome command = Cli({"add-log", "--help"});
  EXPECT_EQ(command.code, 0);
  EXPECT_NE(command.out.find("--patch-ctf"), std::string::npos);
}

TEST_F(CliTest, DatabaseOptionAndUnreadableDatabase) {
  std::filesystem::create_directory(dir_ + "league");
  const std::string league = dir_ + "league/league.dat";
  ASSERT_EQ(Cli({"--database", league, "add-log", log_, "--game", "Friday"}).code, 0);
  EXPECT_TRUE(std::filesystem::exists(league));
  // The database option replaces the usual place; nothing may be written to player.dat beside it.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "player.dat"));

  // The command line says what it does with an unreadable database, never what the window does.
  const std::string reason = "The database " + league + " could not be read: 13 Type mismatch (line 2)\n";
  const struct {
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {{"info"}, 1, reason},
      {{"new-clan", "OX"},
       1,
       reason + "kordex-cli: new-clan would replace the damaged database " + league +
           "; mend it, or give --start-empty to set it aside and start a new database\n"},
  };
  for (const auto& c : cases) {
    std::ofstream(league, std::ios::binary) << "\"V.90BETA\"\r\nabc\r\n";
    std::vector<std::string> args = {"--database", league};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = Cli(args);
    EXPECT_EQ(run.code, c.code) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
    EXPECT_EQ(run.out, "") << c.args[0];
  }
}

// A data directory that is not there yet (a new machine) is made by a command that writes, and
// named in the refusal of one that only reads.
TEST_F(CliTest, AMissingDataDirectoryIsMadeByACommandThatWrites) {
  // Neither home nor stats exists, so the command that writes has to make both levels.
  const std::string stats = dir_ + "home/stats";
  const struct {
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {{"--data-dir", stats, "info"},
       2,
       "kordex-cli: data directory " + stats + " does not exist; a command that writes, such as add-log, makes it\n"},
      {{"--database", stats + "/week.dat", "games"},
       2,
       "kordex-cli: data directory " + stats + "/ does not exist; a command that writes, such as add-log, makes it\n"},
      {{"--data-dir", stats, "add-log", log_, "--game", "Friday"},
       0,
       "The data directory " + stats + " did not exist and was made.\n"},
      {{"--data-dir", stats, "info"}, 0, ""},
  };
  // The order of the cases counts: the first two need the directory to be missing, add-log then
  // makes it, and the last shows that the same info command now succeeds without a word.
  for (const auto& c : cases) {
    std::vector<std::string> args = {testing::CliPath()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = testing::RunProgram(args);
    EXPECT_EQ(run.code, c.code) << c.args[2];
    EXPECT_EQ(run.err, c.err) << c.args[2];
  }
  EXPECT_TRUE(std::filesystem::exists(stats + "/player.dat"));
}

// --data-dir and --database never make the database replace a file of the program's own.
TEST_F(CliTest, TheDatabaseIsNotSavedOverTheProgramsOwnFiles) {
  // The test directory serves as the program directory below, so a supplied file is put there
  // first.
  std::filesystem::copy_file(KORDEX_SOURCE_DATA "/zwisch.dat", dir_ + "zwisch.dat");
  // The bare name is resolved against the data directory, as the message shows. It is refused for
  // the name alone: no Kordex.ini exists there before the run, and none may exist after it.
  const Outcome run = Cli({"--program-dir", dir_, "--database", "Kordex.ini", "add-log", log_, "--game", "Friday"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "The database cannot be saved as " + dir_ +
                         "Kordex.ini: that file belongs to Kordex itself. Choose another name.\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "Kordex.ini"));
}

// A damaged database is never saved over, and neither is its backup.
TEST_F(CliTest, ADamagedDatabaseIsKeptUntilStartEmptySetsItAside) {
  const std::string other = testing::LogBuilder().Level("dm7").Frag("Dee", "Eve").WriteTo(dir_, "saturday.log");
  ASSERT_EQ(Cli({"add-log", log_, "--game", "Friday"}).code, 0);
  // The log is already held by Friday, so --again is needed to add it a second time.
  ASSERT_EQ(Cli({"add-log", log_, "--game", "Thursday", "--again"}).code, 0);
  ASSERT_EQ(Cli({"new-clan", "OX"}).code, 0);
  // Read after the last good save; these bytes must survive every refusal below and the fresh
  // start too.
  const std::string backup = FileText(dir_ + "player.bak");
  const std::string whole = Database();
  // Cut in its clan section, it is damage too, not a database of the older layout.
  std::string cut = whole;
  // Each pass drops the last line. Searching from size - 2 skips the final newline, so
  // "a\r\nb\r\n" is cut after the first newline and leaves "a\r\n".
  for (int line = 0; line < 2; ++line) cut.resize(cut.rfind('\n', cut.size() - 2) + 1);
  std::string damaged = whole;
  // Turns the first line that reads 2 into x, a letter where a number belongs. Old and new text
  // are both 5 characters long, so nothing else moves.
  damaged.replace(damaged.find("\r\n2\r\n"), 5, "\r\nx\r\n");

  // The damaged content comes last on purpose: it is what player.dat still holds when
  // --start-empty sets it aside further down.
  for (const std::string& content : {cut, damaged}) {
    testing::PutFile(dir_ + "player.dat", content);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"add-log", other, "--game", "Saturday"},
                                                 {"add-log", log_, "--game", "Again", "--again"},
                                                 {"new-clan", "OX"},
                                                 {"info"},
                                                 {"players"}}) {
      const Outcome refused = Cli(args);
      EXPECT_EQ(refused.code, 1) << args[0];
      EXPECT_NE(refused.err.find("could not be read"), std::string::npos) << refused.err;
      // A database cut short must not be taken for one of an older layout.
      EXPECT_EQ(refused.err.find("old version"), std::string::npos) << refused.err;
      EXPECT_EQ(Database(), content);
      EXPECT_EQ(FileText(dir_ + "player.bak"), backup);
    }
  }
  EXPECT_NE(Cli({"add-log", other, "--game", "Saturday"}).err.find("give --start-empty"), std::string::npos);

  const Outcome fresh = Cli({"--start-empty", "add-log", other, "--game", "Saturday"});
  ASSERT_EQ(fresh.code, 0) << fresh.err;
  std::vector<std::string> aside;
  // The name ends in a part the test cannot foretell, so the file is found by its prefix. Exactly
  // one is expected, which also makes aside[0] valid below.
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    if (entry.path().filename().string().starts_with("player.dat.damaged-")) aside.push_back(entry.path().string());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(FileText(aside[0]), damaged);
  EXPECT_NE(fresh.err.find("The damaged database was kept as " + aside[0] + "."), std::string::npos) << fresh.err;
  EXPECT_EQ(FileText(dir_ + "player.bak"), backup);
  // The new database begins empty: Friday and Thursday are gone from it and Saturday is game 1.
  EXPECT_EQ(testing::RunCliOn(dir_, {"games"}), "0\tAll Games\n1\tSaturday\n");
}

TEST_F(CliTest, InstalledCopyFindsItsFilesAndWorksReadOnly) {
  // The installed layout: bin/kordex-cli beside share/kordex with the supplied files.
  namespace fs = std::filesystem;
  const std::string prefix = dir_ + "usr/";
  fs::create_directories(prefix + "bin");
  fs::create_directories(prefix + "share");
  fs::copy_file(std::string(KORDEX_BIN_DIR) + "/kordex-cli", prefix + "bin/kordex-cli");
  fs::copy(std::string(KORDEX_BIN_DIR) + "/../share/kordex", prefix + "share/kordex", fs::copy_options::recursive);
  // The copied tree may hold a settings file or a database from earlier use; either would spoil
  // the picture of a new installation. Removing a file that is not there is no error.
  fs::remove(prefix + "share/kordex/Kordex.ini");
  fs::remove(prefix + "share/kordex/player.dat");
  // Sets read and search rights only, so a user other than root cannot create a file in the
  // directory.
  fs::permissions(prefix + "share/kordex", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  ::setenv("XDG_CONFIG_HOME", (dir_ + "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (dir_ + "data").c_str(), 1);
  // No --data-dir is given: the program has to choose the place itself. RunProgram hands on this
  // process's environment, which is how the two XDG variables reach it.
  const Outcome added = RunProgram({prefix + "bin/kordex-cli", "add-log", log_, "--game", "Friday"});
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_DATA_HOME");
  // Gives the write permission back, without which an ordinary user could not delete the
  // directory's entries afterwards.
  fs::permissions(prefix + "share/kordex", fs::perms::owner_all, fs::perm_options::add);

  EXPECT_EQ(added.code, 0);
  EXPECT_EQ(added.err, "");  // the pattern table was found
  // A directory its user cannot write sends the data to the user's own folder; for root
  // every directory is writable, so the database stays beside the supplied files.
  const std::string database = ::geteuid() == 0 ? prefix + "share/kordex/player.dat" : dir_ + "data/kordex/player.dat";
  EXPECT_NE(FileText(database).find("\"Friday\"\r\n2\r\n1\r\n2\r\n"), std::string::npos) << database;
}

}  // namespace
}  // namespace kordex
