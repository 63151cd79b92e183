#pragma once
// The one way the three programs replace a file the user keeps (a database, an ini file, a
// relit map, a name script): the new content goes to a temporary file of a unique name beside
// the target, created without following a link planted at that name and given the old file's
// permissions; it is flushed to disk and renamed over the target, and the folder is flushed so
// the rename survives a power cut. Until the rename the target is untouched; on any failure
// the temporary file is removed and the target is as it was. Two saves of one target at the
// same time each write a file of their own, so the target ends up whole, as one of them wrote it.
// A save holds a lock on its temporary file until the rename, so a later writer can tell the
// file of a save that was killed from one still being written, and remove it.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// A failed save: the step that failed and the system's error number (errno).
class SaveError : public std::runtime_error {
 public:
  enum class Step { Create, Write, Rename };
  SaveError(Step step, int error, std::string temporary);
  Step step() const { return step_; }
  int error() const { return error_; }
  // The temporary file's name (empty when it was never created); it no longer exists.
  const std::string& temporary() const { return temporary_; }

 private:
  Step step_;
  int error_;
  std::string temporary_;
};

// Replaces path by the file that fill writes into the descriptor it is given (open for reading
// and writing, positioned at 0; fill must not close it). beforeReplace runs once the new file is
// complete and on disk, just before the rename. Raises SaveError for a failure of its own steps;
// whatever fill or beforeReplace throws passes through. Either way the temporary file is gone.
void ReplaceFile(const std::string& path, const std::function<void(int fd)>& fill,
                 const std::function<void()>& beforeReplace = {});

// For a program that removes the temporary file of a save when a signal ends it: observer is
// called with the temporary file's name as soon as the file exists and with nullptr once it is
// gone (renamed over the target or removed); the name stays valid until then. nullptr (the
// default) calls nothing.
void SetTemporaryFileObserver(void (*observer)(const char* temporary));

// The same for content held whole.
void ReplaceFile(const std::string& path, std::string_view content);

// A save that a kill -9 or a power cut ended leaves its temporary file (".<name>-XXXXXX" beside
// the target); a live save holds a lock on its own. Removes the temporary files in folder that
// no live save holds and whose target name (as ofTarget sees it, cut to its first 64 bytes)
// ofTarget accepts; returns their names, sorted.
std::vector<std::string> RemoveLeftoverTemporaries(const std::string& folder,
                                                   const std::function<bool(std::string_view target)>& ofTarget);
// The same for the targets of these file names.
std::vector<std::string> RemoveLeftoverTemporaries(const std::string& folder, const std::vector<std::string>& targets);

// The temporary file of a save of path as ReplaceFile makes it, open and locked, for a writer
// that writes and renames it itself; the lock lasts until fd is closed, so close it after the
// rename. Raises SaveError (Step::Create).
int CreateTemporaryFile(const std::string& path, std::string& temporary);

// The mode a new file gets: 0666 less the process's umask.
mode_t NewFileMode();

// Writes every byte to fd, retrying short writes. Raises SaveError (Step::Write) on failure.
void WriteAll(int fd, std::string_view bytes);

// Test seam: while an object of this class lives, WriteAll fails with ENOSPC, as a full disk
// would, once the file it writes would grow past the given number of bytes.
class ScopedWriteFailure {
 public:
  explicit ScopedWriteFailure(size_t failAfterBytes);
  ~ScopedWriteFailure();
  ScopedWriteFailure(const ScopedWriteFailure&) = delete;
  ScopedWriteFailure& operator=(const ScopedWriteFailure&) = delete;

 private:
  std::optional<size_t> previous_;
};

}  // namespace common
