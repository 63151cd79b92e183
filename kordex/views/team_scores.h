#pragma once
// The CTF team scores: the red team against the blue team of one map or of a game's total.
// Lists the players of each team, sums every statistics column per team (captures earn a
// bonus for every other team member), runs a team skill over the map's events and keeps the
// points of every scored event for the team graph. Team moves rewrite SlotTeam in the model.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kordex/platform/dialogs.h"
#include "kordex/store/statistics_model.h"
#include "kordex/views/chart_data.h"
#include "kordex/views/grid.h"
#include "kordex/views/main_selection.h"

namespace kordex {

class TeamScores {
 public:
  static constexpr int kBlue = kTeamBlue;
  static constexpr int kRed = kTeamRed;

  explicit TeamScores(MainSelection& selection) : selection_(selection), model_(selection.Model()) {}

  // The menu entry: refuses "All Games" with "All Maps", else computes. False when refused.
  bool Open(Dialogs& dialogs);
  // 4 columns, a row per statistics column; every column as wide as the column option.
  void BuildGrid();
  // Fills Blue and Red with the players the main table shows, in their teams of the main
  // window's selection, then CalcWhichScores.
  void UpDateTeams();
  // The teams and scores of map record `record` alone, with the players a main table of it
  // shows (shownNames), as UpDateTeams gives them for a single map but without the main
  // window's selection: the web site scores every CTF level this way. BuildGrid first.
  void UpDateTeamsOfRecord(int record, const std::vector<std::string>& shownNames);
  // A single map computes that map (also under "All Games"); a game's "All Maps" adds every
  // map of the game; "All Games" with "All Maps" computes nothing.
  void CalcWhichScores();
  void InitCalcScores();
  // Adds map record calcMap into TeamStat and TeamHistory.
  void CalcScores(int calcMap);
  void DisplayTeamScore();

  // Team moves rewrite SlotTeam of the shown map. They are offered only for a single map: in
  // a game total they would silently rewrite the game's last map.
  bool MovesEnabled() const { return map_ > 0; }
  // Red list click: every slot of CurrentMap named exactly `name` joins blue; recomputes.
  void MoveToBlue(const std::string& name);
  // Blue list double-click: the same towards red.
  void MoveToRed(const std::string& name);

  // Hands the running team points to the chart: series 1 blue, 2 red. Long histories are
  // thinned to at most 1900 points by taking every a-th step.
  void FillGraph(ChartData& chart) const;

  const Grid& TSc() const { return grid_; }
  Grid& TSc() { return grid_; }  // a window marks the current cell
  const std::vector<std::string>& Blue() const { return blue_; }
  const std::vector<std::string>& Red() const { return red_; }
  float TeamStat(int column, int team) const { return teamStat_.at(column).at(team); }
  int32_t TeamSize(int team) const { return teamSize_.at(team); }
  // Steps stored so far (the history counter minus one).
  int Steps() const { return static_cast<int>(history_[kBlue].size()); }
  int32_t TeamHistory(int team, int step) const { return history_.at(team).at(step - 1); }

 private:
  void FillTeamsOfRecord(int record, const std::vector<std::string>& shown, std::vector<std::string>& listed);
  int TeamOf(const std::string& name) const;
  void Move(const std::string& name, int32_t team);

  MainSelection& selection_;
  StatisticsModel& model_;
  // The main window's game and map index of the last computation.
  int game_ = kNoSelection;
  int map_ = kNoSelection;
  Grid grid_;
  std::vector<std::string> blue_;
  std::vector<std::string> red_;
  std::array<int32_t, 2> teamSize_{};
  std::array<std::array<float, 2>, ColumnCount + 1> teamStat_{};
  // Sized from the data: a game total of long CTF maps may hold more than the 5000 steps the
  // program once allowed.
  std::array<std::vector<int32_t>, 2> history_;
  std::vector<std::string> blueSet_;  // lower-case names, sorted
  std::vector<std::string> redSet_;
};

}  // namespace kordex
