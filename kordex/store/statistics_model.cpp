/*
 * Holds game records, player slots, frag matrices, events and the roster behind checked accessors,
 * and can return to an earlier state. Accessors reach a record through RecordAt and grow storage
 * only when something is written; a read past the stored part gives zero or an empty string. The
 * writing RecordAt also feeds the change point: KeepChangePoint copies all but the records, and a
 * record is then saved just before its first change. RestoreChangePoint puts these pieces together
 * again. Code that changes records_ or scratch_ must go through RecordAt or, as SetArrays does,
 * save them itself.
 */
#include "kordex/store/statistics_model.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "kordex/store/name_pattern.h"

namespace kordex {

namespace {

const std::string kEmpty;

void Check(bool inRange) {
  if (!inRange) throw KordexError(ErrorCode::SubscriptOutOfRange);
}

// Element i of an array that grows on write (the index already checked against its bound).
template <typename T>
T& Cell(std::vector<T>& array, int i) {
  if (array.size() <= static_cast<size_t>(i)) array.resize(static_cast<size_t>(i) + 1);
  return array[static_cast<size_t>(i)];
}

// Writes element i. The array ends with its last value that is not empty, so that two
// models with the same contents hold the same storage.
template <typename T>
void SetCell(std::vector<T>& array, int i, T value) {
  // A default value past the end already reads back as such, so nothing is stored for it.
  if (static_cast<size_t>(i) >= array.size() && value == T()) return;
  // Writing 0 to element 2 of {5, 0, 7} first gives {5, 0, 0}, and the trimming below leaves {5}.
  Cell(array, i) = std::move(value);
  while (!array.empty() && array.back() == T()) array.pop_back();
}

}  // namespace

const std::array<std::string, 16>& ColumnName() {
  static const std::array<std::string, 16> names = {"",
                                                    "Kills",
                                                    "Deaths",
                                                    "Efficiency",
                                                    "Skill",
                                                    "Suicides",
                                                    "Frags",
                                                    "Flag Captures",
                                                    "F. Defences",
                                                    "F. Returns",
                                                    "FC Defences",
                                                    "Capt. Assists",
                                                    "FC Frag",
                                                    "Tot. CTF",
                                                    "Tot. Points",
                                                    ""};
  return names;
}

std::string LowerName(const std::string& name) {
  std::string out = name;
  for (char& ch : out) {
    // char may be signed, and bytes from 0x80 up would then compare as negative numbers.
    auto c = static_cast<unsigned char>(ch);
    // Names are shown as Latin-1, whose capitals lower-case the way the desktop always has.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
      // 0xC4 becomes 0xE4; 0xD7 is left out because in Latin-1 it is the multiplication sign, not
      // a letter.
      c = static_cast<unsigned char>(c + 0x20);
    } else if (c == 0x8A || c == 0x8C || c == 0x8E) {
      // These are letters of Windows-1252 outside the regular block, where the small letter lies
      // 0x10 higher, as 0x9A does for 0x8A.
      c = static_cast<unsigned char>(c + 0x10);
    } else if (c == 0x9F) {
      c = 0xFF;
    }
    ch = static_cast<char>(c);
  }
  return out;
}

bool SameName(const std::string& a, const std::string& b) {
  // LowerName replaces byte for byte and keeps the length, so names of unequal length differ
  // without being converted.
  return a.size() == b.size() && LowerName(a) == LowerName(b);
}

// What RestoreChangePoint needs, split so that a small change costs little. Records come back from
// two sources: the array itself, current or set aside in all, and the copies in saved, which
// overwrite the changed entries. kept has one flag for each record that existed at the start, so a
// record is copied at most once.
struct StatisticsModel::ChangePoint {
  StatisticsModel rest;    // everything but the records, as it was
  size_t records = 0;      // the size of records_ then; later records are new
  std::vector<char> kept;  // kept[m]: record m is among saved
  std::vector<std::pair<size_t, Record>> saved;
  std::optional<Record> scratch;
  // The records as SetArrays found them, when it was called since.
  std::optional<std::vector<Record>> all;
};

// These members are defined here because ChangePoint is incomplete in the header, and destroying a
// unique_ptr needs the complete type.
StatisticsModel::ChangeSlot::ChangeSlot() = default;
StatisticsModel::ChangeSlot::ChangeSlot(const ChangeSlot&) {}
StatisticsModel::ChangeSlot::ChangeSlot(ChangeSlot&&) noexcept = default;
StatisticsModel::ChangeSlot& StatisticsModel::ChangeSlot::operator=(const ChangeSlot&) {
  // A model given other contents has nothing to go back to.
  point.reset();
  return *this;
}
StatisticsModel::ChangeSlot& StatisticsModel::ChangeSlot::operator=(ChangeSlot&&) noexcept = default;
StatisticsModel::ChangeSlot::~ChangeSlot() = default;

// A second call replaces the earlier point, but only in the last line, so a failure on the way
// leaves that one in force.
void StatisticsModel::KeepChangePoint() {
  auto point = std::make_unique<ChangePoint>();
  // The rest is copied without the records, which are kept one by one as they change.
  std::vector<Record> records = std::exchange(records_, {});
  Record scratch = std::exchange(scratch_, {});
  try {
    point->rest = *this;
  } catch (...) {
    // The model must get its records back before the exception leaves, or a failed copy would
    // empty it.
    records_ = std::move(records);
    scratch_ = std::move(scratch);
    throw;
  }
  records_ = std::move(records);
  scratch_ = std::move(scratch);
  point->records = records_.size();
  point->kept.assign(records_.size(), 0);
  change_.point = std::move(point);
}

void StatisticsModel::KeepForChangePoint(int m) {
  ChangePoint& point = *change_.point;
  if (m == maxMaps_) {
    if (!point.scratch) point.scratch = scratch_;
    return;
  }
  // After SetArrays the records are new ones; the earlier ones are all kept.
  const auto i = static_cast<size_t>(m);
  // With 5 records at the start, record 6 needs no copy, for the restore cuts the array back to 5;
  // record 2 is copied once and then has its flag set.
  if (point.all || i >= point.records || point.kept[i]) return;
  point.saved.emplace_back(i, records_[i]);
  point.kept[i] = 1;
}

void StatisticsModel::RestoreChangePoint() {
  if (!change_.point) return;
  // The point leaves change_ first: the assignment below replaces change_, and would otherwise
  // destroy the object it is reading from.
  const std::unique_ptr<ChangePoint> point = std::move(change_.point);
  std::vector<Record> records = point->all ? std::move(*point->all) : std::move(records_);
  records.resize(point->records);
  for (auto& [m, record] : point->saved) records[m] = std::move(record);
  Record scratch = point->scratch ? std::move(*point->scratch) : std::move(scratch_);
  *this = std::move(point->rest);
  // rest was copied while both were empty, so they are filled in after the assignment.
  records_ = std::move(records);
  scratch_ = std::move(scratch);
}

void StatisticsModel::DropChangePoint() { change_.point.reset(); }

StatisticsModel::StatisticsModel() { SetArrays(kDefaultMaxMaps, kDefaultMaxPlayers); }

void StatisticsModel::SetArrays(int32_t maxMaps, int32_t maxPlayers) {
  if (maxMaps < 1 || maxPlayers < 1) throw KordexError(ErrorCode::SubscriptOutOfRange);
  if (change_.point && !change_.point->all) {
    // Must run while maxMaps_ still has its old value, by which the scratch record is recognised.
    // The records are then moved into the point, not copied, and a later SetArrays finds all set
    // and leaves them alone.
    KeepForChangePoint(maxMaps_);
    change_.point->all = std::exchange(records_, {});
  }
  maxMaps_ = maxMaps;
  maxPlayers_ = maxPlayers;
  // Nothing is sized by the limits: every array grows with what is written.
  gameName_.clear();
  gameMaps_.clear();
  records_.clear();
  scratch_ = Record();
  lastSkill_.clear();
  playerClan_.clear();
  playerHidden_.clear();
  // The clan names stay, and the fixed length of kMaxClans + 1 lets ClanName and SetClanName index
  // after the range check alone.
  clanName_.resize(kMaxClans + 1);
}

void StatisticsModel::MakeRecords(int last) {
  CheckRecord(last);
  // No copy for the change point is needed, as the added records lie beyond its count. Growing can
  // move the array, so a reference from RecordAt may be invalid afterwards. The scratch record
  // lies outside records_, hence last < maxMaps_.
  if (last < maxMaps_ && records_.size() <= static_cast<size_t>(last)) records_.resize(static_cast<size_t>(last) + 1);
}

// The bound is inclusive: maxMaps_ itself is the index of the scratch record.
void StatisticsModel::CheckRecord(int m) const { Check(m >= 0 && m <= maxMaps_); }
void StatisticsModel::CheckSlot(int s) const { Check(s >= 0 && s <= maxPlayers_); }

StatisticsModel::Record& StatisticsModel::RecordAt(int m) {
  CheckRecord(m);
  // Saved before the reference is handed out, since the caller writes through it. Calling this
  // counts as a write even if nothing changes, so plain reading belongs to the const overload.
  if (change_.point) KeepForChangePoint(m);
  if (m == maxMaps_) return scratch_;
  MakeRecords(m);
  return records_[static_cast<size_t>(m)];
}

const StatisticsModel::Record& StatisticsModel::RecordAt(int m) const {
  // A record not yet written reads as this shared empty one, so reading neither grows storage nor
  // feeds the change point.
  static const Record kEmptyRecord;
  CheckRecord(m);
  if (m == maxMaps_) return scratch_;
  return static_cast<size_t>(m) < records_.size() ? records_[static_cast<size_t>(m)] : kEmptyRecord;
}

void StatisticsModel::GrowSlots(Record& r, int s) {
  const size_t need = static_cast<size_t>(s) + 1;
  // The size of slotName stands for all three arrays, so they must be grown together.
  if (r.slotName.size() < need) {
    r.slotName.resize(need);
    r.slotTeam.resize(need, 0);
    r.stat.resize(need, std::array<float, 16>{});
  }
}

// The cell of victim v and killer k lies at v * fragSide + k, so a new side moves every row but
// the first, and the rows are copied one by one. For side 5 with fragSide 4 the new side is 8, and
// cell [1, 2] goes from index 6 to 10. The cap is maxPlayers_ + 1 because slots run from 0 to
// maxPlayers_; 64-bit arithmetic keeps the doubling from overflowing.
void StatisticsModel::GrowFrag(Record& r, int side) {
  if (r.fragSide >= side) return;
  // Grow geometrically so that adding slots one by one stays linear.
  const int newSide =
      static_cast<int>(std::max<int64_t>(side, std::min<int64_t>(int64_t{maxPlayers_} + 1, int64_t{r.fragSide} * 2)));
  const auto oldSide = static_cast<size_t>(r.fragSide);
  PackedInts grown(static_cast<size_t>(newSide) * newSide);
  std::vector<int32_t> row(oldSide);
  for (size_t v = 0; v < oldSide; ++v) {
    r.frag.GetRange(v * oldSide, row.data(), oldSide);
    grown.SetRange(v * static_cast<size_t>(newSide), row.data(), oldSide);
  }
  r.frag = std::move(grown);
  r.fragSide = newSide;
}

void StatisticsModel::ZeroTheMap(int m) {
  Record& r = RecordAt(m);
  // Read before the counts are cleared: for record 0 this is the very count set to 0 below.
  const int players = PlayerCount();
  for (int i = 0; i <= players && i < static_cast<int>(r.stat.size()); ++i) {
    for (int c = 1; c <= ColumnCount; ++c) r.stat[static_cast<size_t>(i)][static_cast<size_t>(c)] = 0;
    r.slotTeam[static_cast<size_t>(i)] = 0;
  }
  const int cells = std::min(players + 1, r.fragSide);
  // Only the upper left block is cleared. With 3 players and a side of 8, four cells are zeroed
  // from each of the indices 0, 8, 16 and 24.
  for (int j = 0; j < cells; ++j) r.frag.Zero(static_cast<size_t>(j) * r.fragSide, static_cast<size_t>(cells));
  r.events.Clear();
  r.eventCount = 0;
  r.playerCount = 0;
  r.mapName.clear();
}

std::vector<int32_t> StatisticsModel::SlotMapOf(int srcMap, int destMap) const {
  const int srcCount = MapPlayerCount(srcMap);
  const int destCount = MapPlayerCount(destMap);
  std::vector<int32_t> slotMap(static_cast<size_t>(srcCount) + 1, 0);
  std::vector<std::string> destNames(static_cast<size_t>(destCount) + 1);
  for (int d = 1; d <= destCount; ++d) destNames[static_cast<size_t>(d)] = LowerName(SlotName(destMap, d));
  for (int s = 1; s <= srcCount; ++s) {
    const std::string name = LowerName(SlotName(srcMap, s));
    for (int d = 1; d <= destCount; ++d) {
      if (destNames[static_cast<size_t>(d)] == name) {
        // Source names Fox and OWL against a destination holding owl alone give {0, 0, 1}.
        slotMap[static_cast<size_t>(s)] = static_cast<int32_t>(d);
        break;
      }
    }
  }
  return slotMap;
}

bool StatisticsModel::IsCTF(int ctfMap) const {
  const int count = MapPlayerCount(ctfMap);
  for (int s = 1; s <= count; ++s)
    if (Stat(ctfMap, s, ColTotalCTF) > 0) return true;
  return false;
}

int StatisticsModel::FindSlot(int m, const std::string& name) const {
  const std::string lower = LowerName(name);
  const int count = MapPlayerCount(m);
  for (int s = 1; s <= count; ++s)
    if (LowerName(SlotName(m, s)) == lower) return s;
  return 0;
}

void StatisticsModel::CopyRecord(int from, int to) {
  const Record& source = RecordAt(from);
  RecordAt(to) = source;
}

void StatisticsModel::ClearRecord(int m) { RecordAt(m) = Record(); }

void StatisticsModel::SetGameCount(int32_t n) {
  Check(n >= 0 && n <= maxMaps_);
  gameCount_ = n;
}

void StatisticsModel::SetClanCount(int32_t n) {
  Check(n >= 0 && n <= kMaxClans);
  clanCount_ = n;
}

const std::string& StatisticsModel::GameName(int g) const {
  CheckRecord(g);
  return static_cast<size_t>(g) < gameName_.size() ? gameName_[static_cast<size_t>(g)] : kEmpty;
}

void StatisticsModel::SetGameName(int g, std::string name) {
  CheckRecord(g);
  SetCell(gameName_, g, std::move(name));
}

int32_t StatisticsModel::GameMaps(int k, int g) const {
  CheckRecord(k);
  CheckRecord(g);
  if (static_cast<size_t>(g) >= gameMaps_.size()) return 0;
  const auto& column = gameMaps_[static_cast<size_t>(g)];
  return static_cast<size_t>(k) < column.size() ? column[static_cast<size_t>(k)] : 0;
}

void StatisticsModel::SetGameMaps(int k, int g, int32_t value) {
  CheckRecord(k);
  CheckRecord(g);
  if (value == 0 && GameMaps(k, g) == 0) return;
  // Stored as [g][k], the reverse of the arguments: on an empty array, k 2 and g 3 give four
  // columns, the last with three entries.
  Cell(Cell(gameMaps_, g), k) = value;
}

const std::string& StatisticsModel::MapName(int m) const { return RecordAt(m).mapName; }
void StatisticsModel::SetMapName(int m, std::string name) { RecordAt(m).mapName = std::move(name); }

int32_t StatisticsModel::MapPlayerCount(int m) const { return RecordAt(m).playerCount; }

void StatisticsModel::SetMapPlayerCount(int m, int32_t n) {
  CheckSlot(n);
  Check(n >= 0);
  // Slots grow as they are written, so a count alone (from a damaged file) costs nothing.
  RecordAt(m).playerCount = n;
}

const std::string& StatisticsModel::SlotName(int m, int s) const {
  const Record& r = RecordAt(m);
  CheckSlot(s);
  return static_cast<size_t>(s) < r.slotName.size() ? r.slotName[static_cast<size_t>(s)] : kEmpty;
}

// The span points into the record itself, so it holds only until names or records grow. A count of
// 5 with three names stored gives three entries.
std::span<const std::string> StatisticsModel::SlotNames(int m) const {
  const Record& r = RecordAt(m);
  // Slots beyond those written have empty names, which no search matches.
  return {r.slotName.data(), std::min(r.slotName.size(), static_cast<size_t>(r.playerCount) + 1)};
}

void StatisticsModel::SetSlotName(int m, int s, std::string name) {
  Record& r = RecordAt(m);
  CheckSlot(s);
  GrowSlots(r, s);
  r.slotName[static_cast<size_t>(s)] = std::move(name);
}

int32_t StatisticsModel::SlotTeam(int m, int s) const {
  const Record& r = RecordAt(m);
  CheckSlot(s);
  return static_cast<size_t>(s) < r.slotTeam.size() ? r.slotTeam[static_cast<size_t>(s)] : 0;
}

void StatisticsModel::SetSlotTeam(int m, int s, int32_t team) {
  Record& r = RecordAt(m);
  CheckSlot(s);
  GrowSlots(r, s);
  r.slotTeam[static_cast<size_t>(s)] = team;
}

float StatisticsModel::Stat(int m, int s, int c) const {
  const Record& r = RecordAt(m);
  CheckSlot(s);
  Check(c >= 0 && c <= 15);
  return static_cast<size_t>(s) < r.stat.size() ? r.stat[static_cast<size_t>(s)][static_cast<size_t>(c)] : 0.0f;
}

void StatisticsModel::SetStat(int m, int s, int c, float value) {
  Record& r = RecordAt(m);
  CheckSlot(s);
  Check(c >= 0 && c <= 15);
  GrowSlots(r, s);
  r.stat[static_cast<size_t>(s)][static_cast<size_t>(c)] = value;
}

void StatisticsModel::AddStat(int m, int s, int c, double amount) {
  SetStat(m, s, c, static_cast<float>(static_cast<double>(Stat(m, s, c)) + amount));
}

int32_t StatisticsModel::FragMatrix(int m, int v, int k) const {
  const Record& r = RecordAt(m);
  CheckSlot(v);
  CheckSlot(k);
  if (v >= r.fragSide || k >= r.fragSide) return 0;
  return r.frag[static_cast<size_t>(v) * r.fragSide + k];
}

void StatisticsModel::SetFragMatrix(int m, int v, int k, int32_t value) {
  Record& r = RecordAt(m);
  CheckSlot(v);
  CheckSlot(k);
  if (value == 0 && (v >= r.fragSide || k >= r.fragSide)) return;
  // Slots 5 and 2 ask for side 6, and the index below must use the side that results, which may be
  // larger.
  GrowFrag(r, std::max(v, k) + 1);
  r.frag.Set(static_cast<size_t>(v) * r.fragSide + k, value);
}

void StatisticsModel::AddFragMatrix(int m, int v, int k, long amount) {
  SetFragMatrix(m, v, k, CheckedAdd32(FragMatrix(m, v, k), amount));
}

int32_t StatisticsModel::MapEvents(int i, int j, int m) const {
  const Record& r = RecordAt(m);
  Check(i >= 0 && i <= 2 && j >= 0);
  if (i == 0) return j == 0 ? r.eventCount : 0;
  if (j == 0 || static_cast<size_t>(j) > r.events.size() / 2) return 0;
  // [2, 3] lies at 2 * 2 + 2 - 1 = 5, the second cell of the third pair.
  return r.events[2 * (static_cast<size_t>(j) - 1) + static_cast<size_t>(i) - 1];
}

void StatisticsModel::SetMapEvents(int i, int j, int m, int32_t value) {
  Record& r = RecordAt(m);
  Check(i >= 0 && i <= 2 && j >= 0);
  if (i == 0) {
    // Only [0, 0] holds a value (the count); the rest of row 0 stays zero.
    Check(j == 0 || value == 0);
    if (j == 0) {
      Check(value >= 0);
      // The count is independent of the stored pairs: lowering it cuts none of them, and EventList
      // then returns only as many as the count says.
      r.eventCount = value;
      r.events.Reserve(2 * static_cast<size_t>(value));
    }
    return;
  }
  if (j == 0) {
    Check(value == 0);
    return;
  }
  if (static_cast<size_t>(j) > r.events.size() / 2) {
    if (value == 0) return;
    r.events.Resize(2 * static_cast<size_t>(j));
  }
  r.events.Set(2 * (static_cast<size_t>(j) - 1) + static_cast<size_t>(i) - 1, value);
}

void StatisticsModel::FragRow(int m, int v, int n, int32_t* out) const {
  const Record& r = RecordAt(m);
  CheckSlot(v);
  CheckSlot(n);
  // Cells beyond the stored matrix are zeros.
  const int stored = v < r.fragSide ? std::min(n, r.fragSide - 1) : 0;
  // Column 0 is skipped, so at most fragSide - 1 cells are copied. With side 4 and n 6, three
  // cells are copied and out[3] to out[5] are set to 0.
  if (stored > 0) r.frag.GetRange(static_cast<size_t>(v) * r.fragSide + 1, out, static_cast<size_t>(stored));
  std::fill(out + stored, out + n, 0);
}

void StatisticsModel::SetFragRow(int m, int v, const int32_t* values, int n) {
  Record& r = RecordAt(m);
  CheckSlot(v);
  CheckSlot(n);
  // As for single cells, zeros beyond the stored matrix need no room; a row that holds more
  // makes room for all n slots at once, so a record read row by row is sized once.
  if (std::any_of(values, values + n, [](int32_t f) { return f != 0; })) GrowFrag(r, std::max(v, n) + 1);
  // True only for a row of zeros, since GrowFrag has made room for any other; it reads back as
  // zeros without being stored.
  if (v >= r.fragSide) return;
  const int stored = std::min(n, r.fragSide - 1);
  r.frag.SetRange(static_cast<size_t>(v) * r.fragSide + 1, values, static_cast<size_t>(stored));
}

std::array<float, 16> StatisticsModel::StatRow(int m, int s) const {
  const Record& r = RecordAt(m);
  CheckSlot(s);
  return static_cast<size_t>(s) < r.stat.size() ? r.stat[static_cast<size_t>(s)] : std::array<float, 16>{};
}

void StatisticsModel::SetStatRow(int m, int s, const std::array<float, 16>& values) {
  Record& r = RecordAt(m);
  CheckSlot(s);
  GrowSlots(r, s);
  r.stat[static_cast<size_t>(s)] = values;
}

std::vector<StatisticsModel::EventPair> StatisticsModel::EventList(int m) const {
  const Record& r = RecordAt(m);
  // The length follows the count; with a count of 5 and three pairs stored, the last two stay {0,
  // 0}.
  std::vector<EventPair> list(static_cast<size_t>(r.eventCount), EventPair{0, 0});
  const size_t stored = std::min(r.events.size() / 2, list.size());
  for (size_t k = 0; k < stored; ++k) list[k] = {r.events[2 * k], r.events[2 * k + 1]};
  return list;
}

void StatisticsModel::SetEventList(int m, const std::vector<EventPair>& events) {
  Record& r = RecordAt(m);
  Check(events.size() <= static_cast<size_t>(INT32_MAX));
  r.eventCount = static_cast<int32_t>(events.size());
  r.events.Assign(2 * events.size(), [&](size_t k) { return events[k / 2][k % 2]; });
}

int32_t StatisticsModel::LastSkill(int p) const {
  CheckSlot(p);
  return static_cast<size_t>(p) < lastSkill_.size() ? lastSkill_[static_cast<size_t>(p)] : 0;
}

void StatisticsModel::SetLastSkill(int p, int32_t skill) {
  CheckSlot(p);
  SetCell(lastSkill_, p, skill);
}

int32_t StatisticsModel::PlayerClan(int p) const {
  CheckSlot(p);
  return static_cast<size_t>(p) < playerClan_.size() ? playerClan_[static_cast<size_t>(p)] : 0;
}

void StatisticsModel::SetPlayerClan(int p, int32_t clan) {
  CheckSlot(p);
  Check(clan >= 0 && clan <= kMaxClans);
  SetCell(playerClan_, p, clan);
}

bool StatisticsModel::PlayerHidden(int p) const {
  CheckSlot(p);
  return static_cast<size_t>(p) < playerHidden_.size() && playerHidden_[static_cast<size_t>(p)] != 0;
}

void StatisticsModel::SetPlayerHidden(int p, bool hidden) {
  CheckSlot(p);
  SetCell(playerHidden_, p, static_cast<char>(hidden ? 1 : 0));
}

void StatisticsModel::ClearPlayerHidden() {
  std::fill(playerHidden_.begin(), playerHidden_.end(), 0);
  if (hidePatterns_.Empty()) return;
  // Roster names are the slots of record 0, and the patterns are lower-case, so each name is
  // lowered before the match. A player added later is not tested until the next call.
  for (int p = 1; p <= PlayerCount(); ++p)
    if (hidePatterns_.FirstMatch(LowerName(SlotName(AllDataRecord, p))) >= 0) Cell(playerHidden_, p) = 1;
}

void StatisticsModel::SetHidePatterns(const std::vector<std::string>& lowerPatterns) {
  hidePatterns_ = NamePatternSet(lowerPatterns);
  // New patterns take effect at once, and marks set by hand are cleared along with those of the
  // old patterns.
  ClearPlayerHidden();
}

const std::string& StatisticsModel::ClanName(int c) const {
  Check(c >= 0 && c <= kMaxClans);
  return clanName_[static_cast<size_t>(c)];
}

void StatisticsModel::SetClanName(int c, std::string name) {
  Check(c >= 0 && c <= kMaxClans);
  clanName_[static_cast<size_t>(c)] = std::move(name);
}

}  // namespace kordex
