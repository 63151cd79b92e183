#include "common/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace common {

namespace {

constexpr size_t kTargetNameKept = 64;

std::optional<size_t> g_failAfterBytes;
void (*g_temporaryObserver)(const char*) = nullptr;

// ".<name>-XXXXXX" in the target's folder; the name is shortened so that a target whose own
// name is near the system's limit still gets a temporary file.
std::string TemporaryPattern(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name.substr(0, kTargetNameKept) + "-XXXXXX";
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The name of the target a temporary file of TemporaryPattern belongs to, cut as the pattern
// cuts it; empty for any other name.
std::string_view TargetOfTemporary(std::string_view name) {
  constexpr size_t kRandom = 6;  // what mkostemp puts in place of "XXXXXX"
  if (name.size() < kRandom + 3 || name.front() != '.' || name[name.size() - kRandom - 1] != '-') return {};
  for (const char c : name.substr(name.size() - kRandom))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return {};
  return name.substr(1, name.size() - kRandom - 2);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

mode_t NewFileMode() {
  // Read once: reading the umask means setting it, which other threads must never see.
  static const mode_t mask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return 0666 & ~mask;
}

SaveError::SaveError(Step step, int error, std::string temporary)
    : std::runtime_error(std::strerror(error)), step_(step), error_(error), temporary_(std::move(temporary)) {}

void WriteAll(int fd, std::string_view bytes) {
  size_t allowed = bytes.size();
  if (g_failAfterBytes) {
    // The file's position is what has been written of it so far.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const size_t written = at < 0 ? 0 : static_cast<size_t>(at);
    allowed = std::min(allowed, *g_failAfterBytes - std::min(*g_failAfterBytes, written));
  }
  size_t done = 0;
  while (done < allowed) {
    const ssize_t n = ::write(fd, bytes.data() + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw SaveError(SaveError::Step::Write, errno, {});
    }
    done += static_cast<size_t>(n);
  }
  if (allowed < bytes.size()) throw SaveError(SaveError::Step::Write, ENOSPC, {});
}

int CreateTemporaryFile(const std::string& path, std::string& temporary) {
  // A remover that came between the creation and the lock has removed the file; then another
  // is made.
  for (;;) {
    temporary = TemporaryPattern(path);
    // mkostemp creates the name exclusively, so a link planted there is never written through.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) throw SaveError(SaveError::Step::Create, errno, {});
    int locked;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    // Where files cannot be locked, no remover can lock them either, so the file stays ours.
    if (locked != 0) return fd;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::lstat(temporary.c_str(), &named) == 0 && SameFile(held, named)) return fd;
    ::close(fd);
  }
}

void ReplaceFile(const std::string& path, const std::function<void(int fd)>& fill,
                 const std::function<void()>& beforeReplace) {
  std::string temporary;
  const int fd = CreateTemporaryFile(path, temporary);
  // Told before the name goes, on every way out.
  struct Observed {
    explicit Observed(const char* name) {
      if (g_temporaryObserver) g_temporaryObserver(name);
    }
    ~Observed() {
      if (g_temporaryObserver) g_temporaryObserver(nullptr);
    }
  } observed(temporary.c_str());
  const auto fail = [&](SaveError::Step step, int error) {
    ::unlink(temporary.c_str());
    throw SaveError(step, error, temporary);
  };
  // A replaced file keeps its permissions (a private database stays private).
  struct stat old {};
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  try {
    if (::fchmod(fd, mode) != 0) throw SaveError(SaveError::Step::Create, errno, {});
    fill(fd);
    if (::fsync(fd) != 0) throw SaveError(SaveError::Step::Write, errno, {});
  } catch (const SaveError& e) {
    ::close(fd);
    fail(e.step(), e.error());
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  try {
    if (beforeReplace) beforeReplace();
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  // Closed only after the rename, which keeps the lock until the name is gone. The bytes are on
  // disk already, so closing cannot lose them.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::close(fd);
    fail(SaveError::Step::Rename, error);
  }
  ::close(fd);
  // The rename reaches the disk with the folder. The new file is in place by now, so a folder
  // that cannot be flushed does not make the save a failure.
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

void SetTemporaryFileObserver(void (*observer)(const char* temporary)) { g_temporaryObserver = observer; }

std::vector<std::string> RemoveLeftoverTemporaries(const std::string& folder,
                                                   const std::function<bool(std::string_view target)>& ofTarget) {
  std::vector<std::string> removed;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return removed;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view target = TargetOfTemporary(entry->d_name);
    if (target.empty() || !ofTarget(target)) continue;
    const std::string path = prefix + entry->d_name;
    // Without blocking on what is no plain file, and never through a link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {};
    struct stat named {};
    // Locked, the file is no live save's; still under that name, it is the file locked.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && SameFile(held, named) && ::unlink(path.c_str()) == 0)
      removed.emplace_back(entry->d_name);
    ::close(fd);
  }
  ::closedir(dir);
  std::sort(removed.begin(), removed.end());
  return removed;
}

std::vector<std::string> RemoveLeftoverTemporaries(const std::string& folder, const std::vector<std::string>& targets) {
  return RemoveLeftoverTemporaries(folder, [&](std::string_view target) {
    for (const std::string& t : targets)
      if (target == std::string_view(t).substr(0, kTargetNameKept)) return true;
    return false;
  });
}

void ReplaceFile(const std::string& path, std::string_view content) {
  ReplaceFile(path, [&](int fd) { WriteAll(fd, content); });
}

ScopedWriteFailure::ScopedWriteFailure(size_t failAfterBytes) : previous_(g_failAfterBytes) {
  g_failAfterBytes = failAfterBytes;
}

ScopedWriteFailure::~ScopedWriteFailure() { g_failAfterBytes = previous_; }

}  // namespace common
