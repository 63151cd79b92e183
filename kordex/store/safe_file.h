#pragma once
// Whole-file reads and writes of the files the user keeps (database, ini file). A write is
// the common safe replace (common/safe_save.h), so a failed write never leaves a half-written
// file behind, with its failures raised as KordexError.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/safe_save.h"
#include "kordex/store/kordex_error.h"

namespace kordex {

// "PATH is not a regular file", said of a FIFO, a device or a directory where kordex reads a
// file.
std::string NotRegularFileMessage(const std::string& path);
// "File not found: PATH", said of a file kordex was given to read.
std::string NotFoundMessage(const std::string& path);

// 75 "Path/File access error", with NotRegularFileMessage as the detail.
class NotRegularFileError : public KordexError {
 public:
  explicit NotRegularFileError(const std::string& path);
};

// Opens path for reading without ever waiting: a FIFO or a device in a file's place would
// hang the program in open or in read. Raises NotRegularFileError when path is not a regular
// file; -1 with errno set when it cannot be opened.
int OpenRegularFile(const std::string& path);

// Writes content to path. beforeReplace runs once the temporary file is complete, just before
// the rename (the database uses it to move the old file to its backup). Raises KordexError
// naming the file on any failure; the temporary file is then removed and path is unchanged.
void WriteFileReplacing(const std::string& path, std::string_view content,
                        const std::function<void()>& beforeReplace = {});

// The same for content made piece by piece: produce hands each piece to the writer it is
// given, so a large file never has to be held whole. The writer keeps the piece while it is
// written, so a piece made elsewhere is not copied.
using ChunkWriter = std::function<void(std::string)>;
void WriteFileReplacing(const std::string& path, const std::function<void(const ChunkWriter&)>& produce,
                        const std::function<void()>& beforeReplace = {});

// The whole file, or std::nullopt when it does not exist. Raises KordexError naming the file
// when it exists but cannot be read (NotRegularFileError when it is no regular file).
std::optional<std::string> ReadWholeFile(const std::string& path);

// A file mapped into memory for reading: large files are read without copying them.
class MappedFile {
 public:
  // std::nullopt when the file does not exist. Raises KordexError naming the file when it
  // exists but cannot be read (NotRegularFileError when it is no regular file).
  static std::optional<MappedFile> Open(const std::string& path);
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  MappedFile(const MappedFile&) = delete;
  ~MappedFile();

  std::string_view Text() const { return {data_, size_}; }
  // Drops the pages wholly inside bytes [from, to) from the process's memory, so that a file
  // read once need not stay resident; touched again, they are read from the file once more.
  void Release(size_t from, size_t to) const;

 private:
  MappedFile(const char* data, size_t size) : data_(data), size_(size) {}
  const char* data_;
  size_t size_;
};

// The message of the temporary files that common::RemoveLeftoverTemporaries removed from folder.
std::string LeftoversMessage(const std::string& folder, const std::vector<std::string>& names);

// Test seam: while an object of this class lives, every WriteFileReplacing fails after
// writing the given number of bytes of its temporary file, as a full disk would.
using common::ScopedWriteFailure;

}  // namespace kordex
