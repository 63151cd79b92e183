#pragma once
// Player versus player: two players of the record the main window shows, column by column
// with their difference, how often each fragged the other there, and in how many map records
// of the whole model each played.

#include <string>
#include <vector>

#include "kordex/store/statistics_model.h"
#include "kordex/views/grid.h"
#include "kordex/views/main_selection.h"

namespace kordex {

class PvpView {
 public:
  explicit PvpView(const MainSelection& selection) : selection_(selection), model_(selection.Model()) {}

  // The menu entry: the game and map labels, then the lists refilled as on Load.
  void Open();
  // Load and GotFocus: both lists refilled with the slot names of the selection's record, nothing
  // selected, both sides on slot 1.
  void Refill();
  // A click in either list: positions in ListPlayer(0) and ListPlayer(1), -1 for none.
  void Select(int left, int right);

  const std::string& GameText() const { return gameText_; }
  const std::string& MapText() const { return mapText_; }
  const std::vector<std::string>& ListPlayer() const { return names_; }
  int LeftIndex() const { return leftIndex_; }
  int RightIndex() const { return rightIndex_; }
  const Grid& PDat() const { return grid_; }
  Grid& PDat() { return grid_; }

 private:
  // Fills PDat for the slots L and R of the selection's record.
  void ShowPlayer();
  int MapsPlayed(const std::string& name) const;

  const MainSelection& selection_;
  const StatisticsModel& model_;
  std::string gameText_;
  std::string mapText_;
  std::vector<std::string> names_;
  int leftIndex_ = -1;
  int rightIndex_ = -1;
  int left_ = 1;   // L
  int right_ = 1;  // R
  Grid grid_;
};

}  // namespace kordex
