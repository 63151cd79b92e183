/*
 * Checks above all that a log which cannot be added leaves the statistics as they were. The tests
 * build small logs with LogBuilder, read them through Add, or through AddLogFile where the path
 * itself matters, and compare the model with a copy taken beforehand. The fixture's dialogs
 * gathers the messages and its observer the progress and cancel checks; both live on through a
 * test, so one that reads several logs has to clear them or allow for the earlier ones.
 */
#include "kordex/analysis/add_log.h"

#include <gtest/gtest.h>

#include "kordex/analysis/added_logs.h"
#include "kordex/analysis/level_digest.h"
#include "tests/kordex/analysis/analysis_fixture.h"

namespace kordex::testing {
namespace {

using AddLog = AnalysisTest;

TEST_F(AddLog, TheProgramsOwnFilesAreRefusedAsLogs) {
  LogBuilder log;
  log.Level("dm1").Frag("A", "B").Line("an unrecognised line");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  const std::string logoutBefore = Logout();
  std::ofstream(Dir() + "player.dat") << "V.90BETA\r\n";
  const StatisticsModel before = model;
  AddLogContext context{model, patterns, options, dialogs, observer, Dir(), Dir() + "player.dat"};
  // The last path is the first file spelt with "./", so comparing the path texts alone would let
  // it through.
  for (const std::string& own : {Dir() + "logout.log", Dir() + "player.dat", Dir() + "./logout.log"}) {
    dialogs.messages.clear();
    EXPECT_EQ(AddLogFile(context, own, "game"), AddLogOutcome::Refused) << own;
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("it cannot be added"), std::string::npos) << dialogs.messages[0];
  }
  EXPECT_EQ(model, before);
  EXPECT_EQ(Logout(), logoutBefore);
}

TEST_F(AddLog, AFailedWriteOfLogoutNamesTheFileAndTheCause) {
  // /dev/full can be opened, but a write to it fails with "No space left on device", so the error
  // comes while writing and not at opening.
  std::filesystem::create_symlink("/dev/full", Dir() + "logout.log");
  const StatisticsModel before = model;
  LogBuilder log;
  log.Level("dm1").Frag("A", "B").Line("an unrecognised line");
  EXPECT_EQ(Add(log), AddLogOutcome::Abandoned);
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Something went wrong: 61 Disk full\r" + Dir() +
                                                       "logout.log: No space left on device"});
  EXPECT_EQ(model, before);
}

TEST_F(AddLog, AVanishedLogIsFileNotFound) {
  AddLogContext context{model, patterns, options, dialogs, observer, Dir(), Dir() + "player.dat"};
  EXPECT_EQ(AddLogFile(context, Dir() + "gone.log", "game"), AddLogOutcome::Refused);
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"File not found: " + Dir() + "gone.log"});
}

TEST_F(AddLog, AFullRosterAbandonsTheLogAndRestoresTheModel) {
  model.SetArrays(100, 3);
  ASSERT_EQ(Add(LogBuilder().Level("dm1").Frag("A", "B")), AddLogOutcome::Analysed);
  const StatisticsModel before = model;

  LogBuilder crowded;
  // A and B hold two of the three places and C takes the last in dm2; D in dm3 is a fourth player.
  // By then dm2 has been read, so its frags and C have to be taken back too.
  crowded.Level("dm2").Frag("A", "C").Frag("B", "A").Level("dm3").Frag("A", "D");
  EXPECT_EQ(Add(crowded), AddLogOutcome::Abandoned);
  EXPECT_EQ(
      dialogs.messages,
      std::vector<std::string>{"Only 3 Players allowed. Create a new database or raise Max. Player in View/Options !"});
  EXPECT_EQ(model, before);
  EXPECT_FALSE(observer.last.Visible);
  // One for each Add so far: the abandoned log reports its end as well.
  EXPECT_EQ(observer.finished, 2);

  // The program keeps running: the next log is read as usual.
  EXPECT_EQ(Add(LogBuilder().Level("dm4").Frag("B", "C")), AddLogOutcome::Analysed);
  EXPECT_EQ(model.GameCount(), 2);
}

TEST_F(AddLog, AnErrorWhileReadingShowsTheGeneralMessageAndRestoresTheModel) {
  ASSERT_EQ(Add(LogBuilder().Level("dm1").Frag("A", "B")), AddLogOutcome::Analysed);
  const StatisticsModel before = model;
  struct Case {
    LogBuilder log;
    std::string message;
  };
  // Both logs put a good frag before the faulty line, so there is something to undo when the error
  // strikes.
  LogBuilder flagFirst;
  flagFirst.Level("dm3").Frag("A", "B").Line(Glyphs("got") + " the flag");
  LogBuilder secondTextFirst;
  secondTextFirst.Level("dm4").Frag("A", "B").Line("A's arc rifle: A was split by B");
  const Case cases[] = {
      {flagFirst, "Something went wrong: 5 Invalid procedure call or argument"},
      {secondTextFirst, "Something went wrong: 5 Invalid procedure call or argument"},
  };
  for (const Case& c : cases) {
    dialogs.messages.clear();
    EXPECT_EQ(Add(c.log), AddLogOutcome::Abandoned) << c.message;
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(model, before) << c.message;
    EXPECT_FALSE(observer.last.Visible);
  }
}

TEST_F(AddLog, ACancelAbandonsTheLogAndRestoresTheModel) {
  ASSERT_EQ(Add(LogBuilder().Level("dm1").Frag("A", "B")), AddLogOutcome::Analysed);
  const StatisticsModel before = model;
  // Counted afresh, whatever the first Add used up, so that cancelAfter refers to this log.
  observer.cancelChecks = 0;
  observer.cancelAfter = 1;  // the second level boundary
  LogBuilder log;
  log.Level("dm2").Frag("C", "D").Level("dm3").Frag("C", "D");
  EXPECT_EQ(Add(log), AddLogOutcome::Abandoned);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(model, before);
  EXPECT_EQ(observer.accepted, std::vector<int>{1});  // only the first game's level
}

// The digests kept on disk (the list of added logs, the SQL rows' levels) are what earlier
// versions wrote for the same log, so a log added then is still known and no row is rewritten.
TEST_F(AnalysisTest, StoredDigestsKeepTheirValues) {
  const std::string log = std::string(KORDEX_SOURCE_DATA) + "/../samples/2026-12-19-ctf.log";
  EXPECT_EQ(LogDigest(log), "41652-1453bcd5af29436a");
  AddLogContext context{model, patterns, options, dialogs, observer, Dir(), Dir() + "player.dat"};
  ASSERT_EQ(AddLogFile(context, log, "g"), AddLogOutcome::Analysed);
  // These come from the model, so a change in how the log is read can shift them just as a change
  // of the hash would.
  EXPECT_EQ(LevelDigest(model, 1), "d4403d0939ab3f46");
  EXPECT_EQ(LevelDigest(model, 2), "ac599e4505dbf8bd");
}

}  // namespace
}  // namespace kordex::testing
