#pragma once
// The graph window's state: its own game, map and column selectors, the series mode of its
// "Teamscores" menu and the scope of an event graph. Prepared graphs (ranking, league, team
// scores) fill the chart themselves and only hide the selectors.

#include <string>
#include <vector>

#include "kordex/platform/dialogs.h"
#include "kordex/store/statistics_model.h"
#include "kordex/views/chart_data.h"
#include "kordex/views/graph_replay.h"

namespace kordex {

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
  // The event graph of the current selection ("Last x Maps" asks for x).
  void ComputeGraph();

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
  const GraphReplay& Replay() const { return replay_; }
  ChartData& Chart() { return chart_; }

 private:
  std::vector<int> GameRecords() const;
  bool LastMapsSelected() const;
  // Records the clan mode is checked on: the chosen map, the game's maps, or the last scope.
  std::vector<int> ClanCheckRecords() const;

  StatisticsModel& model_;
  ChartData& chart_;
  Dialogs& dialogs_;
  const std::string& lineThickness_;
  GraphReplay replay_;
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
