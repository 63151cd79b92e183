#pragma once
// The "Team Scores" window: the blue and red lists, the team grid and the Graph and OK
// buttons. It shows the team scores view, forwards list clicks as team moves and hands the
// team points to the graph window.

#include "kordex/ui/analysis_windows.h"
#include "kordex/views/team_scores.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kordex::ui {

class GraphWindow;
class GridView;

class TeamScoresWindow : public AnalysisDialog {
  Q_OBJECT
 public:
  // The graph window gives this window back its input when it is hidden.
  TeamScoresWindow(MainSelection& selection, GraphWindow& graph, Dialogs& dialogs, QWidget* parent = nullptr);
  // Hidden while the view still lives: hiding repaints the grid from it.
  ~TeamScoresWindow() override { hide(); }

  // The main menu entry: refuses "All Games" with "All Maps", else computes and shows.
  void OpenFromMenu();

  TeamScores& View() { return view_; }
  QListWidget* BlueList() const { return blue_; }
  QListWidget* RedList() const { return red_; }
  GridView* Grid() const { return grid_; }
  QPushButton* GraphButton() const { return graphButton_; }

 protected:
  // Every activation computes again from the main window's selection.
  void Activated() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ShowView();
  void BlueDoubleClicked(QListWidgetItem* item);
  void RedClicked(QListWidgetItem* item);
  void GraphClicked();

  TeamScores view_;
  GraphWindow& graph_;
  Dialogs& dialogs_;
  QListWidget* blue_;
  QListWidget* red_;
  GridView* grid_;
  QPushButton* graphButton_;
};

}  // namespace kordex::ui
