#include "kordex/analysis/formulas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "kordex/platform/parallel.h"
#include "kordex/store/checked_int.h"
#include "kordex/store/maintenance.h"

namespace kordex {

namespace {

// Efficiency, Frags and Tot. Points of a sum are recomputed from the summed columns, so
// adding them up first would be overwritten anyway.
bool IsRecomputed(int column) { return column == ColEfficiency || column == ColFrags || column == ColTotalPoints; }

// Adds (sign +1) or subtracts (sign -1) the frag cells and the columns of every slot of
// srcMap into destMap; map[s] is the destination slot of source slot s. A sum whose derived
// columns are recomputed afterwards leaves those out.
void CombineInto(StatisticsModel& model, int srcMap, int destMap, const SlotMapping& map, int sign,
                 bool derivedFollow) {
  const int slots = model.MapPlayerCount(srcMap);
  std::vector<int32_t> row(static_cast<size_t>(slots));
  for (int v = 1; v <= slots; ++v) {
    model.FragRow(srcMap, v, slots, row.data());
    for (int k = 1; k <= slots; ++k) {
      const int32_t frags = row[static_cast<size_t>(k) - 1];
      if (frags == 0) continue;
      model.AddFragMatrix(destMap, map[static_cast<size_t>(v)], map[static_cast<size_t>(k)],
                          sign * static_cast<long>(frags));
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
void SumInto(StatisticsModel& model, int srcMap, int destMap, const SlotMapping& map, std::vector<char>& touched) {
  CombineInto(model, srcMap, destMap, map, +1, true);
  const int slots = model.MapPlayerCount(srcMap);
  for (int k = 1; k <= slots; ++k) touched[static_cast<size_t>(map[static_cast<size_t>(k)])] = 1;
}

// Sums the records, in the order given, into destMap: a freshly prepared scratch record whose
// slots hold every name the records are mapped onto (frag matrix all zeros), found through
// index, destMap's own. Marks the slots reached, as SumInto does. A year holds millions of frag cells, and its total
// matrix is far larger than the processor's caches, so the destination rows are split into parts small enough for them,
// and each part adds the source rows that land in it, record by record. Every cell and column thus gets the same
// additions in the same order as record after record would give it, and the parts go to several threads.
void SumRecords(StatisticsModel& model, int destMap, const std::vector<int>& records, const SlotIndex& index,
                std::vector<char>& touched) {
  const int n = model.MapPlayerCount(destMap);
  const size_t side = static_cast<size_t>(n) + 1;
  // The destination slot of every source slot: record i's slot s at firstSlot[i] + s.
  std::vector<size_t> firstSlot{0};
  for (int r : records) firstSlot.push_back(firstSlot.back() + static_cast<size_t>(model.MapPlayerCount(r)) + 1);
  std::vector<int32_t> slotOf(firstSlot.back());
  const size_t workers = WorkerCount(slotOf.size() / 20000 + 1);
  ParallelFor(records.size(), workers,
              [&](size_t i) { index.MapInto(model, records[i], slotOf.data() + firstSlot[i]); });

  // Half a megabyte of rows a part. The source rows of each part, record by record.
  const size_t partRows = std::max<size_t>(1, (size_t{1} << 19) / (4 * side));
  const size_t parts = (side + partRows - 1) / partRows;
  struct SourceRow {
    int32_t record, slot;
  };
  std::vector<size_t> firstRow(parts + 1, 0);
  for (size_t i = 0; i < records.size(); ++i)
    for (size_t s = firstSlot[i] + 1; s < firstSlot[i + 1]; ++s) {
      touched[static_cast<size_t>(slotOf[s])] = 1;
      ++firstRow[static_cast<size_t>(slotOf[s]) / partRows + 1];
    }
  for (size_t p = 0; p < parts; ++p) firstRow[p + 1] += firstRow[p];
  std::vector<SourceRow> sourceRows(firstRow.back());
  {
    std::vector<size_t> next(firstRow.begin(), firstRow.end() - 1);
    for (size_t i = 0; i < records.size(); ++i)
      for (size_t s = firstSlot[i] + 1; s < firstSlot[i + 1]; ++s)
        sourceRows[next[static_cast<size_t>(slotOf[s]) / partRows]++] = {static_cast<int32_t>(i),
                                                                         static_cast<int32_t>(s - firstSlot[i])};
  }

  std::vector<std::array<float, 16>> stats(side);
  for (size_t d = 0; d < side; ++d)
    if (touched[d]) stats[d] = model.StatRow(destMap, static_cast<int>(d));
  // The parts read only the source records; the destination's rows are stored under this
  // lock, one part at a time.
  std::mutex storing;
  ParallelFor(parts, workers, [&](size_t part) {
    // Only the rows reached are made (a game's total reaches a few of a year's roster).
    const size_t first = part * partRows, last = std::min(first + partRows, side);
    std::vector<size_t> rowAt(last - first);
    size_t made = 0;
    for (size_t d = first; d < last; ++d)
      if (touched[d]) rowAt[d - first] = made++;
    std::vector<int32_t> rows(made * side, 0), source;
    for (size_t a = firstRow[part]; a < firstRow[part + 1]; ++a) {
      const auto [i, v] = sourceRows[a];
      const int r = records[static_cast<size_t>(i)];
      const int32_t* to = slotOf.data() + firstSlot[static_cast<size_t>(i)];
      const auto d = static_cast<size_t>(to[v]);
      const int slots = static_cast<int>(firstSlot[static_cast<size_t>(i) + 1] - firstSlot[static_cast<size_t>(i)]) - 1;
      source.resize(static_cast<size_t>(slots));
      model.FragRow(r, v, slots, source.data());
      int32_t* row = rows.data() + rowAt[d - first] * side;
      for (int k = 1; k <= slots; ++k) {
        const int32_t frags = source[static_cast<size_t>(k) - 1];
        if (frags != 0) row[to[k]] = CheckedAdd32(row[to[k]], frags);
      }
      const std::array<float, 16> add = model.StatRow(r, v);
      std::array<float, 16>& sum = stats[d];
      for (int c = 1; c <= ColumnCount; ++c) {
        const float value = add[static_cast<size_t>(c)];
        if (!IsRecomputed(c) && value != 0)
          sum[static_cast<size_t>(c)] = static_cast<float>(static_cast<double>(sum[static_cast<size_t>(c)]) + value);
      }
    }
    const std::lock_guard lock(storing);
    for (size_t d = first; d < last; ++d) {
      if (!touched[d]) continue;
      const int32_t* row = rows.data() + rowAt[d - first] * side;
      model.SetFragRow(destMap, static_cast<int>(d), row + 1, n);
      if (row[0] != 0) model.SetFragMatrix(destMap, static_cast<int>(d), 0, row[0]);
    }
  });
  for (size_t d = 0; d < side; ++d)
    if (touched[d]) model.SetStatRow(destMap, static_cast<int>(d), stats[d]);
}

// In the "All Games" totals a slot's Skill is the player's LastSkill.
void FinishSlots(StatisticsModel& model, int destMap, const std::vector<char>& touched, bool allGamesTotal) {
  for (size_t d = 0; d < touched.size(); ++d) {
    if (!touched[d]) continue;
    RecalcDerivedColumns(model, destMap, static_cast<int>(d));
    if (allGamesTotal) model.SetStat(destMap, static_cast<int>(d), ColSkill, model.LastSkill(static_cast<int>(d)));
  }
}

// Replays the frags of srcMap on the slots of the ScratchRecord.
void ReplayFragsOnScratch(StatisticsModel& model, int srcMap, const SlotMapping& map) {
  const int scratch = model.ScratchRecord();
  const int events = model.MapEvents(0, 0, srcMap);
  for (int j = 1; j <= events; ++j) {
    const int killer = model.MapEvents(2, j, srcMap);
    if (killer > 0)
      UpdateSkill(model, scratch, map[static_cast<size_t>(killer)],
                  map[static_cast<size_t>(model.MapEvents(1, j, srcMap))]);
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

void UpdateSkill(StatisticsModel& model, int m, int att, int targ) {
  float targSkill = model.Stat(m, targ, ColSkill);
  float otherSkill = model.Stat(m, att, ColSkill);
  float& attSkill = att == targ ? targSkill : otherSkill;  // a slot fragging itself holds one value
  TransferSkill(attSkill, targSkill);
  model.SetStat(m, att, ColSkill, attSkill);
  model.SetStat(m, targ, ColSkill, targSkill);
}

void TransferSkill(float& attSkill, float& targSkill) {
  const double t = std::floor(static_cast<double>(targSkill) / kSkillStep);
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
  std::vector<char> touched(static_cast<size_t>(model.MapPlayerCount(destMap)) + 1, 0);
  SumInto(model, srcMap, destMap, model.SlotMapOf(srcMap, destMap), touched);
  FinishSlots(model, destMap, touched, false);
}

void UpDateLastSkill(StatisticsModel& model, int m) {
  const SlotMapping players = model.SlotMapOf(m, AllDataRecord);
  const int slots = model.MapPlayerCount(m);
  for (int s = 1; s <= slots; ++s)
    model.SetLastSkill(players[static_cast<size_t>(s)], ToInt32(std::lrint(model.Stat(m, s, ColSkill))));
}

void CalcSkillForAllMaps(StatisticsModel& model) {
  for (int p = 1; p <= model.PlayerCount(); ++p) model.SetLastSkill(p, kStartSkill);
  // Every record's slots are found in the roster by name, as SlotMapOf finds them (the
  // first player of a name); the roster is lowered once, not once per record.
  std::unordered_map<std::string, int> roster;
  for (int p = 1; p <= model.PlayerCount(); ++p) roster.emplace(LowerName(model.SlotName(AllDataRecord, p)), p);
  std::vector<int> players;
  for (int r = 1; r <= model.MapRecordCount(); ++r) {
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
      if (killer > 0) UpdateSkill(model, r, killer, model.MapEvents(1, j, r));
    }
    // UpDateLastSkill of the record, with the players found above.
    for (int s = 1; s <= slots; ++s)
      model.SetLastSkill(players[static_cast<size_t>(s)], ToInt32(std::lrint(model.Stat(r, s, ColSkill))));
  }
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
  PrepareScratchRecord(model);
  std::vector<int> records;
  for (int r = 1; r <= model.MapRecordCount(); ++r) records.push_back(r);
  std::vector<char> touched(static_cast<size_t>(model.MapPlayerCount(scratch)) + 1, 0);
  SumRecords(model, scratch, records, SlotIndex(model, scratch), touched);
  FinishSlots(model, scratch, touched, true);
}

void CalcGameTotals(StatisticsModel& model, int g) {
  std::vector<int> maps;
  for (int k = 1; k <= model.GameMaps(0, g); ++k) maps.push_back(model.GameMaps(k, g));
  TotalsOfRecords(model, maps);
}

void TotalsOfRecords(StatisticsModel& model, const std::vector<int>& records) {
  const int scratch = model.ScratchRecord();
  PrepareScratchRecord(model);
  SetAllSkills(model, scratch, kStartSkill);
  SlotIndex index(model, scratch);
  std::vector<char> touched(static_cast<size_t>(model.MapPlayerCount(scratch)) + 1, 0);
  SumRecords(model, scratch, records, index, touched);
  FinishSlots(model, scratch, touched, false);
  SetAllSkills(model, scratch, kStartSkill);
  for (int r : records) ReplayFragsOnScratch(model, r, index.Map(model, r));
}

SlotIndex::SlotIndex(const StatisticsModel& model, int destMap) {
  for (int d = model.MapPlayerCount(destMap); d >= 1; --d)  // the first equal slot wins
    slots_[LowerName(model.SlotName(destMap, d))] = static_cast<int32_t>(d);
}

const SlotMapping& SlotIndex::Map(const StatisticsModel& model, int srcMap) {
  map_.assign(static_cast<size_t>(model.MapPlayerCount(srcMap)) + 1, 0);
  MapInto(model, srcMap, map_.data());
  return map_;
}

void SlotIndex::MapInto(const StatisticsModel& model, int srcMap, int32_t* out) const {
  const int slots = model.MapPlayerCount(srcMap);
  out[0] = 0;
  for (int s = 1; s <= slots; ++s) {
    const auto found = slots_.find(LowerName(model.SlotName(srcMap, s)));
    out[s] = found == slots_.end() ? 0 : found->second;
  }
}

void MapAusZeroEntfernen(StatisticsModel& model, int m) {
  const SlotMapping players = model.SlotMapOf(m, AllDataRecord);
  CombineInto(model, m, AllDataRecord, players, -1, false);
  const int slots = model.MapPlayerCount(m);
  for (int k = 1; k <= slots; ++k) {
    const int d = players[static_cast<size_t>(k)];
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
