#pragma once
// The history of one roster player: the last N map records he played, newest first, with
// his efficiency in each, and for a chosen one of them every player of that record ranked
// by efficiency.

#include <string>
#include <vector>

#include "kordex/store/statistics_model.h"
#include "kordex/views/grid.h"

namespace kordex {

struct HistoryEntry {
  int map = 0;   // HistoryMap
  int slot = 0;  // HistorySlot
};

class HistoryView {
 public:
  explicit HistoryView(const StatisticsModel& model) : model_(model) {}

  // Load: the roster into PlayerList. Activate: the first roster player's history.
  void UpDatePlayerList();
  void Activate();
  // PlayerList click (position in the list): his history, and the opponents of its newest
  // record, where the maps grid now stands.
  void SelectPlayer(int index);
  // LevelCount change: every keystroke shortens or lengthens the list at once.
  void SetLevelCount(std::string text);
  // A click or selection in the maps grid (row from 1): that record's opponents.
  void SelectMapRow(int row);

  const std::vector<std::string>& PlayerList() const { return playerList_; }
  int PlayerIndex() const { return player_ - 1; }
  const std::string& LevelCount() const { return levelCount_; }
  const std::vector<HistoryEntry>& History() const { return history_; }
  const Grid& Maps() const { return maps_; }
  Grid& Maps() { return maps_; }
  const Grid& Opps() const { return opps_; }
  Grid& Opps() { return opps_; }

  void UpDateMaps();
  void UpDateOpps();

 private:
  const StatisticsModel& model_;
  std::vector<std::string> playerList_;
  int player_ = 0;  // P, from 1; 0 while the roster is empty
  std::string levelCount_ = "10";
  std::vector<HistoryEntry> history_;
  Grid maps_;
  Grid opps_;
};

}  // namespace kordex
