#pragma once
// The ranking window: the players of the record the main window shows, ranked by one
// column, with every other column in which someone scored; and the ranking graph, the
// development of that column for every visible roster player over all map records.

#include <string>
#include <vector>

#include "kordex/views/chart_data.h"
#include "kordex/views/grid.h"
#include "kordex/views/main_selection.h"

namespace kordex {

class RankingView {
 public:
  RankingView(MainSelection& selection, ChartData& chart) : selection_(selection), chart_(chart) {}

  // Load fills the column chooser (selecting "Kills"); every activation ranks again.
  void Activate();
  // ChooseRanking: the 14 column names; selecting one ranks by it.
  void UpdateChooseRanking();
  const std::vector<std::string>& ChooseRanking() const { return chooseRanking_; }
  int RankingIndex() const { return rankingIndex_; }
  void SelectColumn(int index);
  // One pass: labels, ranking table, further columns. The graph is drawn by DrawGraph.
  void UpdatePlayerRanking();
  // The ranking graph of the chosen column into the chart, when it is to be shown: it holds
  // a value of every roster player for every record.
  void DrawGraph();

  // The captions above the table: the game and the map the ranking is of.
  const std::string& GameText() const { return gameText_; }
  const std::string& MapText() const { return mapText_; }
  const Grid& PRanking() const { return grid_; }
  Grid& PRanking() { return grid_; }
  // The "Graph" button: enabled when at least two records went into the graph.
  bool DisplayGraphEnabled() const { return displayGraph_; }

 private:
  void RankingGraph(int column);
  void RankingTable(int column);
  // The records the graph of a column goes through: the CTF columns only CTF records.
  int GraphRecords(int column) const;

  MainSelection& selection_;
  ChartData& chart_;
  std::vector<std::string> chooseRanking_;
  int rankingIndex_ = -1;
  std::string gameText_;
  std::string mapText_;
  Grid grid_;
  bool displayGraph_ = false;
};

}  // namespace kordex
