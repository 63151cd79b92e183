// kordex-cli follow, status and the one-writer lock, run as the programs they are: killed,
// stopped and started side by side.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "kordex/live/data_dir_lock.h"
#include "tests/kordex/cli/cli_run.h"
#include "tests/kordex/support/log_builder.h"

namespace kordex::testing {
namespace {

using namespace std::chrono_literals;

// A data directory with an empty database saved in it, as a server's usually has one.
void StartDatabase(const std::string& dir) { ASSERT_EQ(RunCli(dir, {"options"}).code, 0); }

std::string Busy(const std::string& dir, long pid) {
  return "The database in " + dir.substr(0, dir.size() - 1) + " is being updated by another kordex (pid " +
         std::to_string(pid) + "); try again later.\n";
}

TEST(FollowCli, AWriterIsRefusedWhileAnotherHoldsTheDataDirectoryAndReadersDoNotWait) {
  const TempDir dir;
  StartDatabase(dir.path());
  const std::string before = FileText(dir.path() + "player.dat");
  LockHolder holder;
  const std::optional<DataDirLock> lock = DataDirLock::TryTake(dir.path(), "test", holder);
  ASSERT_TRUE(lock);
  const std::vector<std::string> writers[] = {
      {"add-log", SampleLog("2026-12-18.log"), "--game", "G"},
      {"follow", SampleLog("2026-12-18.log"), "--game", "G", "--once"},
      {"options", "--min-points", "5"},
      {"new-clan", "OX"},
  };
  for (const auto& args : writers) {
    const CliRun run = RunCli(dir.path(), args);
    EXPECT_EQ(run.code, 1) << args[0];
    EXPECT_EQ(run.err, Busy(dir.path(), ::getpid())) << args[0];
  }
  EXPECT_EQ(FileText(dir.path() + "player.dat"), before);
  EXPECT_EQ(RunCli(dir.path(), {"info"}).code, 0);
  EXPECT_EQ(RunCli(dir.path(), {"export-html", "--maps"}).code, 0);
  const CliRun status = RunCli(dir.path(), {"status"});
  EXPECT_EQ(status.out, "Follower:\tnot running\n");
  EXPECT_EQ(status.err, "No log has been followed in this data directory.\n");
}

// A password in --sql is overwritten in the process's arguments, which the process list shows,
// as soon as it is read; the note about it stays.
TEST(FollowCli, APasswordOnTheCommandLineIsTakenOutOfTheProcessList) {
  const TempDir dir;
  StartDatabase(dir.path());
  const std::string log = dir.path() + "live.log";
  PutFile(log, "");
  const struct {
    std::vector<std::string> sql;
    std::string shown;
  } cases[] = {
      {{"--sql", "postgresql://kordex:s3cret@127.0.0.1:1/stats"},
       "--sql\0postgresql://kordex:xxxxxx@127.0.0.1:1/stats"},
      {{"--sql=host=127.0.0.1 port=1 password='s3 cret'"}, "--sql=host=127.0.0.1 port=1 password=xxxxxxxxx"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"follow", log, "--game", "live", "--poll-ms", "20"};
    args.insert(args.end(), c.sql.begin(), c.sql.end());
    Background follower(dir.path(), args);
    for (int wait = 0; wait < 1000 && follower.Err().find("note: other users") == std::string::npos; ++wait)
      std::this_thread::sleep_for(10ms);
    const std::string shown = FileText("/proc/" + std::to_string(follower.pid()) + "/cmdline");
    EXPECT_EQ(shown.find("cret"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    // It catches SIGTERM once it follows; before, the signal would end it at once.
    for (int wait = 0; wait < 3000 && !CatchesSigterm(follower.pid()); ++wait) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(follower.Stop(SIGTERM), 0);
  }
}

// Two add-log runs started together, ten times on one data directory: each one either adds
// its game or is refused with the message, and the database always loads and holds every
// game reported added, each once.
TEST(FollowCli, TwoAddLogRunsAtOnceNeverLoseAGame) {
  const TempDir dir;
  StartDatabase(dir.path());
  std::string expected = "0\tAll Games\n";
  int games = 0;
  for (int round = 0; round < 10; ++round) {
    const std::string one = "r" + std::to_string(round) + "a", two = "r" + std::to_string(round) + "b";
    // The same two logs every round: --again, as the database holds them from round two on.
    Background first(dir.path(), {"add-log", SampleLog("2026-12-18.log"), "--game", one, "--again"});
    Background second(dir.path(), {"add-log", SampleLog("2026-12-20.log"), "--game", two, "--again"});
    const int codes[] = {first.Wait(), second.Wait()};
    const std::string errs[] = {first.Err(), second.Err()};
    EXPECT_TRUE(codes[0] == 0 || codes[1] == 0);
    for (int i = 0; i < 2; ++i) {
      if (codes[i] == 0) {
        expected += std::to_string(++games) + "\t" + (i == 0 ? one : two) + "\n";
      } else {
        EXPECT_EQ(codes[i], 1);
        EXPECT_NE(errs[i].find("is being updated by another kordex (pid "), std::string::npos) << errs[i];
      }
    }
    // The order of two that both ran is the order they took the lock in.
    const CliRun listed = RunCli(dir.path(), {"games"});
    ASSERT_EQ(listed.code, 0);
    std::string sortedListed = listed.out, sortedExpected = expected;
    std::sort(sortedListed.begin(), sortedListed.end());
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(sortedListed, sortedExpected) << listed.out;
    EXPECT_EQ(listed.err, "");
  }
}

// The log grows while the follower is killed with -9 at random moments and started again;
// the last run is stopped with SIGTERM. Finishing then gives what add-log of the whole log
// gives, database and logout.log alike, also when the site is exported after every save.
TEST(FollowCli, KilledAtRandomMomentsAndStartedAgainItLosesAndRepeatsNothing) {
  const std::string text = FileText(SampleLog("2026-12-19-ctf.log"));
  const std::vector<std::vector<std::string>> exports{{}, {"--export-html", "--ranking", "0", "--maps", "--ctf"}};
  for (const std::vector<std::string>& exported : exports) {
    SCOPED_TRACE(exported.empty() ? "without exports" : "with exports");
    const TempDir logs, followed, whole;
    StartDatabase(followed.path());
    StartDatabase(whole.path());
    const std::string log = logs.path() + "server.log";
    ASSERT_EQ(RunCli(whole.path(), {"add-log", SampleLog("2026-12-19-ctf.log"), "--game", "live"}).code, 0);

    std::mt19937 random(16);
    std::ofstream out(log, std::ios::binary);
    size_t written = 0;
    std::vector<std::string> follow{"follow", log, "--game", "live", "--poll-ms", "20"};
    follow.insert(follow.end(), exported.begin(), exported.end());
    for (int round = 0; round < 8; ++round) {
      Background follower(followed.path(), follow);
      // Pieces of any size, some written while the follower saves a level.
      for (int piece = 0; piece < 6 && written < text.size(); ++piece) {
        const size_t n = std::min<size_t>(text.size() - written, 200 + random() % 2000);
        out.write(text.data() + written, static_cast<std::streamsize>(n)).flush();
        written += n;
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 25));
      }
      if (round < 7) {
        EXPECT_EQ(follower.Stop(SIGKILL), -1);
        continue;
      }
      // It holds the lock before it catches SIGTERM.
      for (int wait = 0; wait < 3000 && !CatchesSigterm(follower.pid()); ++wait) std::this_thread::sleep_for(10ms);
      const std::string status = RunCli(followed.path(), {"status"}).out;
      EXPECT_NE(status.find("Follower:\trunning (pid " + std::to_string(follower.pid()) + ")\n"), std::string::npos)
          << status;
      EXPECT_EQ(follower.Stop(SIGTERM), 0);
      // The follower says where it starts and stops, each level it adds and the temporary
      // files of a save killed before it that it removed, the export each time it is done, and
      // nothing else is said.
      std::istringstream lines(follower.Err());
      for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line == "Done!" || line.rfind("Following " + log + " into game live from byte ", 0) == 0 ||
                    line.rfind("Added level ", 0) == 0 ||
                    line.rfind("Stopped following " + log + " at byte ", 0) == 0 ||
                    line.rfind("Removed the temporary files that saves cut short left in ", 0) == 0)
            << line;
    }
    out.write(text.data() + written, static_cast<std::streamsize>(text.size() - written)).flush();
    std::vector<std::string> once = follow;
    once.resize(4);
    once.push_back("--once");
    const CliRun last = RunCli(followed.path(), once);
    EXPECT_EQ(last.code, 0) << last.err;
    EXPECT_EQ(FileText(followed.path() + "player.dat"), FileText(whole.path() + "player.dat"));
    EXPECT_EQ(FileText(followed.path() + "logout.log"), FileText(whole.path() + "logout.log"));

    const std::string info = RunCli(whole.path(), {"info"}).out;
    const size_t maps = info.find("Maps:\t") + 6;
    const CliRun status = RunCli(followed.path(), {"status"});
    EXPECT_EQ(status.out.substr(0, status.out.find("Last level:")),
              "Log:\t" + log + "\nGame:\t1\tlive\nOffset:\t" + std::to_string(text.size()) + "\nLevels added:\t" +
                  info.substr(maps, info.find('\n', maps) + 1 - maps));
    EXPECT_NE(status.out.find("\nFollower:\tnot running\n"), std::string::npos);
  }
}

// A follower killed as soon as it has made logout.log, before it has added a level: the next
// start ends as add-log would, with no line of a second reset of that file.
// A service's journal gets a line where the follower starts, one for each level it adds and
// one where it stops.
TEST(FollowCli, SaysWhereItStartsEachLevelItAddsAndWhereItStops) {
  const TempDir dir;
  StartDatabase(dir.path());
  const std::string log = SampleLog("2026-12-19-ctf.log");
  const CliRun run = RunCli(dir.path(), {"follow", log, "--game", "live", "--once"});
  EXPECT_EQ(run.code, 0);
  const std::string followed = std::filesystem::path(log).lexically_normal().string();
  EXPECT_EQ(run.err, "Following " + followed +
                         " into game live from byte 0.\n"
                         "Added level 1 'ctf Twin Bastions' of game live: 8 players, 868 points.\n"
                         "Added level 2 'ctf Sunken Yard' of game live: 10 players, 1045 points.\n"
                         "Stopped following " +
                         followed + " at byte 41652: 2 levels added.\n");
}

TEST(FollowCli, KilledAsItMakesLogoutTheNextStartEndsAsAddLogWould) {
  const TempDir whole;
  StartDatabase(whole.path());
  const std::string log = SampleLog("2026-12-19-ctf.log");
  ASSERT_EQ(RunCli(whole.path(), {"add-log", log, "--game", "live"}).code, 0);
  const std::string expected = FileText(whole.path() + "logout.log");

  for (int round = 0; round < 3; ++round) {
    const TempDir followed;
    StartDatabase(followed.path());
    {
      Background follower(followed.path(), {"follow", log, "--game", "live", "--poll-ms", "20"});
      for (int wait = 0; wait < 100000 && !std::filesystem::exists(followed.path() + "logout.log"); ++wait)
        std::this_thread::sleep_for(100us);
      follower.Stop(SIGKILL);
    }
    ASSERT_EQ(RunCli(followed.path(), {"follow", log, "--game", "live", "--once"}).code, 0);
    ASSERT_EQ(FileText(followed.path() + "logout.log"), expected) << "round " << round;
  }
}

// A FIFO, a link to /dev/zero or a directory put in the followed log's place is refused once,
// without blocking in its open or reading it; the follower keeps what it saved and waits for
// a regular file, and SIGTERM ends it as in any other wait.
TEST(FollowCli, ALogReplacedByNoRegularFileIsRefusedAndSigtermStillEndsIt) {
  LogBuilder log;
  log.Level("dm1").Frag("A", "B").Frag("B", "A").Level("dm2").Frag("A", "B").Frag("B", "A");
  const std::function<void(const std::string&)> kinds[] = {
      [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
      [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
      [](const std::string& path) { std::filesystem::create_directory(path); }};
  for (const auto& replace : kinds) {
    const TempDir logs, data;
    StartDatabase(data.path());
    const std::string path = logs.path() + "server.log";
    PutFile(path, log.Text());
    Background follower(data.path(), {"follow", path, "--game", "live", "--poll-ms", "20"});
    const auto levels = [&] {
      return RunCli(data.path(), {"status"}).out.find("Levels added:\t1\n") != std::string::npos;
    };
    for (int wait = 0; wait < 3000 && !levels(); ++wait) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(levels());
    std::filesystem::remove(path);
    replace(path);
    const std::string refused = "\n" + path + " is not a regular file\n";
    for (int wait = 0; wait < 3000 && follower.Err().find(refused) == std::string::npos; ++wait)
      std::this_thread::sleep_for(10ms);
    EXPECT_EQ(follower.Stop(SIGTERM), 0);
    // Said once, between the level it added and its stop.
    const std::string err = follower.Err();
    const size_t at = err.find(refused);
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(refused, at + 1), std::string::npos) << err;
    EXPECT_EQ(err.rfind("Added level 1 'dm1' of game live", at), err.find("Added level ")) << err;
    EXPECT_EQ(err.find("Stopped following " + path + " at byte "), at + refused.size()) << err;
    EXPECT_TRUE(levels());
  }
}

// Another writer's save that the follower cannot read is never saved over: the follower
// stops at once and leaves the file as it is.
TEST(FollowCli, ADatabaseAnotherWriterLeftUnreadableStopsTheFollower) {
  const TempDir logs, dir;
  StartDatabase(dir.path());
  const std::string log = logs.path() + "server.log";
  PutFile(log, "");
  Background follower(dir.path(), {"follow", log, "--game", "live", "--poll-ms", "20"});
  for (int wait = 0; wait < 3000 && !CatchesSigterm(follower.pid()); ++wait) std::this_thread::sleep_for(1ms);
  {
    LockHolder holder;
    std::optional<DataDirLock> writer;
    for (int wait = 0; wait < 300 && !writer; ++wait) {
      writer = DataDirLock::TryTake(dir.path(), "test", holder);
      if (!writer) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(writer);
    PutFile(dir.path() + "next.dat", "damaged\r\n");
    std::filesystem::rename(dir.path() + "next.dat", dir.path() + "player.dat");
  }
  std::ofstream(log, std::ios::binary) << FileText(SampleLog("2026-12-20.log"));
  EXPECT_EQ(follower.WaitFor(5000), std::optional<int>(1));
  EXPECT_EQ(FileText(dir.path() + "player.dat"), "damaged\r\n");
  EXPECT_NE(follower.Err().find("could not be read"), std::string::npos) << follower.Err();
}

// With --export-html the site follows every save: after the last one it is the site that
// export-html writes from the same database.
TEST(FollowCli, TheSiteIsExportedAfterTheSaves) {
  const TempDir followed, whole;
  StartDatabase(followed.path());
  StartDatabase(whole.path());
  const std::string log = SampleLog("2026-12-19-ctf.log");
  ASSERT_EQ(RunCli(whole.path(), {"add-log", log, "--game", "live"}).code, 0);
  ASSERT_EQ(RunCli(whole.path(), {"export-html", "--maps", "--ctf", "--ranking", "13"}).code, 0);
  const CliRun run = RunCli(followed.path(), {"follow", log, "--game", "live", "--once", "--export-html", "--maps",
                                              "--ctf", "--ranking", "13"});
  EXPECT_EQ(run.code, 0) << run.err;
  // The export in between changed nothing the analysis goes on with.
  EXPECT_EQ(FileText(followed.path() + "player.dat"), FileText(whole.path() + "player.dat"));
  int pages = 0;
  for (const auto& page : std::filesystem::directory_iterator(whole.path() + "HTML")) {
    const std::string name = page.path().filename().string();
    EXPECT_EQ(FileText(followed.path() + "HTML/" + name), FileText(page.path().string())) << name;
    ++pages;
  }
  EXPECT_GT(pages, 10);

  const CliRun wrong = RunCli(followed.path(), {"follow", log, "--game", "live", "--maps"});
  EXPECT_EQ(wrong.code, 2);
  EXPECT_EQ(wrong.err, "kordex-cli: --maps is an option of --export-html\n");
}

// With --export-site the web site follows every save: after the last one it is the site that
// export-site writes from the same database.
TEST(FollowCli, TheWebSiteIsWrittenAfterTheSaves) {
  const TempDir followed, whole;
  StartDatabase(followed.path());
  StartDatabase(whole.path());
  const std::string log = SampleLog("2026-12-19-ctf.log");
  ASSERT_EQ(RunCli(whole.path(), {"add-log", log, "--game", "live"}).code, 0);
  ASSERT_EQ(RunCli(whole.path(), {"export-site", "--title", "Live"}).code, 0);
  const std::string site = followed.path() + "web/";
  const CliRun run =
      RunCli(followed.path(), {"follow", log, "--game", "live", "--once", "--export-site", site, "--title", "Live"});
  EXPECT_EQ(run.code, 0) << run.err;
  int pages = 0;
  for (const auto& page : std::filesystem::directory_iterator(whole.path() + "site")) {
    const std::string name = page.path().filename().string();
    if (name.starts_with(".")) continue;  // the manifest names the files by their stamps
    EXPECT_EQ(FileText(site + name), FileText(page.path().string())) << name;
    ++pages;
  }
  EXPECT_GT(pages, 10);

  const CliRun wrong = RunCli(followed.path(), {"follow", log, "--game", "live", "--title", "Live"});
  EXPECT_EQ(wrong.code, 2);
  EXPECT_EQ(wrong.err, "kordex-cli: --title is an option of --export-site\n");
}

}  // namespace
}  // namespace kordex::testing
