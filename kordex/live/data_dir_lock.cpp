/*
 * Guards a data directory with flock on a file, where the open descriptor inside DataDirLock is
 * the lock and closing it is the release. The pid and command in the file only tell others who
 * holds it: old text left there means nothing once flock succeeds, and the file is not deleted on
 * release. TryTake makes one short attempt, Holder only looks, and LockForSave repeats TryTake for
 * longer and turns its exceptions into messages.
 */
#include "kordex/live/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "common/safe_save.h"
#include "kordex/analysis/added_logs.h"
#include "kordex/analysis/aliases.h"
#include "kordex/live/follow_state.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"
#include "kordex/views/startup.h"

namespace kordex {

namespace {

// The pid and command a holder wrote: "pid<TAB>command<LF>".
LockHolder ReadHolder(int fd) {
  char text[256];
  // At most 255 bytes are read, from offset 0 whatever the file position is. An empty file or a
  // failed read leaves pid 0, which TryTake takes as "not written yet".
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  LockHolder holder;
  if (n <= 0) return holder;
  const std::string content(text, static_cast<size_t>(n));
  const size_t tab = content.find('\t');
  holder.pid = std::strtol(content.c_str(), nullptr, 10);
  // For "812", tab, "kordex", line end, the tab is at 3 and the line end at 10, so 10 - 3 - 1 = 6
  // characters are taken. Without a line end the length becomes huge and substr stops at the end
  // of the text.
  if (tab != std::string::npos) holder.command = content.substr(tab + 1, content.find('\n', tab) - tab - 1);
  return holder;
}

// Something else than a file has the lock file's name: it is not ours to remove.
[[noreturn]] void NotALockFile(const std::string& path, const std::string& what) {
  throw LockFileError(path + " is " + what + ": nothing can be saved in this data directory until it is removed.");
}

}  // namespace

std::optional<DataDirLock> DataDirLock::TryTake(const std::string& dataDir, const std::string& command,
                                                LockHolder& holder, const char* file) {
  const std::string path = dataDir + file;
  // There is no O_TRUNC, since until flock succeeds the text belongs to another holder. O_CLOEXEC
  // keeps a program started from here from inheriting the descriptor, and with it the lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    const int err = errno;
    if (err == EROFS)
      throw LockFileError(path +
                          " cannot be written: the data directory is on a read-only file system, so nothing "
                          "can be saved there.");
    if (err == EISDIR || err == ELOOP)
      NotALockFile(path, err == EISDIR ? "a directory, not a lock file" : "a link, not a lock file");
    throw KordexError(err == ENOENT ? ErrorCode::PathNotFound : ErrorCode::PermissionDenied, path);
  }
  // Opening can succeed on a device or a pipe, so the type is checked on the descriptor already
  // open.
  if (struct stat st{}; ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    NotALockFile(path, "not a regular file");
  }
  // A status query holds a shared lock for a moment; a writer gives it that moment.
  for (int attempt = 0;; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    // Attempts 0 to 20 make 21 tries with 20 pauses of 2 ms between them, about 40 ms.
    if (errno != EWOULDBLOCK || attempt == 20) {
      holder = ReadHolder(fd);
      for (int wait = 0; holder.pid == 0 && wait < 20; ++wait) {
        // The holder has the lock but has not written its pid yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        holder = ReadHolder(fd);
      }
      ::close(fd);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::string text = std::to_string(::getpid()) + "\t" + command + "\n";
  // Emptied first, or a shorter text would leave the tail of the previous one behind it. A partial
  // write counts as failure, and the close gives the lock up again.
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    ::close(fd);
    throw KordexError(ErrorCode::PermissionDenied, path);
  }
  return DataDirLock(fd);
}

std::optional<LockHolder> DataDirLock::Holder(const std::string& dataDir, const char* file) {
  const int fd = ::open((dataDir + file).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::optional<LockHolder> holder;
  // A shared lock is refused while a writer has the exclusive one. If it is granted nobody holds
  // the lock, and the close below drops it at once.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) holder = ReadHolder(fd);
  ::close(fd);
  return holder;
}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  // The descriptor held here before passes to other and is closed when other is destroyed, so that
  // lock lasts until then.
  std::swap(fd_, other.fd_);
  return *this;
}

DataDirLock::~DataDirLock() {
  // -1 marks an object that was moved from and owns nothing.
  if (fd_ >= 0) ::close(fd_);
}

void RemoveDataDirLeftovers(const KordexSettings& settings, Dialogs& dialogs) {
  const std::vector<std::string> removed = common::RemoveLeftoverTemporaries(
      settings.DataDir, {settings.DatabaseFile, AddedLogsPath(settings.DatabaseFile), kAliasFile, kFollowStateFile});
  if (!removed.empty()) dialogs.Message(LeftoversMessage(settings.DataDir, removed));
}

std::string BusyMessage(const std::string& dataDir, long pid) {
  std::string dir = dataDir;
  // "/data/" is shown as "/data", while the root "/" stays whole.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return "The database in " + dir + " is being updated by another kordex (pid " + std::to_string(pid) +
         "); try again later.";
}

std::shared_ptr<void> LockForSave(const std::string& dataDir, Dialogs& dialogs) {
  try {
    // A follower holds the lock only while it reads and saves a level: the save goes in after it.
    LockHolder holder;
    std::optional<DataDirLock> lock = DataDirLock::TryTake(dataDir, "kordex", holder);
    // One try at once, then up to 20 more with 50 ms before each: about a second, plus the waits
    // inside TryTake. Each refusal fills holder anew, so the message names the latest one.
    for (int wait = 0; !lock && wait < kSaveWaitSteps; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      lock = DataDirLock::TryTake(dataDir, "kordex", holder);
    }
    if (!lock) {
      dialogs.Message(BusyMessage(dataDir, holder.pid));
      return nullptr;
    }
    // The shared_ptr remembers how to destroy a DataDirLock although its type is void, so dropping
    // the last copy unlocks.
    return std::make_shared<DataDirLock>(std::move(*lock));
  } catch (const LockFileError& e) {
    dialogs.Message(e.what());
    return nullptr;
  } catch (const KordexError& e) {
    dialogs.Message(ErrorMessageWithDetail(e));
    return nullptr;
  }
}

}  // namespace kordex
