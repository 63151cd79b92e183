#include "kordex/store/database_file.h"

#include <unistd.h>

#include <cstdio>

#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"
#include "kordex/store/text_fields.h"

namespace kordex {

namespace {

constexpr int16_t kUnreadableMaxMaps = 200;
constexpr int16_t kUnreadableMaxPlayers = 20;
constexpr const char* kAllDataTitle = "All Data";

void WriteMapBlock(LineWriter& out, const StatisticsModel& model, int m) {
  const int n = model.MapPlayerCount(m);
  out.Text(model.MapName(m));
  out.Whole(n);
  for (int s = 1; s <= n; ++s) out.Text(model.SlotName(m, s));
  std::vector<int16_t> frags(static_cast<size_t>(n));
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
  std::vector<int16_t> values(2, 0);
  values.reserve(2 * events.size() + 2);
  for (const auto& [subject, second] : events) {
    values.push_back(subject);
    values.push_back(second);
  }
  out.Wholes(values);
}

void ReadMapBlock(FieldReader& in, StatisticsModel& model, int m) {
  model.SetMapName(m, in.ReadText());
  const int16_t n = in.ReadInt16();
  model.SetMapPlayerCount(m, n);
  for (int s = 1; s <= n; ++s) model.SetSlotName(m, s, in.ReadText());
  std::vector<int16_t> frags(static_cast<size_t>(n));
  std::array<float, 16> stats{};
  for (int s = 1; s <= n; ++s) {
    model.SetSlotName(m, s, in.ReadText());
    model.SetSlotTeam(m, s, in.ReadInt16());
    for (int16_t& f : frags) f = in.ReadInt16();
    model.SetFragRow(m, s, frags.data(), n);
    for (int c = 1; c <= ColumnCount; ++c) stats[static_cast<size_t>(c)] = in.ReadSingle();
    model.SetStatRow(m, s, stats);
  }
  const int16_t count = in.ReadInt16();
  if (count < 0 || count > kMaxEvents) throw KordexError(ErrorCode::SubscriptOutOfRange, "events of map " + std::to_string(m));
  // Pair 0 carries nothing; it is read past whatever it holds.
  in.ReadInt16();
  in.ReadInt16();
  std::vector<StatisticsModel::EventPair> events(static_cast<size_t>(count));
  for (auto& [subject, second] : events) {
    subject = in.ReadInt16();
    second = in.ReadInt16();
  }
  model.SetEventList(m, std::move(events));
}

// Which part of the file is being read, so an early end can be told apart by where it came.
enum class Section { Main, Clans };

void ReadItems(FieldReader& in, StatisticsModel& model, DatabaseOptions& options, Dialogs& dialogs,
               Section& section) {
  std::string first = in.ReadText();
  const bool current = first == kVersionMark;
  FieldReader firstAgain(first);
  if (!current) dialogs.Message(kOldVersionMessage);
  const int16_t maxMaps = current ? in.ReadInt16() : firstAgain.ReadInt16();
  const int16_t maxPlayers = in.ReadInt16();
  model.SetArrays(maxMaps, maxPlayers);
  const int16_t records = in.ReadInt16();
  // The last record is the scratch record of the totals, never a level.
  if (records < 0 || records > maxMaps - 1) throw KordexError(ErrorCode::SubscriptOutOfRange, "map count");
  model.SetGameMaps(0, 0, records);
  model.SetGameCount(in.ReadInt16());
  options.MinimumPoints = in.ReadText();
  model.SuicideFactor = in.ReadInt16();
  options.ColumnWidth = in.ReadText();
  if (options.ColumnWidth.empty()) options.ColumnWidth = "900";

  for (int m = 0; m <= records; ++m) ReadMapBlock(in, model, m);
  model.SetGameCount(in.ReadInt16());
  for (int g = 0; g <= model.GameCount(); ++g) {
    model.SetGameName(g, in.ReadText());
    const int16_t maps = in.ReadInt16();
    // Game 0 lists every record, so its count is the record count and has the same bound.
    if (maps < 0 || (g == 0 && maps > maxMaps - 1))
      throw KordexError(ErrorCode::SubscriptOutOfRange, "game " + std::to_string(g));
    model.SetGameMaps(0, g, maps);
    for (int k = 1; k <= maps; ++k) model.SetGameMaps(k, g, in.ReadInt16());
  }
  for (int p = 1; p <= model.PlayerCount(); ++p) model.SetLastSkill(p, in.ReadInt16());
  if (!in.AtEnd()) options.BrowserLocation = in.ReadText();
  if (!current) return;

  section = Section::Clans;
  const int16_t clans = in.ReadInt16();
  model.SetClanCount(clans);
  for (int c = 1; c <= clans; ++c) model.SetClanName(c, in.ReadText());
  for (int p = 1; p <= model.PlayerCount(); ++p) model.SetPlayerClan(p, in.ReadInt16());
}

// What every completed or early-ended load leaves: "All Data" on record 0, the totals shown.
void FinishLoad(StatisticsModel& model) {
  model.SetMapName(AllDataRecord, kAllDataTitle);
  model.CurrentMap = 0;
  model.CurrentGame = 0;
  model.ClearPlayerHidden();
}

// "number description", with the error's context unless it only repeats the file name.
std::string Reason(const KordexError& e, const std::string& path) {
  std::string text = std::to_string(e.number()) + " " + e.description();
  if (!e.detail().empty() && e.detail() != path) text += " (" + e.detail() + ")";
  return text;
}

LoadOutcome ReportUnreadable(const std::string& path, const KordexError& e, StatisticsModel& model,
                             Dialogs& dialogs) {
  dialogs.Message("The database " + path + " could not be read: " + Reason(e, path) +
                  "\rKordex starts with an empty database instead.");
  model = StatisticsModel();
  model.SetArrays(kUnreadableMaxMaps, kUnreadableMaxPlayers);
  model.SetMapName(AllDataRecord, kAllDataTitle);
  return LoadOutcome::Unreadable;
}

void WriteItems(LineWriter& out, const StatisticsModel& model, const DatabaseOptions& options,
                std::optional<SavedLimits> limits) {
  const int records = model.MapRecordCount();
  out.Text(kVersionMark);
  out.Whole(limits ? limits->maxMaps : model.MaxMaps());
  out.Whole(limits ? limits->maxPlayers : model.MaxPlayers());
  out.Whole(records);
  out.Whole(model.GameCount());
  out.Text(options.MinimumPoints);
  out.Whole(model.SuicideFactor);
  out.Text(options.ColumnWidth);
  for (int m = 0; m <= records; ++m) WriteMapBlock(out, model, m);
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

}  // namespace

std::string WriteDatabase(const StatisticsModel& model, const DatabaseOptions& options,
                          std::optional<SavedLimits> limits) {
  LineWriter out;
  // A close estimate of the size saves the copies of a growing buffer.
  size_t estimate = 4096;
  for (int m = 0; m <= model.MapRecordCount(); ++m) {
    const size_t n = static_cast<size_t>(model.MapPlayerCount(m));
    estimate += 64 + n * (n + 16) * 4 + static_cast<size_t>(model.MapEvents(0, 0, m)) * 10;
  }
  out.Reserve(estimate);
  WriteItems(out, model, options, limits);
  return out.Take();
}

LoadOutcome ReadDatabase(std::string_view content, const std::string& path, StatisticsModel& model,
                         DatabaseOptions& options, Dialogs& dialogs) {
  model = StatisticsModel();
  FieldReader in(content);
  Section section = Section::Main;
  try {
    ReadItems(in, model, options, dialogs, section);
  } catch (const KordexError& e) {
    if (e.code() == ErrorCode::InputPastEndOfFile) {
      if (section == Section::Clans) dialogs.Message(kOldVersionMessage);
      FinishLoad(model);
      return LoadOutcome::EndedEarly;
    }
    return ReportUnreadable(path, e, model, dialogs);
  }
  FinishLoad(model);
  return LoadOutcome::Loaded;
}

bool SaveDataToDisk(const StatisticsModel& model, const DatabaseOptions& options,
                    const KordexSettings& settings, Dialogs& dialogs, std::optional<SavedLimits> limits) {
  const std::string path = settings.DatabasePath();
  const std::string backup = settings.BackupPath();
  try {
    const auto produce = [&](const ChunkWriter& write) {
      LineWriter out(write);
      WriteItems(out, model, options, limits);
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
    dialogs.Message("The database could not be saved to " + path + ": " + Reason(e, path) +
                    "\rThe file on disk is unchanged.");
    return false;
  }
  return true;
}

LoadOutcome LoadDataFromDisk(StatisticsModel& model, DatabaseOptions& options,
                             const KordexSettings& settings, Dialogs& dialogs) {
  const std::string path = settings.DatabasePath();
  std::optional<MappedFile> content;
  try {
    content = MappedFile::Open(path);
  } catch (const KordexError& e) {
    // A file that cannot be read at all goes the way of any other read error.
    return ReportUnreadable(path, e, model, dialogs);
  }
  if (!content) {
    dialogs.Message(kNoDataMessage);
    model = StatisticsModel();
    return LoadOutcome::Missing;
  }
  return ReadDatabase(content->Text(), path, model, options, dialogs);
}

std::string DatabaseCaption(const KordexSettings& settings) { return "Kordex: " + settings.DatabaseFile; }

}  // namespace kordex
