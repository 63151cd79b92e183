// The window's saves take the data directory's lock for the save and give way to a writer
// that holds it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "kordex/live/data_dir_lock.h"
#include "kordex/views/main_actions.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex::testing {
namespace {

TEST(WindowSave, EverySaveIsRefusedWhileAnotherWriterHoldsTheDataDirectory) {
  const TempDir dir;
  KordexSession session;
  session.settings.DataDir = dir.path();
  session.settings.ProgramDir = session.settings.IniDir = dir.path();
  session.lockForSave = LockForSave;
  ScriptedDialogs dialogs;
  const std::string busy = BusyMessage(dir.path(), ::getpid());
  {
    LockHolder holder;
    const std::optional<DataDirLock> follower = DataDirLock::TryTake(dir.path(), "follow", holder);
    ASSERT_TRUE(follower);
    EXPECT_FALSE(SaveDatabaseAction(session, dialogs));
    EXPECT_FALSE(SaveWithLimits(session, dialogs, 200, 60));
    session.selection.MarkChanged();
    dialogs.yesNoCancelAnswers = {Answer::Yes};
    EXPECT_FALSE(QuitAction(session, dialogs));  // the data stays in hand
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{busy, busy, busy}));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "player.dat"));
    EXPECT_EQ(DataDirLock::Holder(dir.path())->command, "follow");
  }
  EXPECT_FALSE(DataDirLock::Holder(dir.path()));
  EXPECT_TRUE(SaveDatabaseAction(session, dialogs));
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "player.dat"));
  // The window does not keep the lock after its save.
  EXPECT_FALSE(DataDirLock::Holder(dir.path()));
}

}  // namespace
}  // namespace kordex::testing
