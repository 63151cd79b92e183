#pragma once
// The graph window's state: its own game, map and column selectors, the series mode of its
// "Teamscores" menu and the scope of an event graph. Prepared graphs (ranking, league, team
// scores) fill the chart themselves and only hide the selectors.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kordex/platform/dialogs.h"
#include "kordex/store/statistics_model.h"
#include "kordex/views/chart_data.h"
#include "kordex/views/graph_replay.h"

namespace kordex {

// An event graph being computed. It holds copies of all it reads, so Run may go on another
// thread while the window goes on and the model changes; the view finishes it on its own.
class GraphJob {
 public:
  explicit GraphJob(StatisticsModel& model) : replay_(model) {}
  // The replay and the chart; an error is kept for the view to raise.
  void Run();
  GraphProgress& Progress() { return progress_; }
  int64_t EventCount() const { return replay_.EventCount(); }
  // The thread Run went on, once it has.
  std::thread::id RanOn() const { return ranOn_; }

 private:
  friend class GraphView;
  GraphReplay replay_;
  GraphProgress progress_;
  ChartData chart_;
  std::string lineThickness_;
  std::optional<std::string> message_;
  std::exception_ptr error_;
  std::thread::id ranOn_;
};

class GraphView {
 public:
  // lineThickness is the options' "Thickness of lines in graphs in pixels (1-5):" text, read
  // at every graph; it must outlive the view.
  GraphView(StatisticsModel& model, ChartData& chart, Dialogs& dialogs, const std::string& lineThickness);

  // Main menu "Graphs": selectors visible, Kills, "All Games" and "All Maps", shown.
  void Open();
  // Shows or hides the three selectors.
  void AllGraphVisible(bool onOff) { selectorsVisible_ = onOff; }
  bool SelectorsVisible() const { return selectorsVisible_; }
  // The window's visibility, which column clicks depend on.
  void Show() { visible_ = true; }
  void Hide() { visible_ = false; }
  bool Visible() const { return visible_; }

  void UpdateRanking();
  // Fills ChooseDate and selects "All Games", which draws the graph of "All Maps".
  void UpdateChooseDate();
  // Fills ChooseDate only.
  void FillChooseDate();
  void UpdateChooseMap();
  // Sets both selectors as code does before a graph is asked for: nothing is drawn.
  void SetSelection(int game, int map);
  const std::vector<std::string>& ChooseDate() const { return chooseDate_; }
  const std::vector<std::string>& ChooseMap() const { return chooseMap_; }
  const std::vector<std::string>& ChooseRanking() const { return chooseRanking_; }
  // Selected positions, -1 while nothing is selected.
  int DateIndex() const { return dateIndex_; }
  int MapIndex() const { return mapIndex_; }
  int RankingIndex() const { return rankingIndex_; }

  // Clicks on the selectors, as a user makes them. Out of range raises SubscriptOutOfRange.
  void SelectGame(int index);
  void SelectMap(int index);
  void SelectColumn(int index);
  // The event graph of the current selection ("Last x Maps" asks for x): computed at once, or
  // handed to the runner when one is set.
  void ComputeGraph();
  // The runner gets every event graph to compute and calls FinishGraph when it is done (the
  // window computes large ones on another thread).
  void SetRunner(std::function<void(std::unique_ptr<GraphJob>)> run) { runner_ = std::move(run); }
  // The computed graph into the chart, or its message; a cancelled one clears the chart.
  void FinishGraph(std::unique_ptr<GraphJob> job);
  // How many series an event graph shows at most (kDefaultTopSeries unless set).
  void SetTopSeries(int n);
  int TopSeries() const { return topSeries_; }

  // "Teamscores" menu: the two modes never stand together.
  void ClickCTFScores();
  void ClickClanTeamScores();
  bool CTFScoresTicked() const { return mode_ == SeriesMode::Teams; }
  bool ClanTeamScoresTicked() const { return mode_ == SeriesMode::Clans; }
  SeriesMode Mode() const { return mode_; }

  // True unless a third clan shows up among the slots of clanMap, in slot order.
  bool ClanTeamScoresPossible(int clanMap) const;

  // Records of the last event graph, in order.
  const std::vector<int>& Scope() const { return scope_; }
  // The replay of the last event graph finished.
  const GraphReplay& Replay() const;
  ChartData& Chart() { return chart_; }

 private:
  std::vector<int> GameRecords() const;
  bool LastMapsSelected() const;
  // Records the clan mode is checked on: the chosen map, the game's maps, or the last scope.
  std::vector<int> ClanCheckRecords() const;
  // The scope, the CTF check and the copies of the job; nothing when no graph is computed.
  std::unique_ptr<GraphJob> PrepareGraph();

  StatisticsModel& model_;
  ChartData& chart_;
  Dialogs& dialogs_;
  const std::string& lineThickness_;
  std::function<void(std::unique_ptr<GraphJob>)> runner_;
  std::unique_ptr<GraphJob> finished_;
  int topSeries_ = kDefaultTopSeries;
  std::vector<std::string> chooseDate_;
  std::vector<std::string> chooseMap_;
  std::vector<std::string> chooseRanking_;
  int dateIndex_ = -1;
  int mapIndex_ = -1;
  int rankingIndex_ = -1;
  int game_ = 0;
  SeriesMode mode_ = SeriesMode::Players;
  bool selectorsVisible_ = true;
  bool visible_ = false;
  std::vector<int> scope_;
};

}  // namespace kordex
