/*
 * Shares the name of a save's temporary file with the signal handler through one atomic pointer.
 * The save code reports the name to an observer, which stores it and releases the signals a
 * DeferredSignals object blocked in its thread; the destructor releases them if no name came.
 * Installing the handlers also registers that observer, so it comes first.
 */
#include "lumora/signal_cleanup.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

#include "common/safe_save.h"

namespace lumora {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

std::atomic<const char*> temporaryFile{nullptr};
bool installed = false;
DeferredSignals* holding = nullptr;  // the save whose signals are held back

sigset_t CleanupSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kSignals) sigaddset(&set, signal);
  return set;
}

void RemoveAndEnd(int signal) {
  if (const char* name = temporaryFile.load()) unlink(name);
  // Ended as the signal would have ended it: it comes again once this handler returns.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigaction(signal, &standard, nullptr);
  raise(signal);
}

void NoteTemporaryFile(const char* temporary) {
  // Stored before the release, because a pending signal may run the handler as soon as the mask is
  // restored.
  temporaryFile.store(temporary);
  if (temporary != nullptr && holding != nullptr) holding->Release();
}

}  // namespace

void RemoveTemporaryFileOnSignals() {
  if (installed) return;
  installed = true;
  for (const int signal : kSignals) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;  // started to ignore it, as under nohup
    struct sigaction handler {};
    handler.sa_handler = RemoveAndEnd;
    sigemptyset(&handler.sa_mask);
    sigaction(signal, &handler, nullptr);
  }
  common::SetTemporaryFileObserver(NoteTemporaryFile);
}

DeferredSignals::DeferredSignals() {
  if (!installed) return;
  const sigset_t set = CleanupSignals();
  holding_ = pthread_sigmask(SIG_BLOCK, &set, &previous_) == 0;
  holding = this;
}

DeferredSignals::~DeferredSignals() {
  if (holding == this) holding = nullptr;
  Release();
}

void DeferredSignals::Release() {
  if (!holding_) return;
  holding_ = false;
  // Restores the saved mask, so a signal blocked beforehand stays blocked.
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace lumora
