#include "kordex/store/database_sync.h"

#include <sys/stat.h>

#include <string_view>

#include "common/hash.h"
#include "kordex/store/database_file.h"
#include "kordex/store/safe_file.h"

namespace kordex {

namespace {

// Whole databases, often: eight bytes at a time.
uint64_t TextHash(std::string_view text) {
  common::Fnv1a hash;
  hash.Words(text);
  return hash.Value();
}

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
  stamp_ = syncedStamp_ = StampOf(path);
  synced_ = ModelHash(model, options);
  path_ = path;
  // A file of the older layout holds other text than the data in hand would save.
  const std::optional<std::string> file = ReadWholeFile(path);
  syncedFile_ = file ? TextHash(*file) : synced_;
}

bool DatabaseSync::ChangedByOthers(const std::string& path) const {
  if (path != path_ || path_.empty()) return false;
  const std::optional<Stamp> now = StampOf(path);
  if (now == syncedStamp_) return false;
  if (!now) return false;  // removed meanwhile: nothing of others is lost
  const std::optional<std::string> file = ReadWholeFile(path);
  return file && TextHash(*file) != syncedFile_;
}

DatabaseSync::Step DatabaseSync::Check(const StatisticsModel& model, const DatabaseOptions& options,
                                       const std::string& path) {
  const std::optional<Stamp> now = StampOf(path);
  if (now == stamp_) return Step::None;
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
