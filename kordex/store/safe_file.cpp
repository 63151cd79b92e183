#include "kordex/store/safe_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <future>

#include "common/safe_save.h"
#include "kordex/store/kordex_error.h"

namespace kordex {

namespace {

// The common safe replace, with its failures reported as the database's errors.
void ReplaceFile(const std::string& path, const std::function<void(int fd)>& fill,
                 const std::function<void()>& beforeReplace) {
  try {
    common::ReplaceFile(path, fill, beforeReplace);
  } catch (const common::SaveError& e) {
    throw PathError(e.error(), path);
  }
}

}  // namespace

std::string NotRegularFileMessage(const std::string& path) { return path + " is not a regular file"; }

std::string NotFoundMessage(const std::string& path) { return "File not found: " + path; }

NotRegularFileError::NotRegularFileError(const std::string& path)
    : KordexError(ErrorCode::PathFileAccessError, NotRegularFileMessage(path)) {}

int OpenRegularFile(const std::string& path) {
  struct stat st {};
  // Looked at before it is opened, since opening a device may do something of its own.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw NotRegularFileError(path);
  // O_NONBLOCK keeps a FIFO put there in between from blocking the open; on a regular file
  // it changes nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = errno;
    const bool regular = S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) throw NotRegularFileError(path);
    errno = err;
    return -1;
  }
  return fd;
}

void WriteFileReplacing(const std::string& path, std::string_view content, const std::function<void()>& beforeReplace) {
  ReplaceFile(
      path, [&](int fd) { common::WriteAll(fd, content); }, beforeReplace);
}

void WriteFileReplacing(const std::string& path, const std::function<void(const ChunkWriter&)>& produce,
                        const std::function<void()>& beforeReplace) {
  ReplaceFile(
      path,
      [&](int fd) {
        // Each piece is written by a second thread while the next one is made; the error number
        // of the write, 0 when it succeeded, is taken before the next piece starts.
        size_t total = 0;
        std::string piece;
        std::future<int> writing;
        const auto finishWrite = [&] {
          if (!writing.valid()) return;
          if (const int err = writing.get()) throw common::SaveError(common::SaveError::Step::Write, err, {});
        };
        try {
          produce([&](std::string chunk) {
            finishWrite();
            piece = std::move(chunk);
            // A thread when one can be had, else the write runs when its result is taken.
            writing = std::async(std::launch::async | std::launch::deferred, [&] {
              try {
                common::WriteAll(fd, piece);
              } catch (const common::SaveError& e) {
                return e.error();
              }
              // The disk starts on each piece at once, so the fsync waits for less.
              ::sync_file_range(fd, static_cast<off_t>(total), static_cast<off_t>(piece.size()), SYNC_FILE_RANGE_WRITE);
              total += piece.size();
              return 0;
            });
          });
          finishWrite();
        } catch (...) {
          // The file is closed only once no write is under way.
          if (writing.valid()) writing.wait();
          throw;
        }
      },
      beforeReplace);
}

std::string LeftoversMessage(const std::string& folder, const std::vector<std::string>& names) {
  std::string text = "Removed the temporary files that saves cut short left in " + folder + ":";
  for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : " ") + names[i];
  return text + ".";
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw PathError(errno, path);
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
      throw PathError(err, path);
    }
    if (n == 0) break;
    content.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

std::optional<MappedFile> MappedFile::Open(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw PathError(errno, path);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    throw PathError(err, path);
  }
  const size_t size = static_cast<size_t>(st.st_size);
  void* data = size == 0 ? nullptr : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  const int err = errno;
  ::close(fd);
  if (data == MAP_FAILED) throw PathError(err, path);
  return MappedFile(static_cast<const char*>(data), size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

void MappedFile::Release(size_t from, size_t to) const {
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto base = reinterpret_cast<uintptr_t>(data_);
  const uintptr_t first = (base + from + page - 1) / page * page;
  const uintptr_t end = (base + std::min(to, size_)) / page * page;
  // The mapping is private and never written, so its pages come back as the file holds them.
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

MappedFile::~MappedFile() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
}

}  // namespace kordex
