#pragma once
// The graph window (FPG): the program's one chart, the selectors of an event graph, the
// "Export" menu (graph.bmp, print), "Player" (the editor) and the "Teamscores" series modes.
// Prepared graphs (ranking, league, team scores) hide the selectors and show the window.

#include <QMainWindow>
#include <functional>

#include "kordex/views/graph_view.h"

class QAction;
class QComboBox;
class QPrinter;
class QPushButton;

namespace kordex::ui {

class ChartWidget;

class GraphWindow : public QMainWindow {
  Q_OBJECT
 public:
  // dataDir is where "Save (graph.bmp)" writes; it must outlive the window.
  GraphWindow(GraphView& view, Dialogs& dialogs, const std::string& dataDir, QWidget* parent = nullptr);

  // The main menu's "Graphs": selectors visible, the first event graph, the window shown.
  void OpenEventGraphs();
  // Shows whatever the chart holds, as prepared graphs do after AllGraphVisible(false).
  void ShowPrepared();

  // "Save (graph.bmp)": the chart as a bitmap in the data directory; false after a message
  // when it could not be written.
  bool SaveBitmap();
  // "Print": the print dialog, then the chart on the chosen printer. Tests replace the dialog.
  void Print();
  void SetPrintDialog(std::function<bool(QPrinter&)> ask) { askPrinter_ = std::move(ask); }
  // "Player": the editor; the window that owns it supplies the action.
  void SetEditorOpener(std::function<void()> open) { openEditor_ = std::move(open); }

  GraphView& View() { return view_; }
  ChartWidget* Chart() const { return chart_; }
  QComboBox* ChooseDate() const { return chooseDate_; }
  QComboBox* ChooseMap() const { return chooseMap_; }
  QComboBox* ChooseRanking() const { return chooseRanking_; }
  QAction* Action(const QString& name) const;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void BuildMenus();
  // Selectors, ticks and visibility from the view.
  void ShowView();

  GraphView& view_;
  Dialogs& dialogs_;
  const std::string& dataDir_;
  ChartWidget* chart_;
  QComboBox* chooseDate_;
  QComboBox* chooseMap_;
  QComboBox* chooseRanking_;
  QPushButton* ok_;
  QAction* ctfScores_ = nullptr;
  QAction* clanScores_ = nullptr;
  std::function<bool(QPrinter&)> askPrinter_;
  std::function<void()> openEditor_;
};

}  // namespace kordex::ui
