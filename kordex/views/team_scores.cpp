/*
 * Scores the blue team against the red one, for one map or for a game's maps together. UpDateTeams
 * sorts the shown players into the two lists, and CalcWhichScores then resets the sums, adds each
 * record through CalcScores and writes the grid. The lists and team sizes must be complete before
 * InitCalcScores, which derives the lookup sets from them, and before CalcScores, which bases the
 * capture bonus on the sizes. CalcScores also leaves the points of each scored event in history_,
 * from which FillGraph plots running totals.
 */
#include "kordex/views/team_scores.h"

#include <algorithm>
#include <cmath>

#include "kordex/analysis/ctf_events.h"
#include "kordex/analysis/formulas.h"
#include "kordex/analysis/pattern_table.h"
#include "kordex/store/checked_int.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

constexpr int kGraphMaxPoints = 1900;
constexpr int kChartBlue = 1;
constexpr int kChartLightRed = 12;

// Points one event of the given kind earns its team.
int EventPoints(int kind, int suicideFactor) {
  if (kind == KindFrag) return 1;
  if (kind == KindSuicide) return suicideFactor;
  return CtfAwardOf(kind).amount;
}

// The set must be sorted and in lower case, as NameSet builds it; the binary search would miss
// names otherwise. The name itself may be in any case.
bool InSet(const std::vector<std::string>& set, const std::string& name) {
  return std::binary_search(set.begin(), set.end(), LowerName(name));
}

std::vector<std::string> NameSet(const std::vector<std::string>& names) {
  std::vector<std::string> set;
  for (const auto& n : names) set.push_back(LowerName(n));
  std::sort(set.begin(), set.end());
  return set;
}

// The lists are sorted the way a sorted list box sorts: by letters, case aside.
void SortList(std::vector<std::string>& list) {
  std::sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
    // Names that differ only in case are ordered by their raw text, so "Bob" comes before "bob"
    // whatever order they arrived in.
    const std::string la = LowerName(a), lb = LowerName(b);
    return la != lb ? la < lb : a < b;
  });
}

}  // namespace

bool TeamScores::Open(Dialogs& dialogs) {
  // Index 0 stands for all games or all maps. A negative index, meaning no selection, passes this
  // check and leaves the lists empty in UpDateTeams.
  if (selection_.GameIndex() == 0 && selection_.MapIndex() == 0) {
    dialogs.Message("Teamscores not available for all games!");
    return false;
  }
  BuildGrid();
  UpDateTeams();
  return true;
}

void TeamScores::BuildGrid() {
  const int colWidth = selection_.ColumnWidth();
  grid_.Resize(ColumnCount + 1, 4);
  grid_.SetFixed(1, 1);
  for (int c = 0; c < 4; ++c) {
    grid_.SetColWidth(c, colWidth);
    grid_.SetColAlignment(c, c == 0 ? Alignment::Left : Alignment::Right);
  }
  grid_.SetText(0, 1, "Blue Team");
  grid_.SetText(0, 2, "Red Team");
  grid_.SetText(0, 3, "Total");
  for (int x = 1; x <= ColumnCount; ++x) grid_.SetText(x, 0, ColumnName()[x]);
}

// Adds the record's shown players to their team's list. The caller passes the same listed set for
// several records, so the first record in which a name turns up decides its team and it is counted
// once.
void TeamScores::FillTeamsOfRecord(int record, const std::vector<std::string>& shown,
                                   std::vector<std::string>& listed) {
  for (int s = 1; s <= model_.MapPlayerCount(record); ++s) {
    const std::string& name = model_.SlotName(record, s);
    if (!InSet(shown, name) || InSet(listed, name)) continue;
    const int team = model_.SlotTeam(record, s) != 0 ? kRed : kBlue;
    (team == kRed ? red_ : blue_).push_back(name);
    teamSize_[team] = CheckedAdd32(teamSize_[team], 1);
    // Inserting at the upper bound keeps listed sorted, which InSet needs at the next slot.
    listed.insert(std::upper_bound(listed.begin(), listed.end(), LowerName(name)), LowerName(name));
  }
}

void TeamScores::UpDateTeams() {
  game_ = selection_.GameIndex();
  map_ = selection_.MapIndex();
  teamSize_ = {0, 0};
  blue_.clear();
  red_.clear();
  // Comes after the clearing, so a missing selection shows empty teams and not the previous ones.
  if (game_ < 0 || map_ < 0) return;
  // The players the main table shows are the names of its header row.
  const Grid& table = selection_.Players();
  std::vector<std::string> shownNames;
  for (int c = 1; c < table.Cols(); ++c) shownNames.push_back(table.Text(0, c));
  const auto shown = NameSet(shownNames);
  std::vector<std::string> listed;
  if (map_ != 0) {
    // GameMaps(k, g) gives the record number of the game's k-th map, and GameMaps(0, g) the number
    // of its maps.
    selection_.SetCurrentMap(model_.GameMaps(map_, game_));
    FillTeamsOfRecord(selection_.CurrentMap(), shown, listed);
  } else {
    // Latest map first: a player is listed in his team of the last map he played.
    for (int k = model_.GameMaps(0, game_); k >= 1; --k) {
      selection_.SetCurrentMap(model_.GameMaps(k, game_));
      FillTeamsOfRecord(selection_.CurrentMap(), shown, listed);
    }
    selection_.SetCurrentMap(model_.ScratchRecord());
  }
  SortList(blue_);
  SortList(red_);
  CalcWhichScores();
}

// Leaves game_, map_ and the main window's current map alone, so MovesEnabled still answers for
// the last UpDateTeams.
void TeamScores::UpDateTeamsOfRecord(int record, const std::vector<std::string>& shownNames) {
  teamSize_ = {0, 0};
  blue_.clear();
  red_.clear();
  std::vector<std::string> listed;
  FillTeamsOfRecord(record, NameSet(shownNames), listed);
  SortList(blue_);
  SortList(red_);
  InitCalcScores();
  CalcScores(record);
  DisplayTeamScore();
}

void TeamScores::CalcWhichScores() {
  const int g = game_, j = map_;
  if (g < 0 || j < 0) return;  // the main window has no selection yet
  if (j != 0) {
    InitCalcScores();
    CalcScores(model_.GameMaps(j, g));
    DisplayTeamScore();
  } else if (g != 0) {
    InitCalcScores();
    for (int k = 1; k <= model_.GameMaps(0, g); ++k) {
      // Leaves the selection on the game's last map, which is why Move refuses to work on a total.
      selection_.SetCurrentMap(model_.GameMaps(k, g));
      CalcScores(selection_.CurrentMap());
    }
    DisplayTeamScore();
  }
}

// Run once before the first CalcScores of a computation, since CalcScores adds to what is there.
// Skill begins at 1000, the same value CalcScores uses as its floor.
void TeamScores::InitCalcScores() {
  teamStat_ = {};
  teamStat_[ColSkill] = {1000.0f, 1000.0f};
  history_[kBlue].clear();
  history_[kRed].clear();
  blueSet_ = NameSet(blue_);
  redSet_ = NameSet(red_);
}

// Returns -1 for a player in neither list, such as one the main table does not show; the callers
// skip his values and events.
int TeamScores::TeamOf(const std::string& name) const {
  if (InSet(redSet_, name)) return kRed;
  if (InSet(blueSet_, name)) return kBlue;
  return -1;
}

void TeamScores::CalcScores(int calcMap) {
  // The team of every slot, looked up once rather than once per event.
  const int slots = model_.MapPlayerCount(calcMap);
  std::vector<int> slotTeam(static_cast<size_t>(std::max(slots, 0)) + 1, -1);
  for (int s = 1; s <= slots; ++s) slotTeam[static_cast<size_t>(s)] = TeamOf(model_.SlotName(calcMap, s));
  // Events can name a slot outside the looked-up range; those fall back to a lookup by name.
  auto teamOfSlot = [&](int s) {
    return s >= 1 && s <= slots ? slotTeam[static_cast<size_t>(s)] : TeamOf(model_.SlotName(calcMap, s));
  };
  for (int s = 1; s <= slots; ++s) {
    const int t = slotTeam[static_cast<size_t>(s)];
    if (t < 0) continue;
    for (int x = 1; x <= ColumnCount; ++x) {
      const double v = model_.Stat(calcMap, s, x);
      // Two captures at 15 points give v = 30; in a team of 4 the bonus is 30 / 15 * 10 * 3 = 60,
      // so the column grows by 90.
      if (x == ColFlagCaptures) {
        if (v <= 0) continue;
        // Each capture is worth its 15 points plus 10 for every other team member.
        const double bonus =
            std::nearbyint(v / CtfAwardOf(KindFlagCapture).amount * kCaptureSideBonus * (teamSize_[t] - 1));
        teamStat_[x][t] = static_cast<float>(teamStat_[x][t] + v + bonus);
      } else {
        teamStat_[x][t] = static_cast<float>(teamStat_[x][t] + v);
      }
    }
  }

  // These columns are worked out again from the team's sums and overwrite what the loop above
  // added, so calling this for several maps does not count them twice. With 40 kills, 3 suicides
  // and a factor of -1, frags become 37. Frags must precede efficiency and total points, and the
  // CTF total must precede total points.
  for (int t = kBlue; t <= kRed; ++t) {
    auto stat = [&](int c) -> float& { return teamStat_[c][t]; };
    stat(ColFrags) = static_cast<float>(double(stat(ColKills)) + double(stat(ColSuicides)) * model_.SuicideFactor);
    stat(ColEfficiency) = StoredEfficiency(stat(ColFrags), stat(ColDeaths));
    double ctf = 0;
    for (int c = ColFlagCaptures; c <= ColCarrierFrag; ++c) ctf += stat(c);
    stat(ColTotalCTF) = static_cast<float>(ctf);
    stat(ColTotalPoints) = static_cast<float>(double(stat(ColFrags)) + stat(ColTotalCTF));
  }

  const int n = model_.MapEvents(0, 0, calcMap);
  for (int i = 1; i <= n; ++i) {
    // A positive entry in row 2 is the slot that scored a frag. Otherwise it is the negated event
    // kind, and row 1 holds the acting slot: 5 means a frag by slot 5, -3 means kind 3.
    const int second = model_.MapEvents(2, i, calcMap);
    const int kind = second > 0 ? KindFrag : -second;
    const int actor = second > 0 ? second : model_.MapEvents(1, i, calcMap);
    const int acting = teamOfSlot(actor);
    if (acting < 0) continue;
    const int other = 1 - acting;
    const int p = EventPoints(kind, model_.SuicideFactor);
    const int bonus = kind == KindFlagCapture ? kCaptureSideBonus * (teamSize_[acting] - 1) : 0;
    history_[acting].push_back(ToInt32(p + bonus));
    // The other team gets a zero, so both histories stay equally long; Steps reads the length from
    // blue alone.
    history_[other].push_back(0);

    // The skill at stake depends on the other team's level: with a step of 100, a level of 1250
    // and 1 point, 12 moves across. The capture bonus is left out, and negative points move skill
    // the other way. The amount is fixed before either side changes.
    const double q = std::floor(teamStat_[ColSkill][other] / kSkillStep) * p;
    teamStat_[ColSkill][acting] = static_cast<float>(teamStat_[ColSkill][acting] + q);
    teamStat_[ColSkill][other] = static_cast<float>(teamStat_[ColSkill][other] - q);
    // Only the team that lost skill has a floor; a suicide may push the acting team below it.
    if (teamStat_[ColSkill][other] < 1000.0f) teamStat_[ColSkill][other] = 1000.0f;
  }
}

void TeamScores::DisplayTeamScore() {
  for (int row = 1; row <= ColumnCount; ++row) {
    const float b = teamStat_[row][kBlue], r = teamStat_[row][kRed];
    grid_.SetText(row, 1, SingleText(b));
    grid_.SetText(row, 2, SingleText(r));
    // The total is a sum except for efficiency, where the mean is shown: 40 and 50 give 45, not
    // 90.
    grid_.SetText(
        row, 3,
        row == ColEfficiency ? Fixed3Text((double(b) + r) / 2.0) : SingleText(static_cast<float>(double(b) + r)));
  }
}

void TeamScores::Move(const std::string& name, int32_t team) {
  if (!MovesEnabled()) return;
  const int m = selection_.CurrentMap();
  bool moved = false;
  for (int s = 1; s <= model_.MapPlayerCount(m); ++s) {
    // Names must match exactly here, case included, unlike in the team lists. Slots already in the
    // team are passed over, so a move without effect marks no change.
    if (model_.SlotName(m, s) == name && model_.SlotTeam(m, s) != team) {
      model_.SetSlotTeam(m, s, team);
      moved = true;
    }
  }
  // The newer file holds the same record, with more levels after it at most.
  if (moved)
    selection_.MarkChanged([m, title = model_.MapName(m), name, team](MainSelection& onto) {
      // Works on the model handed in, with copies of the map, title, name and team. The name may
      // be an entry of the very lists that UpDateTeams clears below.
      StatisticsModel& newer = onto.Model();
      // The record number is checked first, so no title is read beyond the last record.
      if (m > newer.MapRecordCount() || newer.MapName(m) != title)
        throw ChangeConflict{"the level " + title + " is not where it was"};
      for (int s = 1; s <= newer.MapPlayerCount(m); ++s)
        if (newer.SlotName(m, s) == name) newer.SetSlotTeam(m, s, team);
    });
  UpDateTeams();
}

void TeamScores::MoveToBlue(const std::string& name) { Move(name, kTeamBlue); }
void TeamScores::MoveToRed(const std::string& name) { Move(name, kTeamRed); }

void TeamScores::FillGraph(ChartData& chart) const {
  const int n = Steps();
  int step = 1, points = n == 0 ? 2 : n;
  if (n > kGraphMaxPoints) {
    // Adding 1 keeps the result within the limit: 4000 steps give a step of 3 and 1333 points,
    // where the bare quotient 2 would give 2000.
    step = n / kGraphMaxPoints + 1;
    points = n / step;
  }
  chart.ClearData();
  chart.SetNumSets(2);
  chart.SetNumPoints(points);
  chart.AddLegend("Blue");
  chart.AddLegend("Red");
  chart.SetColour(1, kChartBlue);
  chart.SetColour(2, kChartLightRed);
  SetPreparedGraphMarks(chart);
  double blueSum = 0, redSum = 0;
  for (int i = 1; i <= n; ++i) {
    // Each event is summed, also those between two plotted points, so thinning loses no points
    // from the curve. Events after the last full step are not plotted: of 4000, the last point is
    // event 3999.
    blueSum += history_[kBlue][i - 1];
    redSum += history_[kRed][i - 1];
    if (i % step == 0) {
      chart.SetValue(1, i / step, blueSum);
      chart.SetValue(2, i / step, redSum);
    }
  }
  chart.Draw();
}

}  // namespace kordex
