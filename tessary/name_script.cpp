#include "tessary/name_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tessary {

std::string NameScriptBytes(const std::vector<int>& codes) {
  std::string bytes = "name \"";
  for (int code : codes) bytes.push_back(static_cast<char>(static_cast<unsigned char>(code)));
  bytes += "\"\r\n";
  return bytes;
}

namespace {

bool WriteAll(int fd, std::string_view bytes, std::size_t deviceLimit) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    if (written >= deviceLimit) {
      errno = ENOSPC;
      return false;
    }
    const std::size_t chunk = std::min(bytes.size(), deviceLimit) - written;
    const ssize_t n = ::write(fd, bytes.data() + written, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& target, std::string_view bytes, std::size_t deviceLimit) {
  if (target.empty() || !target.has_filename()) return false;
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // A replaced script keeps its permissions; a new one gets the usual ones.
  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes, deviceLimit) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace tessary
