#pragma once
// One writer at a time in a data directory. Every program that saves the database holds an
// exclusive flock on "kordex.lock" beside it while it reads, changes and writes the data, so
// two writers can never both start from the same file and lose one another's update. A
// follower holds it only while it reads and saves, and "follow.lock" for as long as it runs,
// so that one follower at a time follows a data directory. The kernel releases a lock when its
// holder ends, also after kill -9. Readers never take them.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "kordex/platform/dialogs.h"
#include "kordex/store/data_dir_files.h"
#include "kordex/store/settings.h"

namespace kordex {

// Who holds the lock: the pid and the command it wrote into the lock file.
struct LockHolder {
  long pid = 0;  // 0 when the holder had not written its pid yet
  std::string command;
};

// A lock file that cannot be taken whatever the other writers do: a directory or another
// thing than a file at its name, or a read-only file system. what() is the whole message,
// naming the lock file and the cause.
class LockFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataDirLock {
 public:
  // Takes the lock of dataDir (ending in "/") and writes this process's pid and command into
  // the lock file. std::nullopt when another process holds it; holder then says who. Raises
  // LockFileError when no process could ever take it, else KordexError naming the lock file
  // when it cannot be opened.
  static std::optional<DataDirLock> TryTake(const std::string& dataDir, const std::string& command, LockHolder& holder,
                                            const char* file = kLockFile);
  // The holder of the lock of dataDir, or std::nullopt when nobody holds it. Takes nothing a
  // writer would wait for.
  static std::optional<LockHolder> Holder(const std::string& dataDir, const char* file = kLockFile);

  DataDirLock(DataDirLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();

 private:
  explicit DataDirLock(int fd) : fd_(fd) {}
  int fd_;
};

// A writer that starts removes the temporary files that saves into the data directory left when
// they were cut short (kill -9, a power cut) and that no live save holds: those of the database,
// its list of added logs, aliases.txt and follow.state. One message names them.
void RemoveDataDirLeftovers(const KordexSettings& settings, Dialogs& dialogs);

// "The database in DIR is being updated by another kordex (pid N); try again later."
std::string BusyMessage(const std::string& dataDir, long pid);

// The lock for one save of the window (KordexSession::lockForSave): held while the result
// lives; empty, after the message (BusyMessage, or the error), when another writer still
// holds it after a moment (kSaveWaitSteps times 50 ms), or it cannot be taken.
inline constexpr int kSaveWaitSteps = 20;
std::shared_ptr<void> LockForSave(const std::string& dataDir, Dialogs& dialogs);

}  // namespace kordex
