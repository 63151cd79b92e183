#include "kordex/store/safe_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <future>

#include "kordex/store/kordex_error.h"

namespace kordex {

namespace {

std::optional<size_t> g_failAfterBytes;

ErrorCode CodeOf(int err) {
  switch (err) {
    case ENOENT: return ErrorCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorCode::PermissionDenied;
    case ENOSPC:
    case EDQUOT: return ErrorCode::DiskFull;
    default: return ErrorCode::DeviceIOError;
  }
}

KordexError FileError(int err, const std::string& path) { return KordexError(CodeOf(err), path); }

// Writes all bytes, honouring the test seam's limit on the bytes of the whole file.
bool WriteAll(int fd, std::string_view content, size_t& total) {
  size_t allowed = content.size();
  if (g_failAfterBytes) allowed = std::min(allowed, *g_failAfterBytes - std::min(*g_failAfterBytes, total));
  size_t done = 0;
  while (done < allowed) {
    const ssize_t n = ::write(fd, content.data() + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  total += done;
  if (allowed < content.size()) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

// The safe replace: fill writes the whole file into the temporary file beside path, which is
// then flushed to disk and renamed over path.
void ReplaceFile(const std::string& path, const std::function<void(int fd)>& fill,
                 const std::function<void()>& beforeReplace) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw FileError(errno, path);
  try {
    fill(fd);
    if (::fsync(fd) != 0) throw FileError(errno, path);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw FileError(err, path);
  }
  try {
    if (beforeReplace) beforeReplace();
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw FileError(err, path);
  }
  // The rename itself reaches the disk with the directory.
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace

void WriteFileReplacing(const std::string& path, std::string_view content,
                        const std::function<void()>& beforeReplace) {
  ReplaceFile(path, [&](int fd) {
    size_t total = 0;
    if (!WriteAll(fd, content, total)) throw FileError(errno, path);
  }, beforeReplace);
}

void WriteFileReplacing(const std::string& path, const std::function<void(const ChunkWriter&)>& produce,
                        const std::function<void()>& beforeReplace) {
  ReplaceFile(path, [&](int fd) {
    // Each piece is written by a second thread while the next one is made; the error number
    // of the write, 0 when it succeeded, is taken before the next piece starts.
    size_t total = 0;
    std::string piece;
    std::future<int> writing;
    const auto finishWrite = [&] {
      if (!writing.valid()) return;
      if (const int err = writing.get()) throw FileError(err, path);
    };
    try {
      produce([&](std::string chunk) {
        finishWrite();
        piece = std::move(chunk);
        // A thread when one can be had, else the write runs when its result is taken.
        writing = std::async(std::launch::async | std::launch::deferred, [&] {
          const size_t offset = total;
          if (!WriteAll(fd, piece, total)) return errno;
          // The disk starts on each piece at once, so the fsync waits for less.
          ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(piece.size()), SYNC_FILE_RANGE_WRITE);
          return 0;
        });
      });
      finishWrite();
    } catch (...) {
      // The file is closed only once no write is under way.
      if (writing.valid()) writing.wait();
      throw;
    }
  }, beforeReplace);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw FileError(errno, path);
  }
  std::string content;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      throw FileError(err, path);
    }
    if (n == 0) break;
    content.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

std::optional<MappedFile> MappedFile::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw FileError(errno, path);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    throw FileError(err, path);
  }
  const size_t size = static_cast<size_t>(st.st_size);
  void* data = size == 0 ? nullptr : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  const int err = errno;
  ::close(fd);
  if (data == MAP_FAILED) throw FileError(err, path);
  return MappedFile(static_cast<const char*>(data), size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

MappedFile::~MappedFile() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
}

ScopedWriteFailure::ScopedWriteFailure(size_t failAfterBytes) : previous_(g_failAfterBytes) {
  g_failAfterBytes = failAfterBytes;
}

ScopedWriteFailure::~ScopedWriteFailure() { g_failAfterBytes = previous_; }

}  // namespace kordex
