#pragma once
// The "Clan Scores" window: the clan and match selectors, the clan grid and the three player
// lists with their captions. It shows the clan scores view and forwards the selections.

#include <array>

#include "kordex/ui/analysis_windows.h"
#include "kordex/views/clan_scores.h"

class QComboBox;
class QLabel;
class QListWidget;

namespace kordex::ui {

class GridView;

class ClanScoresWindow : public AnalysisDialog {
  Q_OBJECT
 public:
  ClanScoresWindow(MainSelection& selection, Dialogs& dialogs, QWidget* parent = nullptr);
  // Hidden while the view still lives: hiding repaints the grid from it.
  ~ClanScoresWindow() override { hide(); }

  ClanScores& View() { return view_; }
  QComboBox* ClanBox() const { return clan_; }
  QComboBox* MapBox() const { return map_; }
  GridView* Grid() const { return grid_; }
  QListWidget* PlayerList(int i) const { return lists_.at(i); }
  QLabel* Caption(int i) const { return labels_.at(i); }

 protected:
  // Every return to the window starts again at the first clan and its summary.
  void Activated() override;

 private:
  void ShowView();
  void ClanChosen(int index);
  void MapChosen(int index);

  ClanScores view_;
  Dialogs& dialogs_;
  QComboBox* clan_;
  QComboBox* map_;
  GridView* grid_;
  std::array<QListWidget*, 3> lists_{};
  std::array<QLabel*, 3> labels_{};
};

}  // namespace kordex::ui
