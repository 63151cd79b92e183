#include "kordex/views/player_merge.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "kordex/analysis/formulas.h"
#include "kordex/store/maintenance.h"

namespace kordex {

namespace {

// The last slot of record m with the name, as the editor's deletion finds a player; 0 if none.
int LastSlotOf(const StatisticsModel& model, int m, const std::string& name) {
  int slot = 0;
  for (int s = 1; s <= model.MapPlayerCount(m); ++s)
    if (SameName(model.SlotName(m, s), name)) slot = s;
  return slot;
}

// Columns a slot earns itself; the others follow from the frag matrix or from these.
constexpr int kOwnColumns[] = {ColSuicides,        ColFlagCaptures,   ColFlagDefences, ColFlagReturns,
                               ColCarrierDefences, ColCaptureAssists, ColCarrierFrag};

// Slot drop of record m joins slot keep: its frags with everyone else and its own columns go
// over (withSkill: its Skill too, as "All Data" sums them), the frags between the two are
// dropped, its events become keep's, and the slot is removed. Returns the frags dropped.
long JoinSlot(StatisticsModel& model, int m, int keep, int drop, bool withSkill) {
  const long between = model.FragMatrix(m, keep, drop) + model.FragMatrix(m, drop, keep);
  for (int k = 1; k <= model.MapPlayerCount(m); ++k) {
    if (k == keep || k == drop) continue;
    model.AddFragMatrix(m, keep, k, model.FragMatrix(m, drop, k));
    model.AddFragMatrix(m, k, keep, model.FragMatrix(m, k, drop));
  }
  model.SetFragMatrix(m, keep, drop, 0);
  model.SetFragMatrix(m, drop, keep, 0);
  for (const int c : kOwnColumns) model.AddStat(m, keep, c, model.Stat(m, drop, c));
  if (withSkill) model.AddStat(m, keep, ColSkill, model.Stat(m, drop, ColSkill));

  // Events of drop are keep's; a frag of one by the other is gone; later slots move down.
  const auto renumber = [&](int s) {
    if (s == drop) s = keep;
    return s > drop ? s - 1 : s;
  };
  std::vector<StatisticsModel::EventPair> events;
  for (const auto& [subject, second] : model.EventList(m)) {
    const int who = renumber(subject);
    const int other = second > 0 ? renumber(second) : second;
    if (second > 0 && who == other) continue;
    using Slot = StatisticsModel::EventPair::value_type;
    events.push_back({static_cast<Slot>(who), static_cast<Slot>(other)});
  }
  model.SetEventList(m, events);
  FragTotMove(model, m, drop);
  return between;
}

// The roster players by lower-case name, the first of a name as SlotMapOf finds it.
std::unordered_map<std::string, int> RosterIndex(const StatisticsModel& model) {
  std::unordered_map<std::string, int> roster;
  for (int p = 1; p <= model.PlayerCount(); ++p) roster.emplace(LowerName(model.SlotName(AllDataRecord, p)), p);
  return roster;
}

// Adds (sign 1) or takes away (sign -1) the Skill column of record m in "All Data".
void AddSkillsToAllData(StatisticsModel& model, const std::unordered_map<std::string, int>& roster, int m, int sign) {
  for (int s = 1; s <= model.MapPlayerCount(m); ++s)
    if (const auto p = roster.find(LowerName(model.SlotName(m, s))); p != roster.end())
      model.AddStat(AllDataRecord, p->second, ColSkill, sign * model.Stat(m, s, ColSkill));
}

}  // namespace

MergePlan PlanMerge(const StatisticsModel& model, int from, int into) {
  MergePlan plan{from, into};
  const std::string& fromName = model.SlotName(AllDataRecord, from);
  const std::string& intoName = model.SlotName(AllDataRecord, into);
  for (int m = 1; m <= model.MapRecordCount(); ++m) {
    const int f = LastSlotOf(model, m, fromName);
    if (f == 0) continue;
    ++plan.levels;
    if (const int i = LastSlotOf(model, m, intoName); i != 0) {
      ++plan.sharedLevels;
      plan.fragsBetween += model.FragMatrix(m, f, i) + model.FragMatrix(m, i, f);
    }
  }
  return plan;
}

std::string MergeQuestion(const StatisticsModel& model, const MergePlan& plan) {
  const std::string& from = model.SlotName(AllDataRecord, plan.from);
  const std::string& into = model.SlotName(AllDataRecord, plan.into);
  return "Merge " + from + " into " + into + "?\r" + "The " + std::to_string(plan.levels) + " levels of " + from +
         " become " + into + "'s; in the " + std::to_string(plan.sharedLevels) +
         " levels both played, their rows become one and the " + std::to_string(plan.fragsBetween) +
         " frags between them are dropped. " + from + " leaves the roster; " + into +
         " keeps his clan.\rTo undo it, load the backup player.bak after the next save.";
}

void MergePlayers(MainSelection& selection, const MergePlan& plan) {
  StatisticsModel& model = selection.Model();
  const std::string fromName = model.SlotName(AllDataRecord, plan.from);
  const std::string intoName = model.SlotName(AllDataRecord, plan.into);
  const int32_t clan = model.PlayerClan(plan.into);
  const bool hidden = model.PlayerHidden(plan.into);

  // "All Data" holds the levels' sums: the levels of FROM go out and come back in merged;
  // every level's Skill goes out and comes back after the replay, so the sums stay those of
  // the levels (and of whatever deleted levels left in them).
  std::vector<int> touched;
  const std::unordered_map<std::string, int> before = RosterIndex(model);
  for (int m = 1; m <= model.MapRecordCount(); ++m) {
    if (LastSlotOf(model, m, fromName) == 0) {
      AddSkillsToAllData(model, before, m, -1);
      continue;
    }
    touched.push_back(m);
    MapAusZeroEntfernen(model, m);
    const int f = LastSlotOf(model, m, fromName);
    const int i = LastSlotOf(model, m, intoName);
    // The merged slot stands where the first of the two came into the level.
    if (i == 0) {
      model.SetSlotName(m, f, intoName);
    } else {
      if (f < i) model.SetSlotName(m, f, model.SlotName(m, i));
      JoinSlot(model, m, std::min(f, i), std::max(f, i), false);
    }
    CalcMapFinals(model, m);
  }
  const int keep = std::min(plan.from, plan.into);
  const int drop = std::max(plan.from, plan.into);
  JoinSlot(model, AllDataRecord, keep, drop, true);
  model.SetSlotName(AllDataRecord, keep, intoName);
  const int players = model.PlayerCount();
  for (int q = drop; q <= players; ++q) model.SetPlayerClan(q, model.PlayerClan(q + 1));
  model.SetPlayerClan(players + 1, 0);
  model.SetPlayerClan(keep, clan);
  std::vector<char> marks;
  for (int p = 1; p <= players + 1; ++p) marks.push_back(model.PlayerHidden(p));
  marks.erase(marks.begin() + (drop - 1));
  marks[static_cast<size_t>(keep - 1)] = hidden;

  CalcSkillForAllMaps(model);
  const std::unordered_map<std::string, int> after = RosterIndex(model);
  for (int m = 1, next = 0; m <= model.MapRecordCount(); ++m) {
    if (next < static_cast<int>(touched.size()) && touched[static_cast<size_t>(next)] == m) {
      ++next;
      AccumulateMap(model, m, AllDataRecord);
    } else {
      AddSkillsToAllData(model, after, m, 1);
    }
  }
  CalcMapFinals(model, AllDataRecord);
  selection.ClearHidden();
  for (int p = 1; p <= players; ++p)
    if (marks[static_cast<size_t>(p - 1)]) selection.SetPlayerHidden(p, true);
}

}  // namespace kordex
