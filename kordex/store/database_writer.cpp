#include "kordex/store/database_file.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <future>
#include <utility>

#include "kordex/platform/parallel.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"
#include "kordex/store/text_fields.h"

namespace kordex {

namespace {

// Every value ends at its line end, so a text holding one would be read as two values.
bool SplitsLine(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

KordexError LineBreakError(const std::string& what) {
  return KordexError(ErrorCode::InvalidProcedureCall, what + " holds a line break");
}

// A save checks the block as it writes it (checked), where its values are at hand anyway:
// a name with a line break or an event out of the level's slots is raised, naming the level.
void WriteMapBlock(LineWriter& out, const StatisticsModel& model, int m, bool checked = false) {
  const int n = model.MapPlayerCount(m);
  if (checked && SplitsLine(model.MapName(m))) throw LineBreakError("level " + std::to_string(m));
  out.Text(model.MapName(m));
  out.Whole(n);
  for (int s = 1; s <= n; ++s) {
    if (checked && SplitsLine(model.SlotName(m, s)))
      throw LineBreakError("level " + std::to_string(m) + ", slot " + std::to_string(s));
    out.Text(model.SlotName(m, s));
  }
  std::vector<int32_t> frags(static_cast<size_t>(n));
  for (int s = 1; s <= n; ++s) {
    out.Text(model.SlotName(m, s));
    out.Whole(model.SlotTeam(m, s));
    model.FragRow(m, s, n, frags.data());
    out.Wholes(frags);
    const std::array<float, 16> stats = model.StatRow(m, s);
    out.Singles(std::span(stats).subspan(1, ColumnCount));
  }
  const std::vector<StatisticsModel::EventPair> events = model.EventList(m);
  out.Whole(static_cast<long>(events.size()));
  // Pair 0 carries nothing.
  std::vector<int32_t> values(2, 0);
  values.reserve(2 * events.size() + 2);
  bool inRange = true;
  for (const auto& [subject, second] : events) {
    inRange &= subject >= 1 && subject <= n && second <= n;
    values.push_back(subject);
    values.push_back(second);
  }
  if (checked && !inRange) throw KordexError(ErrorCode::SubscriptOutOfRange, "events of level " + std::to_string(m));
  out.Wholes(values);
}

// The fields before the map blocks.
void WriteHead(LineWriter& out, const StatisticsModel& model, const DatabaseOptions& options,
               std::optional<SavedLimits> limits) {
  out.Text(kVersionMark);
  out.Whole(limits ? limits->maxMaps : model.MaxMaps());
  out.Whole(limits ? limits->maxPlayers : model.MaxPlayers());
  out.Whole(model.MapRecordCount());
  out.Whole(model.GameCount());
  out.Text(options.MinimumPoints);
  out.Whole(model.SuicideFactor);
  out.Text(options.ColumnWidth);
}

// The fields after the map blocks.
void WriteTail(LineWriter& out, const StatisticsModel& model, const DatabaseOptions& options) {
  out.Whole(model.GameCount());
  for (int g = 0; g <= model.GameCount(); ++g) {
    const int maps = model.GameMaps(0, g);
    out.Text(model.GameName(g));
    out.Whole(maps);
    for (int k = 1; k <= maps; ++k) out.Whole(model.GameMaps(k, g));
  }
  for (int p = 1; p <= model.PlayerCount(); ++p) out.Whole(model.LastSkill(p));
  out.Text(options.BrowserLocation);
  out.Whole(model.ClanCount());
  for (int c = 1; c <= model.ClanCount(); ++c) out.Text(model.ClanName(c));
  for (int p = 1; p <= model.PlayerCount(); ++p) out.Whole(model.PlayerClan(p));
}

// Raises what a load of the saved file would raise on a value outside the map blocks (those
// are checked as they are written), naming the value, so that no save writes a file that
// cannot be read again.
void CheckReadable(const StatisticsModel& model, const DatabaseOptions& options, std::optional<SavedLimits> limits) {
  const int32_t maxMaps = limits ? limits->maxMaps : model.MaxMaps();
  const int32_t maxPlayers = limits ? limits->maxPlayers : model.MaxPlayers();
  const int records = model.MapRecordCount();
  const auto outOfRange = [](const std::string& what) { return KordexError(ErrorCode::SubscriptOutOfRange, what); };
  if (maxMaps < 1 || maxPlayers < 1 || records > maxMaps - 1 || model.GameCount() > maxMaps) throw outOfRange("limits");
  if (SplitsLine(options.MinimumPoints) || SplitsLine(options.ColumnWidth) || SplitsLine(options.BrowserLocation))
    throw LineBreakError("an option");
  for (int m = 0; m <= records; ++m)
    if (model.MapPlayerCount(m) > maxPlayers) throw outOfRange("level " + std::to_string(m));
  for (int g = 0; g <= model.GameCount(); ++g) {
    const int maps = model.GameMaps(0, g);
    if (SplitsLine(model.GameName(g))) throw LineBreakError("game " + std::to_string(g));
    if (maps > maxMaps) throw outOfRange("game " + std::to_string(g));
    for (int k = 1; k <= maps; ++k)
      if (model.GameMaps(k, g) < 1 || model.GameMaps(k, g) > records) throw outOfRange("game " + std::to_string(g));
  }
  for (int c = 1; c <= model.ClanCount(); ++c)
    if (SplitsLine(model.ClanName(c))) throw LineBreakError("clan " + std::to_string(c));
  for (int p = 1; p <= model.PlayerCount(); ++p)
    if (model.PlayerClan(p) < 0 || model.PlayerClan(p) > model.ClanCount())
      throw outOfRange("clan of player " + std::to_string(p));
}

// A little more than the text of map block m takes, so its buffer is not copied as it grows.
size_t BlockEstimate(const StatisticsModel& model, int m) {
  const auto n = static_cast<size_t>(model.MapPlayerCount(m));
  return 64 + n * (n + 16) * 4 + static_cast<size_t>(model.MapEvents(0, 0, m)) * 10;
}

// Writes map blocks 0..records. A large file's blocks are formatted on up to 8 threads, each
// a contiguous range of records into its own buffer, and the buffers go to write in file
// order as they are ready, so the disk starts on the first while the others are formatted.
// Each block is checked as it is written (WriteMapBlock).
void WriteMapBlocks(LineWriter& out, const ChunkWriter& write, const StatisticsModel& model) {
  const int records = model.MapRecordCount();
  // sizes[m]: the estimated bytes of blocks 0..m-1.
  std::vector<size_t> sizes{0};
  for (int m = 0; m <= records; ++m) sizes.push_back(sizes.back() + BlockEstimate(model, m));
  const size_t bytes = sizes.back();
  // A megabyte a thread at least, so small files are not worth a thread.
  const size_t workers = WorkerCount(bytes / (1 << 20));
  if (workers <= 1) {
    for (int m = 0; m <= records; ++m) WriteMapBlock(out, model, m, true);
    return;
  }
  out.Flush();
  std::vector<std::future<std::string>> ranges;
  size_t first = 0;
  for (size_t w = 1; w <= workers; ++w) {
    const auto last =
        static_cast<size_t>(std::lower_bound(sizes.begin(), sizes.end(), bytes * w / workers) - sizes.begin());
    ranges.push_back(std::async(std::launch::async | std::launch::deferred, [&, first, last] {
      LineWriter part;
      part.Reserve(sizes[last] - sizes[first]);
      for (size_t m = first; m < last; ++m) WriteMapBlock(part, model, static_cast<int>(m), true);
      return part.Take();
    }));
    first = last;
  }
  for (auto& range : ranges) write(range.get());
}

}  // namespace

std::string WriteDatabase(const StatisticsModel& model, const DatabaseOptions& options,
                          std::optional<SavedLimits> limits) {
  LineWriter out;
  // A close estimate of the size saves the copies of a growing buffer.
  size_t estimate = 4096;
  for (int m = 0; m <= model.MapRecordCount(); ++m) estimate += BlockEstimate(model, m);
  out.Reserve(estimate);
  WriteHead(out, model, options, limits);
  for (int m = 0; m <= model.MapRecordCount(); ++m) WriteMapBlock(out, model, m);
  WriteTail(out, model, options);
  return out.Take();
}

SaveReport SaveDataToDisk(const StatisticsModel& model, const DatabaseOptions& options, const KordexSettings& settings,
                          std::optional<SavedLimits> limits) {
  const std::string path = settings.DatabasePath();
  const std::string backup = settings.BackupPath();
  try {
    CheckReadable(model, options, limits);
    const auto produce = [&](const ChunkWriter& write) {
      LineWriter out([&](std::string_view chunk) { write(std::string(chunk)); });
      WriteHead(out, model, options, limits);
      WriteMapBlocks(out, write, model);
      WriteTail(out, model, options);
      out.Flush();
    };
    WriteFileReplacing(path, produce, [&] {
      if (path == backup || ::access(path.c_str(), F_OK) != 0) return;
      // The previous file becomes the backup; a hard link keeps the database in place until
      // the new one is renamed over it.
      ::unlink(backup.c_str());
      if (::link(path.c_str(), backup.c_str()) != 0 && std::rename(path.c_str(), backup.c_str()) != 0)
        throw KordexError(ErrorCode::PermissionDenied, backup);
    });
  } catch (const KordexError& e) {
    return {e};
  }
  return {};
}

}  // namespace kordex
