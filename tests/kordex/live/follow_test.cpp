#include "kordex/live/log_follower.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "kordex/store/kordex_error.h"
#include "tests/kordex/live/follow_fixture.h"

namespace kordex::testing {
namespace {

class Follow : public ::testing::Test {
 protected:
  struct Result {
    std::string database;
    std::string logout;
  };

  // add-log of each text as a game of its own into a fresh data directory, then one save.
  Result AddLogs(const std::vector<std::pair<std::string, std::string>>& games, const std::string& aliases = "") {
    const TempDir dir;
    StartDatabase(dir.path());
    if (!aliases.empty()) PutFile(dir.path() + kAliasFile, aliases);
    DataDirRun run(dir.path());
    LogProgressObserver ignored;
    AddLogContext context{run.model, patterns, {}, run.dialogs, ignored, dir.path(), dir.path() + "player.dat"};
    for (const auto& [text, game] : games) {
      PutFile(dir.path() + "whole.log", text);
      EXPECT_EQ(AddLogFile(context, dir.path() + "whole.log", game), AddLogOutcome::Analysed);
    }
    EXPECT_TRUE(run.Save());
    // Result holds file contents, not paths, so it stays usable once this call's folder has gone
    // out of scope.
    return Of(dir.path());
  }
  // An empty database, saved and loaded again as every later run finds it (the first save
  // of a new database leaves the title of "All Data" empty; every load gives it back).
  static void StartDatabase(const std::string& dir) { ASSERT_TRUE(DataDirRun(dir).Save()); }
  static Result Of(const std::string& dir) { return {FileText(dir + "player.dat"), FileText(dir + "logout.log")}; }

  FollowOptions Options(bool newGamePerFile = false) const { return {LogPath(), "G", newGamePerFile, {}}; }
  std::string LogPath() const { return logs.path() + "server.log"; }
  void Append(std::string_view text) const {
    std::ofstream(LogPath(), std::ios::binary | std::ios::app)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  // Puts text in the log's place as a new file dated 2026-12-19.
  void Replace(const std::string& text) const {
    const std::string next = logs.path() + "next.log";
    PutFile(next, text);
    SetDate(next);
    std::filesystem::rename(next, LogPath());
  }
  static void SetDate(const std::string& path) {
    std::tm noon{};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 11;
    noon.tm_mday = 19;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const timespec when[2] = {{std::mktime(&noon), 0}, {std::mktime(&noon), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, 0), 0);
  }
  std::unique_ptr<FollowerRun> Restart(std::unique_ptr<FollowerRun>& run, bool newGamePerFile = false) {
    run.reset();
    run = std::make_unique<FollowerRun>(data.path(), patterns, Options(newGamePerFile));
    EXPECT_TRUE(run->follower.Start());
    return std::move(run);
  }

  // Each FollowerRun is given this table by reference; as a fixture member it outlives the runs
  // made inside a test.
  PatternTable patterns = LoadDeathString(std::string(KORDEX_SOURCE_DATA) + "/");
  TempDir logs;
  TempDir data;
  void SetUp() override { StartDatabase(data.path()); }
};

// However the log grows (pieces that end mid-line, mid-separator, inside a title) and
// wherever the follower dies (between pieces, before or after the database of a level is
// written), following it to the end and then finishing gives what add-log of the whole log
// gives, byte for byte.
TEST_F(Follow, AnyGrowthAndAnyKillGiveWhatAddLogOfTheWholeLogGives) {
  const std::string text = MixedLog().Text();
  const Result expected = AddLogs({{text, "G"}});
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // SetUp prepares the directory only once per test, so each seed clears it, or the database and
    // follower state of the seed before would carry over.
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directory(data.path());
    StartDatabase(data.path());
    // The log has to exist before Start, which refuses a missing file.
    PutFile(LogPath(), "");
    std::mt19937 random(seed);
    std::unique_ptr<FollowerRun> run;
    run = Restart(run);
    // True while a kill is set in the hooks but has not struck yet.
    bool armed = false;
    for (size_t written = 0; written < text.size();) {
      // Pieces are 1 to 60 bytes long, or 1 to 400 for seeds divisible by 3, so some runs get many
      // cuts inside a line and others take in several lines at once.
      const size_t piece = std::min<size_t>(text.size() - written, 1 + random() % (seed % 3 == 0 ? 400 : 60));
      Append(std::string_view(text).substr(written, piece));
      written += piece;
      try {
        ASSERT_TRUE(run->follower.Poll());
      } catch (const Killed&) {
        // The new run has fresh hooks, with saves back at 0 and no kill set, so armed is cleared
        // with it.
        run = Restart(run);
        armed = false;
      }
      if (random() % 7 == 0 && !armed) {
        switch (random() % 3) {
          case 0: run = Restart(run); break;
          // The hooks compare with the current count, so the very next save is the one that dies.
          // Here nothing of that save reaches the disk, and the level has to be read again.
          case 1: run->hooks.killBeforeSave = run->hooks.saves, armed = true; break;
          // Here the database already holds the level but the state is not committed, so the next
          // run must not add it a second time.
          default: run->hooks.killAfterSave = run->hooks.saves, armed = true; break;
        }
      }
    }
    // A kill still armed would throw from the save in Finish, outside the try block; a restart
    // disarms it. Even seeds restart in any case, so Finish also has to work from the saved state
    // alone.
    if (armed || seed % 2 == 0) run = Restart(run);
    ASSERT_TRUE(run->follower.Finish());
    const Result got = Of(data.path());
    EXPECT_EQ(got.database, expected.database);
    EXPECT_EQ(got.logout, expected.logout);
    // Keeps a match between two nearly empty results from passing; MixedLog starts five levels.
    EXPECT_GT(run->follower.Saved().levels, 3);
  }
}

TEST_F(Follow, ALevelIsSavedWhenTheSeparatorAfterItArrivesAndNotBefore) {
  LogBuilder first;
  first.Level("dm1").Frag("A", "B").Frag("B", "A");
  PutFile(LogPath(), first.Text());
  std::unique_ptr<FollowerRun> run;
  run = Restart(run);
  const std::string empty = FileText(data.path() + "player.dat");
  ASSERT_TRUE(run->follower.Poll());
  EXPECT_EQ(FileText(data.path() + "player.dat"), empty);
  EXPECT_EQ(run->follower.Saved().levels, 0);

  // The separator alone does not end the level yet: its title decides what happens.
  Append(LogBuilder().Level("dm2").Text().substr(0, 40));
  ASSERT_TRUE(run->follower.Poll());
  EXPECT_EQ(FileText(data.path() + "player.dat"), empty);

  Append(LogBuilder().Level("dm2").Text().substr(40));
  ASSERT_TRUE(run->follower.Poll());
  // A second load from disk shows what was saved, whatever the follower's own model holds.
  DataDirRun saved(data.path());
  EXPECT_EQ(saved.model.GameCount(), 1);
  EXPECT_EQ(saved.model.GameMaps(0, 1), 1);
  EXPECT_EQ(saved.model.MapName(saved.model.GameMaps(1, 1)), "dm1");
  EXPECT_EQ(run->follower.Saved().levels, 1);
  EXPECT_EQ(run->follower.Saved().lastTitle, "dm1");
  // The committed offset stops where the separator of dm2 begins, so a later run reads dm2 from
  // its very start.
  EXPECT_EQ(run->follower.Saved().offset, first.Text().size());
}

// Levels that end in one read before a level that is rejected (one player) are saved at once,
// whatever part of the log that read holds, and the rest of the log reads on as add-log does.
TEST_F(Follow, LevelsEndedBeforeARejectedLevelAreSavedAtOnce) {
  LogBuilder log;
  log.Level("dm1").Frag("A", "B").Frag("B", "A").Level("dm2").Frag("A", "B").Level("solo").Suicide("D");
  log.Level("dm3").Frag("B", "A");
  const Result expected = AddLogs({{log.Text(), "G"}});
  const size_t rejected = log.Text().find("solo") - 40;  // inside the separator before "solo"
  for (const size_t first : {log.Text().size(), rejected}) {
    SCOPED_TRACE("first read " + std::to_string(first));
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directory(data.path());
    StartDatabase(data.path());
    PutFile(LogPath(), log.Text().substr(0, first));
    std::unique_ptr<FollowerRun> run;
    run = Restart(run);
    ASSERT_TRUE(run->follower.Poll());
    Append(std::string_view(log.Text()).substr(first));
    run = Restart(run);  // the second read goes on from the saved position
    ASSERT_TRUE(run->follower.Poll());
    EXPECT_EQ(run->follower.Saved().levels, 2);
    EXPECT_EQ(run->follower.Saved().lastTitle, "dm2");
    EXPECT_EQ(DataDirRun(data.path()).model.GameMaps(0, 1), 2);
    ASSERT_TRUE(run->follower.Finish());
    EXPECT_EQ(Of(data.path()).database, expected.database);
    EXPECT_EQ(Of(data.path()).logout, expected.logout);
  }
}

TEST_F(Follow, AReplacedLogIsFinishedAndTheNewFileGoesIntoAGameOfItsOwn) {
  LogBuilder second;
  second.Line("new server start")
      .Level("ctf1")
      .Frag("C", "D")
      .Frag("D", "C")
      .Level("ctf2")
      .Frag("D", "C")
      .Frag("E", "C");
  const std::string first = MixedLog().Text();
  const Result expected = AddLogs({{first, "G"}, {second.Text(), "2026-12-19"}});

  PutFile(LogPath(), first);
  std::unique_ptr<FollowerRun> run;
  run = Restart(run, true);
  ASSERT_TRUE(run->follower.Poll());
  Replace(second.Text().substr(0, 50));
  ASSERT_TRUE(run->follower.Poll());
  Append(second.Text().substr(50));
  run = Restart(run, true);
  ASSERT_TRUE(run->follower.Finish());
  const Result got = Of(data.path());
  EXPECT_EQ(got.database, expected.database);
  EXPECT_EQ(got.logout, expected.logout);
}

// A log cut back and written anew (longer than before or shorter) is read from its start
// into the same game; the level running when it was cut ends there.
TEST_F(Follow, ATruncatedLogIsReadFromItsStartIntoTheSameGame) {
  LogBuilder second;
  second.Level("ctf1").Frag("C", "D").Frag("D", "C");
  for (int i = 0; i < 200; ++i) second.Frag("C", "E");
  for (const bool longer : {true, false}) {
    SCOPED_TRACE(longer ? "longer" : "shorter");
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directory(data.path());
    StartDatabase(data.path());
    // The added line of 30000 characters makes the old file larger than the new one.
    const std::string first = longer ? MixedLog().Text() : MixedLog().Text() + std::string(30000, 'x') + "\r\n";
    // A separator right at the start of the new file: the old file's last level ends there,
    // as it would in the two files joined.
    const Result expected = AddLogs({{first + second.Text(), "G"}});
    PutFile(LogPath(), first);
    std::unique_ptr<FollowerRun> run;
    run = Restart(run);
    ASSERT_TRUE(run->follower.Poll());
    // Confirms the sizes suit the case. When longer is true the new file is at least as large as
    // the old, so a shrunken size cannot give the cut away.
    ASSERT_NE(std::filesystem::file_size(LogPath()) > second.Text().size(), longer);
    PutFile(LogPath(), second.Text());
    // No Poll comes between the rewrite and this call, so Finish itself has to notice the cut.
    ASSERT_TRUE(run->follower.Finish());
    EXPECT_EQ(FileText(data.path() + "player.dat"), expected.database);
  }
}

// Lines that grow without their end (ten megabytes of zero bytes, as /dev/zero copied into
// the log writes; a title longer than the limit) are cut at the line limit: the follower never
// holds more than that of what it has not read, and finishing gives what add-log of the whole
// log gives, logout.log with the cut lines marked.
TEST_F(Follow, EndlessLinesAreCutAndNeverHeldWhole) {
  constexpr size_t kLimit = LogAnalysis::kLineLimit;
  LogBuilder first, second, third;
  first.Level("dm1").Frag("A", "B").Frag("B", "A");
  second.Frag("A", "B").Line(std::string(kLimit, 'x')).Level("dm2").Frag("B", "A").Frag("A", "B");
  third.Frag("C", "D").Frag("D", "C");
  const std::string text = first.Text() + std::string(10 * kLimit, '\0') + "\r\n" + second.Text() +
                           std::string(SeparatorLine()) + "\r\n\r\n" + std::string(2 * kLimit, 't') + "\r\n" +
                           third.Text();
  const Result expected = AddLogs({{text, "G"}});
  const std::string cut = " [cut: the line goes on past 1048576 bytes]\r\r\n";
  EXPECT_NE(expected.logout.find(std::string(kLimit, '\0') + cut), std::string::npos);
  EXPECT_NE(expected.logout.find(std::string(kLimit, 'x') + "\r\r\n"), std::string::npos);

  PutFile(LogPath(), "");
  std::unique_ptr<FollowerRun> run;
  run = Restart(run);
  // Pieces of a megabyte and a half, and one that ends between the CR and the LF of the long line.
  const size_t crlf = first.Text().size() + 10 * kLimit + 1;
  for (size_t written = 0; written < text.size();) {
    const size_t piece =
        std::min(text.size() - written, written < crlf ? std::min(crlf - written, kLimit * 3 / 2) : kLimit * 3 / 2);
    Append(std::string_view(text).substr(written, piece));
    written += piece;
    ASSERT_TRUE(run->follower.Poll());
    EXPECT_LE(written - run->follower.Offset(), kLimit + SeparatorLine().size() + 2) << written;
  }
  ASSERT_TRUE(run->follower.Finish());
  const Result got = Of(data.path());
  EXPECT_EQ(got.database, expected.database);
  EXPECT_EQ(got.logout, expected.logout);
}

TEST_F(Follow, TheAliasesOfTheDataDirectoryApplyAsInAddLog) {
  const std::string aliases = "C = A\nhide: F\n";
  const Result expected = AddLogs({{MixedLog().Text(), "G"}}, aliases);
  PutFile(data.path() + kAliasFile, aliases);
  PutFile(LogPath(), MixedLog().Text());
  std::unique_ptr<FollowerRun> run;
  run = Restart(run);
  ASSERT_TRUE(run->follower.Finish());
  EXPECT_EQ(FileText(data.path() + "player.dat"), expected.database);
  // Shows that the aliases change the result at all; otherwise the comparison above would prove
  // nothing.
  EXPECT_NE(expected.database, AddLogs({{MixedLog().Text(), "G"}}).database);
}

TEST_F(Follow, AnotherCommandOnTheSameDataDirectoryStartsANewGame) {
  PutFile(LogPath(), MixedLog().Text());
  std::unique_ptr<FollowerRun> run;
  run = Restart(run);
  ASSERT_TRUE(run->follower.Finish());
  run.reset();
  FollowOptions other = Options();
  other.gameName = "Other";
  // The log is unchanged and already read to its end, so the second game gets its maps only if the
  // saved position is not taken up for another game name.
  FollowerRun second(data.path(), patterns, other);
  ASSERT_TRUE(second.follower.Start());
  ASSERT_TRUE(second.follower.Finish());
  DataDirRun saved(data.path());
  EXPECT_EQ(saved.model.GameCount(), 2);
  EXPECT_EQ(saved.model.GameName(2), "Other");
  EXPECT_EQ(saved.model.GameMaps(0, 2), saved.model.GameMaps(0, 1));
}

TEST_F(Follow, WhatAddLogRefusesIsRefused) {
  PutFile(LogPath(), "");
  const struct {
    std::string log, game, message;
  } cases[] = {
      {logs.path() + "missing.log", "G", "File not found: " + logs.path() + "missing.log"},
      {LogPath(), "", "You have to specify a name for this game!"},
      {data.path() + "logout.log", "G",
       data.path() + "logout.log is kordex's own logout.log, not a log of the game server: it cannot be added."}};
  PutFile(data.path() + "logout.log", "");
  for (const auto& c : cases) {
    FollowerRun run(data.path(), patterns, {c.log, c.game, false, {}});
    EXPECT_FALSE(run.follower.Start());
    EXPECT_EQ(run.run.dialogs.messages.back(), c.message);
  }
  EXPECT_FALSE(std::filesystem::exists(data.path() + kFollowStateFile));
}

TEST(FollowState, IsWrittenAndReadBackAndDamageNamesTheFileItsLineAndTheFault) {
  FollowState state;
  state.log = "/var/log/zen\tserver.log";
  state.gameArgument = "Friday\\night";
  state.newGamePerFile = true;
  state.committed = {
      {2049, 77, 4096, 123456789}, 3, "2026-12-19", 1000, 17, {2, 5}, 4, "Hollow\nKeep", 1797777271, {9, 3, 15, 4}};
  state.pending = state.committed;
  state.pending->offset = 2000;
  const std::string text = FormatFollowState(state);
  EXPECT_EQ(ParseFollowState(text, "follow.state"), state);

  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string damaged = text;
    const size_t at = damaged.find(from);
    return at == std::string::npos ? "" : damaged.replace(at, from.size(), to);
  };
  const struct {
    std::string damaged;
    std::string message;
  } damages[] = {
      {replaced("kordex follow state 1", "kordex follow state 2"), "at line 1: \"kordex follow state 1\" expected"},
      {replaced("argument\t1", "argument\t2"), "at line 3 (argument): 0 or 1 expected"},
      {replaced("offset\t1000", "offset\t10x0"), "at line 7 (offset): not a number"},
      {replaced("carry\t2\t5", "carry\t2"), "at line 9 (carry): 2 values expected"},
      {replaced("\npending\n", "\nextra\n"), "at line 13: \"pending\" expected"},
      {text.substr(0, text.find("pending\n") + 8), "it ends before line 14 (file)"},
      {text + "more\n", "at line 22: nothing may follow the last position"},
  };
  for (const auto& damage : damages) {
    ASSERT_FALSE(damage.damaged.empty()) << damage.message;
    try {
      ParseFollowState(damage.damaged, "/srv/stats/follow.state");
      ADD_FAILURE() << damage.message;
    } catch (const FollowStateError& e) {
      EXPECT_EQ(e.what(), "/srv/stats/follow.state is damaged " + damage.message + ".");
    }
  }
}

}  // namespace
}  // namespace kordex::testing
