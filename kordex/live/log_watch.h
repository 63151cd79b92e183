#pragma once
// Waiting for a followed log to change: the kernel reports changes in the log's directory
// (the log growing, replaced or truncated); where it cannot, the wait is a plain timeout, so
// the follower polls.

#include <signal.h>

#include <string>

namespace kordex {

class LogWatch {
 public:
  explicit LogWatch(const std::string& logPath);
  ~LogWatch();
  LogWatch(const LogWatch&) = delete;
  LogWatch& operator=(const LogWatch&) = delete;

  // Returns when the directory reported a change, after timeoutMs, or when a signal arrives
  // that signalMask (the mask during the wait) lets through.
  void Wait(int timeoutMs, const sigset_t& signalMask);
  // Whether the kernel reports changes (otherwise every wait lasts its timeout).
  bool Watching() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace kordex
