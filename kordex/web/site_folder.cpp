#include "kordex/web/site_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/safe_save.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"

namespace kordex {

namespace {

// A page goes to a temporary file beside it and is renamed over it, so a web server never
// serves half a page. It is not flushed to disk page by page: every export makes the pages
// again, and a site of thousands of pages would wait on the disk for each one.
void WritePage(const std::string& path, const std::string& bytes) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw std::runtime_error(std::strerror(errno));
  bool closed = false;
  try {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) throw std::runtime_error(std::strerror(errno));
    common::WriteAll(fd, bytes);
    closed = true;
    if (::close(fd) != 0) throw std::runtime_error(std::strerror(errno));
  } catch (...) {
    if (!closed) ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw std::runtime_error(std::strerror(error));
  }
}

}  // namespace

bool SafeFileName(const std::string& name) {
  if (name.empty() || name.size() > 120 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

SiteFolder::SiteFolder(std::string dir) : dir_(std::move(dir)) {
  if (dir_.empty()) dir_ = "./";
  if (dir_.back() != '/') dir_ += '/';
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (!std::filesystem::is_directory(dir_, ec))
    throw KordexError(ErrorCode::PathNotFound, "cannot create the folder " + dir_);
}

void SiteFolder::Put(const std::string& name, const std::string& bytes) {
  names_.push_back(name);
  if (!SafeFileName(name)) {
    failures_.push_back(name + ": not a plain file name");
    return;
  }
  const std::string path = dir_ + name;
  try {
    if (ReadWholeFile(path) == bytes) {
      ++unchanged_;
      return;
    }
    WritePage(path, bytes);
    ++written_;
  } catch (const std::exception& e) {
    failures_.push_back(path + ": " + e.what());
  }
}

}  // namespace kordex
