#pragma once
// Whether the database file changed under a program that holds it in memory (the window,
// while a follower saves levels), and what that asks for: nothing, a reload, or a question
// first when the data in hand holds changes not saved. A save asks it too: a file that
// another writer saved since our load or save is never simply written over.

#include <cstdint>
#include <optional>
#include <string>

#include "kordex/store/settings.h"
#include "kordex/store/statistics_model.h"

namespace kordex {

class DatabaseSync {
 public:
  enum class Step { None, Reload, Ask };

  // Device, inode, size and time of a file's last change: a file replaced or written anew
  // has another stamp.
  struct Stamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified = 0;  // nanoseconds
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> StampOf(const std::string& path);

  // The data in hand now is what the file at path holds (after a load or a save).
  void Synced(const StatisticsModel& model, const DatabaseOptions& options, const std::string& path);
  // None when the file did not change or holds what the data in hand would save; Reload when
  // the data in hand has no changes since Synced; Ask when it has. Each change of the file is
  // answered once: the data kept after Ask is asked about again at the next change.
  Step Check(const StatisticsModel& model, const DatabaseOptions& options, const std::string& path);
  // Whether the file at path now holds something else than it held at the last Synced: another
  // writer saved it since. False for another path than the one synced, and before any Synced.
  bool ChangedByOthers(const std::string& path) const;

 private:
  std::optional<Stamp> stamp_;
  uint64_t synced_ = 0;  // hash of the database text of the data in hand when synced
  std::string path_;     // the file synced
  std::optional<Stamp> syncedStamp_;
  uint64_t syncedFile_ = 0;  // hash of that file's text when synced
};

}  // namespace kordex
