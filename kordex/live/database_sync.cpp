/*
 * Detects a change of the database file by its stamp first, and reads and hashes the content only
 * when the stamp differs. Synced records the stamp and the hash of the text the data would save;
 * Check measures against both, so Synced has to follow each load or save.
 */
#include "kordex/live/database_sync.h"

#include <sys/stat.h>

#include <functional>
#include <string_view>

#include "kordex/store/database_file.h"
#include "kordex/store/safe_file.h"

namespace kordex {

namespace {

// These hashes are compared within one run only; std::hash need not give the same value in
// another.
uint64_t TextHash(std::string_view text) { return std::hash<std::string_view>{}(text); }

uint64_t ModelHash(const StatisticsModel& model, const DatabaseOptions& options) {
  return TextHash(WriteDatabase(model, options));
}

}  // namespace

std::optional<DatabaseSync::Stamp> DatabaseSync::StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return Stamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
               static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void DatabaseSync::Synced(const StatisticsModel& model, const DatabaseOptions& options, const std::string& path) {
  stamp_ = StampOf(path);
  synced_ = ModelHash(model, options);
}

DatabaseSync::Step DatabaseSync::Check(const StatisticsModel& model, const DatabaseOptions& options,
                                       const std::string& path) {
  const std::optional<Stamp> now = StampOf(path);
  if (now == stamp_) return Step::None;
  // Taken before the file is read: a write landing in between leaves a newer stamp, and the next
  // Check looks again.
  stamp_ = now;
  const std::optional<std::string> file = ReadWholeFile(path);
  if (!file) return Step::None;  // gone: there is nothing to load
  const uint64_t inHand = ModelHash(model, options);
  // Our own save, or a file that holds what we hold.
  if (TextHash(*file) == inHand) {
    synced_ = inHand;
    return Step::None;
  }
  return inHand == synced_ ? Step::Reload : Step::Ask;
}

}  // namespace kordex
