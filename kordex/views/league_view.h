#pragma once
// The league table: every map record is a small competition in which each player earns one
// league point for every player placed below him, by Frags or by Tot. Points; the table adds
// them up over all records, and the league graph shows the running points.

#include <cstdint>
#include <string>
#include <vector>

#include "kordex/store/statistics_model.h"
#include "kordex/views/chart_data.h"
#include "kordex/views/grid.h"

namespace kordex {

struct LeagueEntry {
  std::string name;
  int32_t points = 0;      // LeaguePoints
  int32_t mapsPlayed = 0;  // LeagueMapsPlayed
};

class LeagueView {
 public:
  LeagueView(StatisticsModel& model, ChartData& chart) : model_(model), chart_(chart) {}

  // The two option buttons (Option1): "Liga by Frags" (selected at start) or "Liga by Total
  // Points"; choosing one computes again.
  void SelectByPoints(bool byPoints);
  bool ByPoints() const { return byPoints_; }
  // UpDateLiga: the league points and the table, from the model.
  void UpDateLiga();
  // The league graph into the chart, when it is to be shown: the running points of every
  // visible roster player after each record.
  void DrawGraph();

  const Grid& LTable() const { return grid_; }
  Grid& LTable() { return grid_; }
  // The roster in table order, as the last computation left it.
  const std::vector<LeagueEntry>& Entries() const { return entries_; }

 private:
  // The league points of every record into entries_ (in table order), and into the chart,
  // when there is one, the running points.
  void Count(ChartData* chart);

  StatisticsModel& model_;
  ChartData& chart_;
  bool byPoints_ = false;
  Grid grid_;
  std::vector<LeagueEntry> entries_;
};

}  // namespace kordex
