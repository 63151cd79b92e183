#pragma once
// The windows of the analysis views: ranking, league table, player versus player, player
// history and the player and clan editor. Each shows its view object and forwards clicks;
// each recomputes from the model whenever it is activated, as the views require.

#include <QDialog>

#include "kordex/platform/desktop.h"
#include "kordex/store/settings.h"
#include "kordex/views/history_view.h"
#include "kordex/views/league_view.h"
#include "kordex/views/player_editor.h"
#include "kordex/views/pvp_view.h"
#include "kordex/views/ranking_view.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kordex::ui {

class GraphWindow;
class GridView;

// A push button with its object name (for tests and the window's own lookups), and a label;
// the windows of this header build their controls with them.
QPushButton* Button(const char* name, const char* text, QWidget* parent);
QLabel* Label(const QString& text, QWidget* parent);

// A fixed dialog without minimise and maximise, centred on its screen when first shown.
class AnalysisDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AnalysisDialog(QWidget* parent);
  // Shows, raises and activates the window.
  void Open();

 protected:
  bool event(QEvent* e) override;
  // Called on every activation: recompute from the model and show it.
  virtual void Activated() {}

 private:
  bool centred_ = false;
};

class RankingWindow : public AnalysisDialog {
  Q_OBJECT
 public:
  RankingWindow(MainSelection& selection, GraphWindow& graph, QWidget* parent = nullptr);
  // Hidden while the view still lives: hiding repaints the grids from it.
  ~RankingWindow() override { hide(); }
  RankingView& View() { return view_; }
  GridView* Grid() const { return grid_; }
  QComboBox* ChooseRanking() const { return chooseRanking_; }
  QPushButton* GraphButton() const { return graphButton_; }
  QLabel* GameLabel() const { return game_; }
  QLabel* MapLabel() const { return map_; }
  // The export buttons; the exports connect them.
  QPushButton* ExportTabbed() const { return exportTabbed_; }
  QPushButton* ExportHtml() const { return exportHtml_; }

 protected:
  void Activated() override;

 private:
  void ShowView();

  RankingView view_;
  GraphWindow& graph_;
  QLabel* game_;
  QLabel* map_;
  QComboBox* chooseRanking_;
  GridView* grid_;
  QPushButton* graphButton_;
  QPushButton* exportTabbed_;
  QPushButton* exportHtml_;
};

class LeagueWindow : public AnalysisDialog {
  Q_OBJECT
 public:
  LeagueWindow(StatisticsModel& model, GraphWindow& graph, QWidget* parent = nullptr);
  // Hidden while the view still lives: hiding repaints the grids from it.
  ~LeagueWindow() override { hide(); }
  LeagueView& View() { return view_; }
  GridView* Grid() const { return grid_; }
  QButtonGroup* Options() const { return options_; }

 protected:
  void Activated() override;

 private:
  // The league table again, and its graph when the graph window shows.
  void ShowView();

  LeagueView view_;
  GraphWindow& graph_;
  GridView* grid_;
  QButtonGroup* options_;
};

class PvpWindow : public AnalysisDialog {
  Q_OBJECT
 public:
  PvpWindow(const MainSelection& selection, QWidget* parent = nullptr);
  // Hidden while the view still lives: hiding repaints the grids from it.
  ~PvpWindow() override { hide(); }
  // The main menu entry: labels, lists and grid filled, the window shown.
  void OpenFromMenu();
  PvpView& View() { return view_; }
  GridView* Grid() const { return grid_; }
  QListWidget* List(int side) const { return side == 0 ? left_ : right_; }

 protected:
  void Activated() override;

 private:
  void ShowView();

  PvpView view_;
  QLabel* game_;
  QLabel* map_;
  QListWidget* left_;
  QListWidget* right_;
  GridView* grid_;
};

class HistoryWindow : public AnalysisDialog {
  Q_OBJECT
 public:
  HistoryWindow(const StatisticsModel& model, QWidget* parent = nullptr);
  // Hidden while the view still lives: hiding repaints the grids from it.
  ~HistoryWindow() override { hide(); }
  HistoryView& View() { return view_; }
  QComboBox* PlayerList() const { return players_; }
  QLineEdit* LevelCount() const { return levelCount_; }
  GridView* Maps() const { return maps_; }
  GridView* Opps() const { return opps_; }

 protected:
  void Activated() override;

 private:
  void ShowView();

  HistoryView view_;
  QComboBox* players_;
  QLineEdit* levelCount_;
  GridView* maps_;
  GridView* opps_;
  bool loaded_ = false;
};

class EditorWindow : public AnalysisDialog {
  Q_OBJECT
 public:
  EditorWindow(MainSelection& selection, Dialogs& dialogs, const KordexSettings& settings, Desktop& desktop,
               QWidget* parent = nullptr);
  PlayerEditor& View() { return view_; }
  QListWidget* Players() const { return players_; }
  // The filter box above the players: only the names holding its text stay in the list.
  QLineEdit* PlayerFilter() const { return filter_; }
  QListWidget* Clans() const { return clans_; }
  QPushButton* Button(const QString& name) const;
  // OK, Escape and the window's close button: the editor's Close, then hidden.
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Lists, selection and clan choice from the view.
  void ShowView();
  void NarrowList();
  void Run(void (PlayerEditor::*action)());
  // "Merge into...": the player to keep is chosen from the others.
  void Merge();

  PlayerEditor view_;
  Dialogs& dialogs_;
  const KordexSettings& settings_;
  Desktop& desktop_;
  QLineEdit* filter_;
  QListWidget* players_;
  QListWidget* clans_;
  bool showing_ = false;
};

}  // namespace kordex::ui
