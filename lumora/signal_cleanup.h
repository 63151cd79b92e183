// The temporary file of a save in progress is removed when SIGINT or SIGTERM ends the run, so
// an interrupted run leaves the map as it was and nothing beside it.
#pragma once

#include <signal.h>

namespace lumora {

// Installs the handlers (for each signal that is not ignored) once per process.
void RemoveTemporaryFileOnSignals();

// Around a save: holds the two signals back from its start until its temporary file is noted,
// so that none can come between the file's creation and its noting. Does nothing before
// RemoveTemporaryFileOnSignals.
class DeferredSignals {
 public:
  DeferredSignals();
  ~DeferredSignals();
  DeferredSignals(const DeferredSignals&) = delete;
  DeferredSignals& operator=(const DeferredSignals&) = delete;
  // Lets the signals through again: the temporary file is noted.
  void Release();

 private:
  sigset_t previous_;
  bool holding_ = false;
};

}  // namespace lumora
