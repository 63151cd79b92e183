#pragma once
// The graph window (FPG): the program's one chart, the selectors of an event graph, the
// "Export" menu (graph.bmp, print), "Player" (the editor) and the "Teamscores" series modes.
// Prepared graphs (ranking, league, team scores) hide the selectors and show the window.

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "kordex/views/graph_view.h"

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

namespace kordex::ui {

class ChartWidget;

class GraphWindow : public QMainWindow {
  Q_OBJECT
 public:
  // dataDir is where "Save (graph.bmp)" writes; it must outlive the window.
  GraphWindow(GraphView& view, Dialogs& dialogs, const std::string& dataDir, QWidget* parent = nullptr);
  ~GraphWindow() override;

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

  // Event graphs of at least this many events are computed on a thread of their own, with a
  // progress bar and Cancel; smaller ones at once.
  void SetBackgroundFrom(int64_t events) { backgroundFrom_ = events; }
  // Called first on that thread (tests hold the computation there).
  void SetWorkerStart(std::function<void()> start) { workerStart_ = std::move(start); }
  // True while a graph is computed on its thread.
  bool Computing() const { return running_ != nullptr; }
  QProgressBar* Progress() const { return progress_; }
  QPushButton* CancelButton() const { return cancel_; }
  QLabel* Status() const { return status_; }
  QSpinBox* TopSeries() const { return topSeries_; }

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
  // Selectors and ticks from the view.
  void ShowView();
  // The view's runner: a large graph goes to its thread.
  void Run(std::unique_ptr<GraphJob> job);
  // The timer's look at the thread: its progress, and the graph once it is done.
  void Poll();
  // Stops the graph being computed and forgets it.
  void StopComputing();
  void ShowProgressRow(bool on);

  GraphView& view_;
  Dialogs& dialogs_;
  const std::string& dataDir_;
  ChartWidget* chart_;
  QComboBox* chooseDate_;
  QComboBox* chooseMap_;
  QComboBox* chooseRanking_;
  QPushButton* ok_;
  QLabel* topLabel_;
  QSpinBox* topSeries_;
  QLabel* status_;
  QProgressBar* progress_;
  QPushButton* cancel_;
  QTimer* poll_;
  int64_t backgroundFrom_ = 100'000;
  std::function<void()> workerStart_;
  std::unique_ptr<GraphJob> running_;
  std::thread worker_;
  QAction* ctfScores_ = nullptr;
  QAction* clanScores_ = nullptr;
  std::function<bool(QPrinter&)> askPrinter_;
  std::function<void()> openEditor_;
};

}  // namespace kordex::ui
