// A lock file that no writer can take and a damaged follow.state, as kordex-cli and the
// window meet them: the message names the file and the cause, and nothing is saved.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "kordex/live/data_dir_lock.h"
#include "kordex/views/main_actions.h"
#include "tests/common/read_only_folder.h"
#include "tests/kordex/cli/cli_run.h"
#include "tests/kordex/support/scripted_dialogs.h"

namespace kordex::testing {
namespace {

namespace fs = std::filesystem;

// Puts three things that are not regular files at the lock's path, one after another, then tries a
// missing lock file on a read-only mount. Each refusal must leave player.dat byte for byte as the
// first command saved it.
TEST(UnusableFiles, ALockFileNoWriterCanTakeIsNamedWithWhatItIs) {
  const TempDir dir;
  ASSERT_EQ(RunCli(dir.path(), {"options"}).code, 0);
  const std::string database = FileText(dir.path() + "player.dat");
  const std::string lock = dir.path() + "kordex.lock";
  const std::string refused = ": nothing can be saved in this data directory until it is removed.";
  const struct {
    // Run inside the loop, not while the table is built, because all three cases use the same path
    // and only one can exist there at a time.
    std::function<void()> make;
    std::string message;
  } cases[] = {
      {[&] { fs::create_directory(lock); }, lock + " is a directory, not a lock file" + refused},
      {[&] { ::mkfifo(lock.c_str(), 0600); }, lock + " is not a regular file" + refused},
      {[&] { fs::create_symlink(dir.path() + "elsewhere", lock); }, lock + " is a link, not a lock file" + refused},
  };
  for (const auto& c : cases) {
    // Clears what the previous pass left, since create_directory, mkfifo and create_symlink need
    // the name free. A link is removed itself, not its target.
    fs::remove(lock);
    c.make();
    const CliRun run = RunCli(dir.path(), {"new-clan", "OX"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, c.message + "\n");
    // The window's save says the same.
    KordexSession session;
    session.settings.DataDir = dir.path();
    session.lockForSave = LockForSave;
    ScriptedDialogs dialogs;
    EXPECT_FALSE(SaveDatabaseAction(session, dialogs));
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(FileText(dir.path() + "player.dat"), database);
  }
  // The link's target never existed, so finding it now would mean that taking the lock had
  // followed the link and created a file there.
  EXPECT_FALSE(fs::exists(dir.path() + "elsewhere"));

  // The last case leaves its link behind, which would be reported instead of the read-only file
  // system.
  fs::remove(lock);
  const common::testing::ReadOnlyFolder readOnly(dir.path());
  if (readOnly.Error() != EROFS) GTEST_SKIP() << "no read-only mount can be made here";
  const CliRun run = RunCli(dir.path(), {"new-clan", "OX"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, lock +
                         " cannot be written: the data directory is on a read-only file system, so nothing can be "
                         "saved there.\n");
}

TEST(UnusableFiles, ADamagedFollowStateIsNamedByFollowAndStatus) {
  const TempDir dir;
  const std::string log = std::string(KORDEX_SOURCE_DATA) + "/../samples/2026-12-18.log";
  ASSERT_EQ(RunCli(dir.path(), {"follow", log, "--game", "live", "--once"}).code, 0);
  std::string state = FileText(dir.path() + "follow.state");
  state.insert(state.find("\noffset\t") + 8, "x");
  PutFile(dir.path() + "follow.state", state);
  // Read after the damage, so the comparison at the end covers just the two failing commands.
  const std::string database = FileText(dir.path() + "player.dat");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"follow", log, "--game", "live", "--once"}, std::vector<std::string>{"status"}}) {
    const CliRun run = RunCli(dir.path(), args);
    EXPECT_EQ(run.code, 1) << args[0];
    EXPECT_EQ(run.err, dir.path() + "follow.state is damaged at line 7 (offset): not a number.\n") << args[0];
    EXPECT_EQ(run.out, "") << args[0];
  }
  EXPECT_EQ(FileText(dir.path() + "player.dat"), database);
}

}  // namespace
}  // namespace kordex::testing
