#include "kordex/analysis/formulas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "kordex/store/checked_int.h"
#include "kordex/store/maintenance.h"

namespace kordex {

namespace {

// Efficiency, Frags and Tot. Points of a sum are recomputed from the summed columns, so
// adding them up first would be overwritten anyway.
bool IsRecomputed(int column) { return column == ColEfficiency || column == ColFrags || column == ColTotalPoints; }

// Frag cells to be added into the frag matrix of one destination, added a band of rows at a
// time: the totals of a year add millions of cells into a matrix of the whole roster, far
// larger than the processor's caches, and cell by cell nearly every addition would miss them.
// Every cell still gets its additions in the order they were made.
class FragAdditions {
 public:
  FragAdditions(StatisticsModel& model, int destMap)
      : model_(model),
        destMap_(destMap),
        bands_(static_cast<size_t>(model.MapPlayerCount(destMap)) / kBandRows + 1),
        room_(std::max<size_t>(kHeld / bands_, 64)),
        cells_(bands_ * room_),
        filled_(bands_, 0) {}
  FragAdditions(const FragAdditions&) = delete;
  FragAdditions& operator=(const FragAdditions&) = delete;

  void Add(int v, int k, int32_t frags) {
    const size_t band = static_cast<size_t>(v) / kBandRows;
    if (filled_[band] == room_) Flush();
    cells_[band * room_ + filled_[band]++] = {v, k, frags};
  }
  void Flush() {
    // A band's rows are read once, summed into as whole numbers (each addition checked as a
    // cell's own would be) and written back whole.
    const int n = model_.MapPlayerCount(destMap_);
    std::vector<int32_t> rows(kBandRows * static_cast<size_t>(n));
    std::vector<char> read(kBandRows);
    for (size_t band = 0; band < bands_; ++band) {
      const int first = static_cast<int>(band * kBandRows);
      std::fill(read.begin(), read.end(), 0);
      for (size_t i = 0; i < filled_[band]; ++i) {
        const Cell& c = cells_[band * room_ + i];
        if (c.v < 1 || c.k < 1 || c.v > n || c.k > n) {  // slot 0: a name missing from the total
          model_.AddFragMatrix(destMap_, c.v, c.k, c.frags);
          continue;
        }
        const auto r = static_cast<size_t>(c.v - first);
        int32_t* row = rows.data() + r * static_cast<size_t>(n);
        if (!read[r]) model_.FragRow(destMap_, c.v, n, row);
        read[r] = 1;
        row[c.k - 1] = CheckedAdd32(row[c.k - 1], c.frags);
      }
      for (size_t r = 0; r < kBandRows; ++r)
        if (read[r])
          model_.SetFragRow(destMap_, first + static_cast<int>(r), rows.data() + r * static_cast<size_t>(n), n);
      filled_[band] = 0;
    }
  }

 private:
  static constexpr size_t kBandRows = 32;
  static constexpr size_t kHeld = size_t{1} << 21;  // cells held at most, over all bands
  struct Cell {
    int32_t v, k, frags;
  };
  StatisticsModel& model_;
  int destMap_;
  size_t bands_, room_;
  std::vector<Cell> cells_;  // band b holds cells_[b * room_ ...] up to filled_[b]
  std::vector<size_t> filled_;
};

// Adds (sign +1) or subtracts (sign -1) the frag cells and the columns of every slot of
// srcMap into destMap; map[s] is the destination slot of source slot s. A sum whose derived
// columns are recomputed afterwards leaves those out. With `later` (for a sum) the frag
// cells are handed to it, not added at once.
void CombineInto(StatisticsModel& model, int srcMap, int destMap, const SlotMapping& map, int sign, bool derivedFollow,
                 FragAdditions* later = nullptr) {
  const int slots = model.MapPlayerCount(srcMap);
  std::vector<int32_t> row(static_cast<size_t>(slots));
  for (int v = 1; v <= slots; ++v) {
    model.FragRow(srcMap, v, slots, row.data());
    for (int k = 1; k <= slots; ++k) {
      const int32_t frags = row[static_cast<size_t>(k) - 1];
      if (frags == 0) continue;
      const int dv = map[static_cast<size_t>(v)], dk = map[static_cast<size_t>(k)];
      if (later)
        later->Add(dv, dk, frags);
      else
        model.AddFragMatrix(destMap, dv, dk, sign * static_cast<long>(frags));
    }
    const std::array<float, 16> stats = model.StatRow(srcMap, v);
    const int d = map[static_cast<size_t>(v)];
    for (int c = 1; c <= ColumnCount; ++c) {
      if (derivedFollow && IsRecomputed(c)) continue;
      const float value = stats[static_cast<size_t>(c)];
      if (value != 0) model.AddStat(destMap, d, c, sign * static_cast<double>(value));
    }
  }
}

// Sums every slot of srcMap into destMap and marks the destination slots it reached. Their
// derived columns depend only on the sums, so FinishSlots recomputes them once, however many
// records were summed.
void SumInto(StatisticsModel& model, int srcMap, int destMap, const SlotMapping& map, std::vector<char>& touched,
             FragAdditions* later = nullptr) {
  CombineInto(model, srcMap, destMap, map, +1, true, later);
  const int slots = model.MapPlayerCount(srcMap);
  for (int k = 1; k <= slots; ++k) touched[static_cast<size_t>(map[static_cast<size_t>(k)])] = 1;
}

// While "All Games" totals are built (CurrentGame 0, CurrentMap the ScratchRecord), a slot's
// Skill is the player's LastSkill.
void FinishSlots(StatisticsModel& model, int destMap, const std::vector<char>& touched) {
  const bool allGamesTotal = model.CurrentGame == 0 && model.CurrentMap == model.ScratchRecord();
  for (size_t d = 0; d < touched.size(); ++d) {
    if (!touched[d]) continue;
    RecalcDerivedColumns(model, destMap, static_cast<int>(d));
    if (allGamesTotal) model.SetStat(destMap, static_cast<int>(d), ColSkill, model.LastSkill(static_cast<int>(d)));
  }
}

// Replays the frags of srcMap on the slots of the ScratchRecord (CurrentMap).
void ReplayFragsOnScratch(StatisticsModel& model, int srcMap, const SlotMapping& map) {
  const int events = model.MapEvents(0, 0, srcMap);
  for (int j = 1; j <= events; ++j) {
    const int killer = model.MapEvents(2, j, srcMap);
    if (killer > 0)
      UpdateSkill(model, map[static_cast<size_t>(killer)], map[static_cast<size_t>(model.MapEvents(1, j, srcMap))]);
  }
}

void SetAllSkills(StatisticsModel& model, int m, float skill) {
  const int slots = model.MapPlayerCount(m);
  for (int s = 1; s <= slots; ++s) model.SetStat(m, s, ColSkill, skill);
}

}  // namespace

double Efficiency(double frags, double deaths) {
  if (frags > 1 && frags + deaths > 0) return 100.0 * frags / (frags + deaths);
  return 0;
}

float StoredEfficiency(double frags, double deaths) {
  return static_cast<float>(std::round(Efficiency(frags, deaths) * 1000.0) / 1000.0);
}

void UpdateSkill(StatisticsModel& model, int att, int targ) {
  const int m = model.CurrentMap;
  float targSkill = model.Stat(m, targ, ColSkill);
  float otherSkill = model.Stat(m, att, ColSkill);
  float& attSkill = att == targ ? targSkill : otherSkill;  // a slot fragging itself holds one value
  TransferSkill(attSkill, targSkill);
  model.SetStat(m, att, ColSkill, attSkill);
  model.SetStat(m, targ, ColSkill, targSkill);
}

void TransferSkill(float& attSkill, float& targSkill) {
  const double t = std::floor(static_cast<double>(targSkill) / 200.0);
  attSkill = static_cast<float>(static_cast<double>(attSkill) + t);
  targSkill = static_cast<float>(static_cast<double>(targSkill) - t);
  if (targSkill < kStartSkill) targSkill = kStartSkill;
}

void RecalcDerivedColumns(StatisticsModel& model, int m, int s) {
  const double frags = static_cast<double>(model.Stat(m, s, ColKills)) +
                       static_cast<double>(model.Stat(m, s, ColSuicides)) * model.SuicideFactor;
  model.SetStat(m, s, ColFrags, static_cast<float>(frags));
  model.SetStat(m, s, ColTotalPoints,
                static_cast<float>(static_cast<double>(model.Stat(m, s, ColFrags)) + model.Stat(m, s, ColTotalCTF)));
  model.SetStat(m, s, ColEfficiency, StoredEfficiency(model.Stat(m, s, ColFrags), model.Stat(m, s, ColDeaths)));
}

void CalcMapFinals(StatisticsModel& model, int m) {
  const int slots = model.MapPlayerCount(m);
  // A victim's row holds its deaths; each cell is a kill of that column's slot.
  std::vector<long> kills(static_cast<size_t>(slots) + 1, 0);
  std::vector<long> deaths(static_cast<size_t>(slots) + 1, 0);
  std::vector<int32_t> row(static_cast<size_t>(slots));
  for (int v = 1; v <= slots; ++v) {
    model.FragRow(m, v, slots, row.data());
    for (int k = 1; k <= slots; ++k) {
      deaths[static_cast<size_t>(v)] += row[static_cast<size_t>(k) - 1];
      kills[static_cast<size_t>(k)] += row[static_cast<size_t>(k) - 1];
    }
  }
  for (int k = 1; k <= slots; ++k) {
    model.SetStat(m, k, ColKills, static_cast<float>(kills[static_cast<size_t>(k)]));
    model.SetStat(m, k, ColDeaths, static_cast<float>(deaths[static_cast<size_t>(k)]));
    double ctf = 0;
    for (int c = ColFlagCaptures; c <= ColCarrierFrag; ++c) ctf += model.Stat(m, k, c);
    model.SetStat(m, k, ColTotalCTF, static_cast<float>(ctf));
    RecalcDerivedColumns(model, m, k);
  }
}

void AddMapFinals(StatisticsModel& model, int destMap, int srcMap) {
  CalcMapFinals(model, srcMap);
  AccumulateMap(model, srcMap, destMap);
}

void AccumulateMap(StatisticsModel& model, int srcMap, int destMap) {
  model.BuildSlotMap(srcMap, destMap);
  std::vector<char> touched(static_cast<size_t>(model.MapPlayerCount(destMap)) + 1, 0);
  SumInto(model, srcMap, destMap, model.SlotMap(), touched);
  FinishSlots(model, destMap, touched);
}

void UpDateLastSkill(StatisticsModel& model) {
  const int m = model.CurrentMap;
  model.BuildSlotMap(m, AllDataRecord);
  const int slots = model.MapPlayerCount(m);
  for (int s = 1; s <= slots; ++s)
    model.SetLastSkill(model.SlotMap(s), ToInt32(std::lrint(model.Stat(m, s, ColSkill))));
}

void CalcSkillForAllMaps(StatisticsModel& model) {
  const int32_t current = model.CurrentMap;
  for (int p = 1; p <= model.PlayerCount(); ++p) model.SetLastSkill(p, kStartSkill);
  // Every record's slots are found in the roster by name, as BuildSlotMap finds them (the
  // first player of a name); the roster is lowered once, not once per record.
  std::unordered_map<std::string, int> roster;
  for (int p = 1; p <= model.PlayerCount(); ++p) roster.emplace(LowerName(model.SlotName(AllDataRecord, p)), p);
  std::vector<int> players;
  for (int r = 1; r <= model.MapRecordCount(); ++r) {
    model.CurrentMap = static_cast<int32_t>(r);
    const int slots = model.MapPlayerCount(r);
    players.assign(static_cast<size_t>(slots) + 1, 0);
    for (int s = 1; s <= slots; ++s) {
      const auto found = roster.find(LowerName(model.SlotName(r, s)));
      players[static_cast<size_t>(s)] = found == roster.end() ? 0 : found->second;
      model.SetStat(r, s, ColSkill, model.LastSkill(players[static_cast<size_t>(s)]));
    }
    const int events = model.MapEvents(0, 0, r);
    for (int j = 1; j <= events; ++j) {
      const int killer = model.MapEvents(2, j, r);
      if (killer > 0) UpdateSkill(model, killer, model.MapEvents(1, j, r));
    }
    // UpDateLastSkill of the record, with the players found above.
    for (int s = 1; s <= slots; ++s)
      model.SetLastSkill(players[static_cast<size_t>(s)], ToInt32(std::lrint(model.Stat(r, s, ColSkill))));
  }
  // The slot map is left as the last record's, as it always was.
  if (model.MapRecordCount() > 0) model.BuildSlotMap(model.MapRecordCount(), AllDataRecord);
  model.CurrentMap = current;
}

void PrepareScratchRecord(StatisticsModel& model) {
  const int scratch = model.ScratchRecord();
  model.ZeroTheMap(scratch);
  const int32_t players = model.PlayerCount();
  for (int p = 1; p <= players; ++p) model.SetSlotName(scratch, p, model.SlotName(AllDataRecord, p));
  model.SetMapPlayerCount(scratch, players);
}

void CalcAllMapsTotals(StatisticsModel& model) {
  const int scratch = model.ScratchRecord();
  model.CurrentMap = static_cast<int32_t>(scratch);
  PrepareScratchRecord(model);
  SlotIndex index(model, scratch);
  std::vector<char> touched(static_cast<size_t>(model.MapPlayerCount(scratch)) + 1, 0);
  FragAdditions frags(model, scratch);
  for (int r = 1; r <= model.MapRecordCount(); ++r) SumInto(model, r, scratch, index.Map(model, r), touched, &frags);
  frags.Flush();
  FinishSlots(model, scratch, touched);
}

void CalcGameTotals(StatisticsModel& model) {
  const int g = model.CurrentGame;
  std::vector<int> maps;
  for (int k = 1; k <= model.GameMaps(0, g); ++k) maps.push_back(model.GameMaps(k, g));
  TotalsOfRecords(model, maps);
}

void TotalsOfRecords(StatisticsModel& model, const std::vector<int>& records) {
  const int scratch = model.ScratchRecord();
  model.CurrentMap = static_cast<int32_t>(scratch);
  PrepareScratchRecord(model);
  SetAllSkills(model, scratch, kStartSkill);
  SlotIndex index(model, scratch);
  std::vector<char> touched(static_cast<size_t>(model.MapPlayerCount(scratch)) + 1, 0);
  FragAdditions frags(model, scratch);
  for (int r : records) SumInto(model, r, scratch, index.Map(model, r), touched, &frags);
  frags.Flush();
  FinishSlots(model, scratch, touched);
  SetAllSkills(model, scratch, kStartSkill);
  for (int r : records) ReplayFragsOnScratch(model, r, index.Map(model, r));
}

SlotIndex::SlotIndex(const StatisticsModel& model, int destMap) {
  for (int d = model.MapPlayerCount(destMap); d >= 1; --d)  // the first equal slot wins
    slots_[LowerName(model.SlotName(destMap, d))] = static_cast<int32_t>(d);
}

const SlotMapping& SlotIndex::Map(const StatisticsModel& model, int srcMap) {
  const int slots = model.MapPlayerCount(srcMap);
  map_.assign(static_cast<size_t>(slots) + 1, 0);
  for (int s = 1; s <= slots; ++s) {
    const auto found = slots_.find(LowerName(model.SlotName(srcMap, s)));
    if (found != slots_.end()) map_[static_cast<size_t>(s)] = found->second;
  }
  return map_;
}

void MapAusZeroEntfernen(StatisticsModel& model) {
  const int m = model.CurrentMap;
  model.BuildSlotMap(m, AllDataRecord);
  CombineInto(model, m, AllDataRecord, model.SlotMap(), -1, false);
  const int slots = model.MapPlayerCount(m);
  for (int k = 1; k <= slots; ++k) {
    const int d = model.SlotMap(k);
    model.SetStat(AllDataRecord, d, ColEfficiency,
                  StoredEfficiency(model.Stat(AllDataRecord, d, ColFrags), model.Stat(AllDataRecord, d, ColDeaths)));
  }
}

void DeletePlayerFromRecord(StatisticsModel& model, int m, int s) {
  DelPlayerFromFragHis(model, m, s);
  FragTotMove(model, m, s);
  CalcMapFinals(model, m);
}

void RecomputeDerivedColumns(StatisticsModel& model) {
  for (int m = 0; m <= model.MapRecordCount(); ++m) {
    const int slots = model.MapPlayerCount(m);
    for (int s = 1; s <= slots; ++s) RecalcDerivedColumns(model, m, s);
  }
}

}  // namespace kordex
