/*
 * Checks that ReplaceFile swaps in a complete new file or leaves the old one, and that temporary
 * files do not pile up. Each test works in a directory of its own and looks at the result from
 * outside: the target's content and mode, and the list of entries, where a forgotten temporary
 * file would show. Failures are provoked with ScopedWriteFailure, throwing callbacks and
 * impossible paths, and a crash with a forked child that kills itself.
 */
#include "common/safe_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace common {
namespace {

namespace fs = std::filesystem;

class SafeSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "safe-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    // lstat does not follow links, so a link left in place of the target would fail the S_ISREG
    // check.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_mode;
  }

  fs::path dir;
};

TEST_F(SafeSaveTest, ALinkPlantedBesideTheTargetIsNotFollowed) {
  // The name the old saves used for their temporary file, pointing at a file of someone else.
  const fs::path target = dir / "player.dat", victim = dir / "victim";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, dir / "player.dat.tmp");
  ReplaceFile(target.string(), "new content");
  EXPECT_EQ(Read(victim), "precious");
  EXPECT_TRUE(S_ISREG(ModeOf(target)));
  EXPECT_EQ(Read(target), "new content");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"player.dat", "player.dat.tmp", "victim"}));
}

TEST_F(SafeSaveTest, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  const fs::path target = dir / "player.dat";
  ReplaceFile(target.string(), "one");
  // umask can be read only by setting it, so it is put back at once. With a mask of 022 a new file
  // gets 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(target) & 07777, 0666 & ~mask);
  // With 0444 an ordinary user cannot open the old file for writing; replacing it by a rename
  // needs write permission on the directory instead.
  for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0444}}) {
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ReplaceFile(target.string(), "two");
    EXPECT_EQ(ModeOf(target) & 07777, mode) << std::oct << mode;
    EXPECT_EQ(Read(target), "two");
  }
}

TEST_F(SafeSaveTest, TwoSavesAtOnceBothLeaveAWholeFile) {
  const fs::path target = dir / "player.dat";
  // One mebibyte of a single letter each: a file cut short or mixed from both saves equals neither
  // string.
  const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
  for (int round = 0; round < 20; ++round) {
    std::thread first([&] { ReplaceFile(target.string(), a); });
    std::thread second([&] { ReplaceFile(target.string(), b); });
    first.join();
    second.join();
    const std::string now = Read(target);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    EXPECT_EQ(Entries(), std::vector<std::string>{"player.dat"});
  }
}

TEST_F(SafeSaveTest, EveryFailureLeavesTheTargetAndNoTemporaryFile) {
  const fs::path target = dir / "map.bsp";
  ReplaceFile(target.string(), "old");
  // Gives the step a SaveError names, after checking that its temporary file is gone; nullopt
  // stands for the callback's own logic_error. A save that does not throw fails the test.
  const auto failsAt = [&](auto&& save) -> std::optional<SaveError::Step> {
    try {
      save();
    } catch (const SaveError& e) {
      EXPECT_FALSE(fs::exists(e.temporary())) << e.temporary();
      return e.step();
    } catch (const std::logic_error&) {
      return std::nullopt;
    }
    ADD_FAILURE() << "no error";
    return std::nullopt;
  };
  {
    // Two of the six bytes of "longer" get through, so the save fails with a part already written.
    ScopedWriteFailure full(2);
    EXPECT_EQ(failsAt([&] { ReplaceFile(target.string(), "longer"); }), SaveError::Step::Write);
  }
  EXPECT_EQ(failsAt([&] { ReplaceFile(target.string(), [](int) { throw std::logic_error("fill"); }); }), std::nullopt);
  EXPECT_EQ(failsAt([&] {
              // The third argument runs between writing and renaming; a throw there must still
              // discard the finished temporary file.
              ReplaceFile(
                  target.string(), [](int fd) { WriteAll(fd, "new"); }, [] { throw std::logic_error("before"); });
            }),
            std::nullopt);
  EXPECT_EQ(failsAt([&] { ReplaceFile((dir / "gone" / "map.bsp").string(), "x"); }), SaveError::Step::Create);
  fs::create_directory(dir / "folder");
  // A file cannot be renamed over a directory, so this save gets through writing and fails at the
  // last step.
  EXPECT_EQ(failsAt([&] { ReplaceFile((dir / "folder").string(), "x"); }), SaveError::Step::Rename);
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "map.bsp"}));
}

TEST_F(SafeSaveTest, TheSeamLetsTheGivenBytesThroughAndBeforeReplaceSeesTheOldFile) {
  const fs::path target = dir / "name.scr";
  ReplaceFile(target.string(), "old");
  {
    ScopedWriteFailure full(6);
    ReplaceFile(
        target.string(),
        [](int fd) {
          WriteAll(fd, "abc");
          WriteAll(fd, "def");
        },
        [&] { EXPECT_EQ(Read(target), "old"); });
  }
  EXPECT_EQ(Read(target), "abcdef");
}

// A save killed while it writes leaves its temporary file; the next writer removes it, and
// only it: not the file of a save still running, nor files of other names or kinds.
TEST_F(SafeSaveTest, LeftoversOfKilledSavesAreRemovedAndLiveOnesKept) {
  const fs::path target = dir / "player.dat";
  ReplaceFile(target.string(), "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child dies inside the fill callback: SIGKILL cannot be caught, so no destructor or
    // handler removes the file. Reaching _exit would make the WIFSIGNALED check fail.
    ReplaceFile(target.string(), [](int fd) {
      WriteAll(fd, "half");
      ::raise(SIGKILL);
    });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::vector<std::string> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  // A dot sorts before "p", so the first entry is the temporary file; its prefix ".player.dat-"
  // has 12 characters.
  const std::string killed = entries[0];
  ASSERT_EQ(killed.substr(0, 12), ".player.dat-");

  // Not leftovers of player.dat, or not files: kept, and a FIFO does not hold the removal up.
  for (const char* name : {".player.dat-abc12", ".player.dat.logs-AbC123", "player.dat.AbC123", ".other-AbC123"})
    std::ofstream(dir / name) << "x";
  // The FIFO and the folder have six characters after the dash, unlike abc12 above with five, so
  // it is their kind that keeps them.
  ASSERT_EQ(::mkfifo((dir / ".player.dat-fifo00").c_str(), 0600), 0);
  fs::create_directory(dir / ".player.dat-dir000");
  // A live save's file: created and locked as a save does it.
  std::string live;
  const int held = CreateTemporaryFile(target.string(), live);
  ASSERT_GE(held, 0);

  // held is still open and so still has its lock, which marks the file as live. Once it is closed
  // below, the same call takes that file as well.
  EXPECT_EQ(RemoveLeftoverTemporaries(dir.string(), std::vector<std::string>{"player.dat"}),
            std::vector<std::string>{killed});
  EXPECT_TRUE(fs::exists(live));
  ::close(held);
  EXPECT_EQ(RemoveLeftoverTemporaries(dir.string(), std::vector<std::string>{"player.dat"}),
            std::vector<std::string>{fs::path(live).filename().string()});
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{".other-AbC123", ".player.dat-abc12", ".player.dat-dir000", ".player.dat-fifo00",
                                      ".player.dat.logs-AbC123", "player.dat", "player.dat.AbC123"}));
}

// A writer that starts while another saves leaves that save alone: it ends as if alone.
TEST_F(SafeSaveTest, ARemovalDuringASaveLeavesTheSaveWhole) {
  const fs::path target = dir / "map.bsp";
  // The filler shows that the callback ran: without it an empty result would prove nothing.
  std::vector<std::string> removed = {"not run"};
  ReplaceFile(target.string(), [&](int fd) {
    WriteAll(fd, "new");
    // The predicate accepts whatever name it is asked about, so it is not the name that spares the
    // running save's file.
    removed = RemoveLeftoverTemporaries(dir.string(), [](std::string_view) { return true; });
  });
  EXPECT_EQ(removed, std::vector<std::string>{});
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Entries(), std::vector<std::string>{"map.bsp"});
}

}  // namespace
}  // namespace common
