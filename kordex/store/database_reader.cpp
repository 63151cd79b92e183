#include "kordex/store/database_file.h"

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr const char* kAllDataTitle = "All Data";

// A number that indexes something of the file, checked against it: a bad one is damage.
int32_t ReadIndex(FieldReader& in, int lowest, int highest) {
  const size_t start = in.Position();
  const int32_t value = in.ReadInt32();
  if (value < lowest || value > highest) throw in.NumberError(ErrorCode::SubscriptOutOfRange, start);
  return value;
}

void ReadMapBlock(FieldReader& in, StatisticsModel& model, int m) {
  model.SetMapName(m, in.ReadText());
  const int32_t n = in.ReadInt32();
  model.SetMapPlayerCount(m, n);
  for (int s = 1; s <= n; ++s) model.SetSlotName(m, s, in.ReadText());
  // Made after the names, so that its size is one the file has shown it holds.
  std::vector<int32_t> frags(static_cast<size_t>(n));
  std::array<float, 16> stats{};
  for (int s = 1; s <= n; ++s) {
    model.SetSlotName(m, s, in.ReadText());
    model.SetSlotTeam(m, s, in.ReadInt32());
    for (int32_t& f : frags) f = in.ReadInt32();
    model.SetFragRow(m, s, frags.data(), n);
    for (int c = 1; c <= ColumnCount; ++c) stats[static_cast<size_t>(c)] = in.ReadSingle();
    model.SetStatRow(m, s, stats);
  }
  const int32_t count = in.ReadInt32();
  // Every pair takes two bytes at least: a larger count is damage, not a list to make room for.
  if (count < 0 || static_cast<size_t>(count) > in.BytesLeft() / 2)
    throw KordexError(ErrorCode::SubscriptOutOfRange, "events of map " + std::to_string(m));
  // Pair 0 carries nothing; it is read past whatever it holds.
  in.ReadInt32();
  in.ReadInt32();
  // One list a reading thread, reused from record to record.
  thread_local std::vector<StatisticsModel::EventPair> events;
  events.resize(static_cast<size_t>(count));
  // The subject is a slot of the level; the second is a slot too (the killer) or a kind (<= 0).
  for (auto& [subject, second] : events) {
    subject = ReadIndex(in, 1, n);
    second = ReadIndex(in, INT32_MIN, n);
  }
  model.SetEventList(m, events);
}

// The line ends among eight bytes (the first byte the lowest), as one high bit each.
uint64_t LineEndBits(uint64_t bytes) {
  const uint64_t x = bytes ^ 0x0A0A0A0A0A0A0A0AULL;
  return ~(((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | x) & 0x8080808080808080ULL;
}

#if defined(__SSE2__)
// The line ends among the 64 bytes at p, one bit each (the first byte the lowest).
uint64_t LineEnds64(const char* p) {
  const __m128i lf = _mm_set1_epi8('\n');
  uint64_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    bits |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))} << (16 * i);
  }
  return bits;
}

// The bits set in x, without the library call the baseline instruction set would need.
size_t BitCount(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ULL;
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<size_t>((x * 0x0101010101010101ULL) >> 56);
}

#endif

// The offset after the next `lines` line ends from pos, or npos when the text holds fewer.
size_t SkipLines(std::string_view text, size_t pos, size_t lines) {
#if defined(__SSE2__)
  // The line count of a large file is one pass over it on one thread: 64 bytes at a time.
  for (; lines > 0 && text.size() - pos >= 64; pos += 64) {
    uint64_t ends = LineEnds64(text.data() + pos);
    const size_t count = BitCount(ends);
    if (count >= lines) {
      for (; lines > 1; --lines) ends &= ends - 1;
      return pos + static_cast<size_t>(std::countr_zero(ends)) + 1;
    }
    lines -= count;
  }
#endif
  // Eight bytes at a time; the multiplication adds up their line ends in the top byte.
  for (; lines > 0 && text.size() - pos >= 8; pos += 8) {
    uint64_t bytes;
    std::memcpy(&bytes, text.data() + pos, 8);
    uint64_t ends = LineEndBits(bytes);
    const auto count = static_cast<size_t>(((ends >> 7) * 0x0101010101010101ULL) >> 56);
    if (count >= lines) {
      for (; lines > 1; --lines) ends &= ends - 1;
      return pos + static_cast<size_t>(std::countr_zero(ends)) / 8 + 1;
    }
    lines -= count;
  }
  while (lines > 0 && pos < text.size())
    if (text[pos++] == '\n') --lines;
  return lines == 0 ? pos : std::string_view::npos;
}

// The whole number at pos, or -1 when there is none.
int CountAt(std::string_view text, size_t pos) {
  try {
    return FieldReader(text, pos).ReadInt32();
  } catch (const KordexError&) {
    return -1;
  }
}

// Where map blocks 0..records start, and where the last of them ends, if every field has a
// line of its own as in the files we write: found by counting lines, so that the blocks can
// be read side by side. Stops at the first block that does not fit; every start is checked.
std::vector<size_t> GuessBlockStarts(std::string_view text, size_t pos, int records, int maxPlayers) {
  constexpr size_t npos = std::string_view::npos;
  std::vector<size_t> starts{pos};
  for (int m = 0; m <= records; ++m) {
    size_t p = SkipLines(text, pos, 1);
    const int n = p == npos ? -1 : CountAt(text, p);
    if (n < 0 || n > maxPlayers) break;
    const auto slots = static_cast<size_t>(n);
    p = SkipLines(text, p, 1 + slots + slots * (slots + 2 + ColumnCount));
    const int events = p == npos ? -1 : CountAt(text, p);
    if (events < 0) break;
    p = SkipLines(text, p, 1 + 2 * (static_cast<size_t>(events) + 1));
    if (p == npos) break;
    starts.push_back(pos = p);
  }
  return starts;
}

// Reads map blocks 0..records, side by side from the guessed starts. A block counts only when
// the one before it ended where it starts; from the first that does not, the rest is read
// again in order, so a damaged file gives the same model and the same error as an ordered read.
// The pages of a mapped file are released behind each reader as it goes, so the file is not
// held in memory beside the model it becomes.
void ReadMapBlocks(FieldReader& in, std::string_view text, const MappedFile* mapped, StatisticsModel& model,
                   int records) {
  const std::vector<size_t> starts = GuessBlockStarts(text, in.Position(), records, model.MaxPlayers());
  model.MakeRecords(records);
  const size_t guessed = starts.size() - 1;
  std::vector<char> read(guessed, 0);
  const auto readRange = [&](size_t first, size_t last) {
    size_t kept = starts[first];
    for (size_t m = first; m < last; ++m) {
      try {
        FieldReader block(text, starts[m]);
        ReadMapBlock(block, model, static_cast<int>(m));
        read[m] = block.Position() == starts[m + 1];
      } catch (...) {
        // The ordered read below raises it again.
      }
      // A megabyte at a time, as a call per block would cost more than it saves.
      if (mapped && (starts[m + 1] - kept >= (1 << 20) || m + 1 == last)) {
        mapped->Release(kept, starts[m + 1]);
        kept = starts[m + 1];
      }
    }
  };
  // A megabyte a thread at least, so small files are not worth a thread.
  const size_t bytes = starts.back() - starts.front();
  const size_t workers = WorkerCount(bytes / (1 << 20) + 1);
  std::vector<size_t> firsts;
  for (size_t w = 0; w <= workers; ++w)
    firsts.push_back(static_cast<size_t>(
        std::lower_bound(starts.begin(), starts.end() - 1, starts.front() + bytes * w / workers) - starts.begin()));
  std::vector<std::future<void>> others;
  for (size_t w = 1; w < workers; ++w)
    others.push_back(std::async(std::launch::async | std::launch::deferred, readRange, firsts[w], firsts[w + 1]));
  readRange(firsts[0], firsts[1]);
  for (auto& other : others) other.get();

  size_t m = 0;
  while (m < guessed && read[m]) ++m;
  in = FieldReader(text, starts[m]);
  for (size_t rest = m; rest <= static_cast<size_t>(records); ++rest) model.ClearRecord(static_cast<int>(rest));
  for (; m <= static_cast<size_t>(records); ++m) ReadMapBlock(in, model, static_cast<int>(m));
}

void ReadItems(std::string_view content, const MappedFile* mapped, FieldReader& in, StatisticsModel& model,
               DatabaseOptions& options, LoadReport& report) {
  std::string first = in.ReadText();
  const bool current = first == kVersionMark;
  FieldReader firstAgain(first);
  report.oldVersion = !current;
  const int32_t maxMaps = current ? in.ReadInt32() : firstAgain.ReadInt32();
  const int32_t maxPlayers = in.ReadInt32();
  model.SetArrays(maxMaps, maxPlayers);
  const int32_t records = in.ReadInt32();
  // The last record is the scratch record of the totals, never a level. Every map block takes
  // five fields of a byte at least: a larger count is damage, not records to make room for.
  if (records < 0 || records > maxMaps - 1 || static_cast<size_t>(records) + 1 > in.BytesLeft() / 5)
    throw KordexError(ErrorCode::SubscriptOutOfRange, "map count");
  model.SetGameMaps(0, 0, records);
  model.SetGameCount(in.ReadInt32());
  options.MinimumPoints = in.ReadText();
  model.SuicideFactor = in.ReadInt32();
  options.ColumnWidth = in.ReadText();
  if (options.ColumnWidth.empty()) options.ColumnWidth = "900";

  ReadMapBlocks(in, content, mapped, model, records);
  model.SetGameCount(in.ReadInt32());
  for (int g = 0; g <= model.GameCount(); ++g) {
    model.SetGameName(g, in.ReadText());
    // Game 0 lists every record, so its count is the record count: any other would save a
    // file of another record count than the blocks it holds.
    const int32_t maps = g == 0 ? ReadIndex(in, records, records) : in.ReadInt32();
    if (maps < 0) throw KordexError(ErrorCode::SubscriptOutOfRange, "game " + std::to_string(g));
    model.SetGameMaps(0, g, maps);
    for (int k = 1; k <= maps; ++k) model.SetGameMaps(k, g, ReadIndex(in, 1, records));
  }
  for (int p = 1; p <= model.PlayerCount(); ++p) model.SetLastSkill(p, in.ReadInt32());
  // The older layout may end here; the current one always goes on to its clan section.
  if (!in.AtEnd()) options.BrowserLocation = in.ReadText();
  if (!current) return;

  const int32_t clans = in.ReadInt32();
  model.SetClanCount(clans);
  for (int c = 1; c <= clans; ++c) model.SetClanName(c, in.ReadText());
  for (int p = 1; p <= model.PlayerCount(); ++p) model.SetPlayerClan(p, ReadIndex(in, 0, clans));
  // Every value we write ends its line: a file that stops inside its last one was cut there.
  if (const size_t end = in.Position(); end == 0 || (content[end - 1] != '\n' && content[end - 1] != '\r'))
    throw KordexError(ErrorCode::InputPastEndOfFile);
}

// What every completed load leaves: "All Data" on record 0, nobody hidden.
void FinishLoad(StatisticsModel& model) {
  model.SetMapName(AllDataRecord, kAllDataTitle);
  model.ClearPlayerHidden();
}

// An unreadable file leaves an empty model, which a new database starts from.
LoadReport Unreadable(LoadReport report, const KordexError& e, StatisticsModel& model) {
  model = StatisticsModel();
  model.SetMapName(AllDataRecord, kAllDataTitle);
  report.outcome = LoadOutcome::Unreadable;
  report.error = e;
  return report;
}

}  // namespace

LoadReport ReadDatabase(std::string_view content, StatisticsModel& model, DatabaseOptions& options,
                        const MappedFile* mapped) {
  if (mapped && (mapped->Text().data() != content.data() || mapped->Text().size() != content.size())) mapped = nullptr;
  // The previous model is released on another thread while the file is read.
  const auto release = std::async(std::launch::async | std::launch::deferred,
                                  [previous = std::exchange(model, StatisticsModel())]() mutable {
                                    const StatisticsModel gone = std::move(previous);
                                  });
  FieldReader in(content);
  LoadReport report;
  try {
    ReadItems(content, mapped, in, model, options, report);
  } catch (const KordexError& e) {
    // A file that ends early is damage wherever it ends, named by the line it ends on.
    if (e.code() != ErrorCode::InputPastEndOfFile) return Unreadable(report, e, model);
    return Unreadable(report, KordexError(e.code(), "line " + std::to_string(in.Line())), model);
  }
  FinishLoad(model);
  return report;
}

LoadReport LoadDataFromDisk(StatisticsModel& model, DatabaseOptions& options, const KordexSettings& settings) {
  const std::string path = settings.DatabasePath();
  std::optional<MappedFile> content;
  try {
    content = MappedFile::Open(path);
  } catch (const KordexError& e) {
    // A file that cannot be read at all goes the way of any other read error.
    return Unreadable({}, e, model);
  }
  if (!content) {
    model = StatisticsModel();
    LoadReport missing;
    missing.outcome = LoadOutcome::Missing;
    return missing;
  }
  return ReadDatabase(content->Text(), model, options, &*content);
}

}  // namespace kordex
