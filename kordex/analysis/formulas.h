#pragma once
// Every formula of the statistics: efficiency, the skill rating, the derived columns of a
// record, adding a finished level into "All Data", the totals of the scratch record, and
// taking a record out of "All Data" again.
//
// Column numbers are those of statistics_model.h. Sums are formed in double and stored
// as float. Every formula is given the record it works on; the totals are made in the
// ScratchRecord.

#include <string>
#include <unordered_map>
#include <vector>

#include "kordex/store/statistics_model.h"

namespace kordex {

using SlotMapping = std::vector<int32_t>;

// The slot map of SlotMapOf towards one destination, with the destination's names
// lowered once for all the records mapped onto it.
class SlotIndex {
 public:
  SlotIndex(const StatisticsModel& model, int destMap);
  // [s] the slot of the destination with the name of slot s of srcMap, 0 where none.
  const SlotMapping& Map(const StatisticsModel& model, int srcMap);
  // The same into out[0..slots of srcMap]; safe on several threads at once.
  void MapInto(const StatisticsModel& model, int srcMap, int32_t* out) const;

 private:
  std::unordered_map<std::string, int32_t> slots_;
  SlotMapping map_;
};

inline constexpr int32_t kStartSkill = 1000;  // rating of a new player and the floor
inline constexpr int kSkillStep = 200;        // a frag moves the victim's skill / kSkillStep

// 100 x F / (F + D) when F > 1 and F + D > 0, else 0 (one frag earns no efficiency).
// Not rounded; see StoredEfficiency for the column value.
double Efficiency(double frags, double deaths);
// Efficiency rounded to three decimals, as the Efficiency column holds it.
float StoredEfficiency(double frags, double deaths);

// A frag of targ by att (slots of record m): att gains Skill(targ) / 200 rounded down,
// targ loses as much but never falls below 1000.
void UpdateSkill(StatisticsModel& model, int m, int att, int targ);
// The same on the two Skill values themselves (which may be one and the same).
void TransferSkill(float& attSkill, float& targSkill);

// Frags = Kills + Suicides x SuicideFactor, Tot. Points = Frags + Tot. CTF, Efficiency of
// Frags and Deaths, for slot s of record m.
void RecalcDerivedColumns(StatisticsModel& model, int m, int s);

// Kills and Deaths from the frag matrix, Tot. CTF from the six CTF columns, then the
// derived columns, for every slot of m. Skill and the raw columns stay.
void CalcMapFinals(StatisticsModel& model, int m);
// CalcMapFinals(srcMap), then AccumulateMap(srcMap, destMap). Used with destMap 0 when a
// level is accepted.
void AddMapFinals(StatisticsModel& model, int destMap, int srcMap);
// Adds the frag matrix and all 14 columns of the finished srcMap into the slots of destMap
// with the same names, and recomputes their derived columns.
void AccumulateMap(StatisticsModel& model, int srcMap, int destMap);
// LastSkill of every player of record m = the slot's Skill, rounded half to even.
void UpDateLastSkill(StatisticsModel& model, int m);
// Replays every frag of records 1..MapRecordCount in order from 1000, rewriting each
// record's Skill column and LastSkill.
void CalcSkillForAllMaps(StatisticsModel& model);

// Clears the ScratchRecord and gives it the roster as its slots (slot p = player p).
void PrepareScratchRecord(StatisticsModel& model);
// "All Games" / "All Maps": the ScratchRecord as the total of every record; each player's
// Skill is LastSkill.
void CalcAllMapsTotals(StatisticsModel& model);
// One game's "All Maps": the ScratchRecord as the total of the maps of game g, with the
// skill replayed over those maps alone from 1000.
void CalcGameTotals(StatisticsModel& model, int g);
// The same total over any list of records, in the order given (a game's maps, or every
// record of one title).
void TotalsOfRecords(StatisticsModel& model, const std::vector<int>& records);

// Subtracts record m from the AllDataRecord (frags and all 14 columns) and recomputes the
// efficiency of the players concerned.
void MapAusZeroEntfernen(StatisticsModel& model, int m);
// Removes slot s of record m: the events he took part in, his slot (the later ones move
// down) and, from the frag matrix left, the record's Kills, Deaths and derived columns. The
// skills are the caller's to replay, once after every removal.
void DeletePlayerFromRecord(StatisticsModel& model, int m, int s);
// After SuicideFactor changed: Frags, Tot. Points and Efficiency of every slot of records
// 0..MapRecordCount. Kills, Deaths and Tot. CTF stay as they are.
void RecomputeDerivedColumns(StatisticsModel& model);

}  // namespace kordex
