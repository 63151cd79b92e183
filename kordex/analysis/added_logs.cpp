/*
 * Recognises a log by its content and keeps the list of those already added. LogDigest reduces a
 * file to a short text, FindAddedLog looks that text up in the saved list and the entries still in
 * memory, and NewAddedLog makes the entry for a log just read. RecordAddedLogs later writes the
 * waiting entries in the tab-separated form that ReadAddedLogs splits, so the two must change
 * together.
 */
#include "kordex/analysis/added_logs.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/hash.h"
#include "kordex/store/data_dir_files.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"

namespace kordex {

std::vector<AddedLog> ReadAddedLogs(const std::string& listPath) {
  std::vector<AddedLog> entries;
  const std::string text = ReadWholeFile(listPath).value_or("");
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find('\t');
    // Without a first tab, second becomes npos too, so one test rejects lines with no tab or just
    // one. Tabs at 1 and 3 give a digest of one character, a date of one character and a game
    // starting at 4; further tabs stay in the game name.
    const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos) continue;
    entries.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
  }
  return entries;
}

std::string AddedLogsPath(const std::string& databasePath) { return databasePath + kAddedLogsSuffix; }

std::string LogDigest(const std::string& logPath) {
  const int fd = OpenRegularFile(logPath);
  if (fd < 0) throw KordexError(ErrorCode::FileNotFound, logPath);
  // FNV-1a over eight bytes at a time: a log of a hundred megabytes costs a few tens of ms.
  common::Fnv1a hash;
  uint64_t size = 0;
  std::vector<char> buffer(1 << 20);
  // Whole buffers but the last, so that the words fall where they fall in one pass.
  for (size_t got = 0;;) {
    const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      throw KordexError(ErrorCode::DeviceIOError, logPath);
    }
    got += static_cast<size_t>(n);
    // A short read is topped up until the buffer is full or read returns 0. As got goes back to 0
    // after a full buffer, read is never asked for 0 bytes, whose result would look like the end
    // of the file.
    if (got < buffer.size() && n > 0) continue;
    size += got;
    hash.Words(std::string_view(buffer.data(), got));
    if (n == 0) break;
    got = 0;
  }
  ::close(fd);
  char digest[48];
  // At most 20 decimal digits, a hyphen, 16 hex digits and the terminator, 38 bytes in all, which
  // fit in digest.
  std::snprintf(digest, sizeof digest, "%llu-%016llx", static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(hash.Value()));
  return digest;
}

std::optional<AddedLog> FindAddedLog(const std::string& listPath, const std::vector<AddedLog>& unsaved,
                                     const std::string& digest, const StatisticsModel& model) {
  std::vector<AddedLog> entries = ReadAddedLogs(listPath);
  // Waiting entries go after the saved ones, and the loop keeps the last match, so the newest
  // addition of a log is the one reported.
  entries.insert(entries.end(), unsaved.begin(), unsaved.end());
  std::optional<AddedLog> found;
  for (const AddedLog& entry : entries) {
    if (entry.digest != digest) continue;
    for (int g = 1; g <= model.GameCount(); ++g)
      if (model.GameName(g) == entry.game) found = entry;
  }
  return found;
}

AddedLog NewAddedLog(const std::string& digest, const std::string& game) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
  return {digest, date, game};
}

void RecordAddedLogs(const std::string& listPath, const std::vector<AddedLog>& entries) {
  // The old text is read first because WriteFileReplacing writes the whole file anew; a read error
  // leaves by exception before the list is touched.
  std::string text = ReadWholeFile(listPath).value_or("");
  for (const AddedLog& entry : entries) text += entry.digest + "\t" + entry.date + "\t" + entry.game + "\r\n";
  WriteFileReplacing(listPath, text);
}

}  // namespace kordex
