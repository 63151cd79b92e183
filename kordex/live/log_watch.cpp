#include "kordex/live/log_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

namespace kordex {

LogWatch::LogWatch(const std::string& logPath) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  // The directory, not the file: a new file put in the log's place is reported too.
  const std::string parent = std::filesystem::path(logPath).parent_path().string();
  const std::string dir = parent.empty() ? std::string(".") : parent;
  constexpr uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
  if (::inotify_add_watch(fd_, dir.c_str(), kEvents) < 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

LogWatch::~LogWatch() {
  if (fd_ >= 0) ::close(fd_);
}

void LogWatch::Wait(int timeoutMs, const sigset_t& signalMask) {
  pollfd watched{fd_, POLLIN, 0};
  const timespec timeout{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
  if (::ppoll(&watched, fd_ >= 0 ? 1 : 0, &timeout, &signalMask) > 0) {
    // The events only wake the follower, which looks at the file itself.
    alignas(inotify_event) char events[4096];
    while (::read(fd_, events, sizeof events) > 0) {
    }
  }
}

}  // namespace kordex
