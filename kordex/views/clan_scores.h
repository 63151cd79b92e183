#pragma once
// The clan team scores: every map record in which the chosen clan met another clan is a
// match. One match shows both clans' sums side by side with the result in words; "All Maps"
// shows wins, losses and point balance against every opponent. The sums are read from the
// main window's table, so a match is scored on exactly the rows and players it shows.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kordex/analysis/formulas.h"
#include "kordex/store/statistics_model.h"
#include "kordex/views/grid.h"
#include "kordex/views/main_selection.h"

namespace kordex {

class ClanScores {
 public:
  // Scoring a match selects "All Games" and the match's record in the main window and reads
  // the main table; after the summary the main window shows the last match.
  explicit ClanScores(MainSelection& selection) : selection_(selection), model_(selection.Model()) {}

  // The window is activated: fills the clan list anew and selects the first clan and its
  // summary.
  void Activate();
  void ClanUpdate();
  // Choosing clan list entry `index` (clan number index + 1) lists its matches and shows the
  // summary.
  void ClanClick(int index);
  // Entry 0 ("All Maps") shows the summary, entry k the k-th match.
  void MapClick(int entry);

  void MapUpdate();
  // roster: the slots of "All Data" by name (SlotIndex of AllDataRecord), made once for all
  // the records looked at.
  void ClanPlayerUpdate(int dispMap, SlotIndex& roster);
  void ClanScoresUpdate(int m);
  void AllClanGames();

  // --- what the window shows ----------------------------------------------------------
  const std::vector<std::string>& ClanList() const { return clanList_; }
  int ClanIndex() const { return clanIndex_; }
  const std::vector<std::string>& MapList() const { return mapList_; }
  int MapIndex() const { return mapIndex_; }
  const Grid& ClanGrid() const { return grid_; }
  Grid& ClanGrid() { return grid_; }  // a window marks the current cell
  // The three lists: 0 the chosen clan, 1 the opponent, 2 players of no or a third clan.
  const std::vector<std::string>& ClanPlayerName(int i) const { return lists_.at(i); }
  bool ClanPlayerNameVisible(int i) const { return listVisible_.at(i); }
  const std::string& Label1(int i) const { return labels_.at(i); }
  bool Label1Visible(int i) const { return labelVisible_.at(i); }

  int32_t ChosenClan() const { return chosenClan_; }
  int32_t OpponentClan() const { return opponentClan_; }
  int ClanMatchCount() const { return static_cast<int>(clanMatchMap_.size()); }
  // k from 1.
  int32_t ClanMatchMap(int k) const { return clanMatchMap_.at(k - 1); }

 private:
  struct SummaryRow {
    std::string clan;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t balance = 0;
  };

  void ShowAll(bool on);
  void BuildSummaryGrid(const std::vector<SummaryRow>& rows);

  MainSelection& selection_;
  StatisticsModel& model_;

  int32_t chosenClan_ = 0;
  int32_t opponentClan_ = 0;
  std::vector<int32_t> clanMatchMap_;

  std::vector<std::string> clanList_;
  int clanIndex_ = -1;
  std::vector<std::string> mapList_;
  int mapIndex_ = -1;
  Grid grid_;
  std::array<std::vector<std::string>, 3> lists_;
  std::array<bool, 3> listVisible_{true, true, true};
  std::array<std::string, 3> labels_;
  std::array<bool, 3> labelVisible_{true, true, true};
  // The deciding values of the match last scored: the chosen clan's and the opponent's.
  long lastOwn_ = 0;
  long lastOpponent_ = 0;
};

}  // namespace kordex
