#pragma once
// The event graph replay: the event lists of the records in scope are replayed in log order
// into a table of values per series and point, one point for every event that changes the
// chosen column, and the table is handed to the chart, thinned out when it is large. The
// table is kept whole only while it is small; a larger one is replayed a second time for
// just the points the chart shows, so memory follows the points shown, not the events.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kordex/analysis/formulas.h"
#include "kordex/platform/dialogs.h"
#include "kordex/store/statistics_model.h"
#include "kordex/views/chart_data.h"

namespace kordex {

// What the series of an event graph are.
enum class SeriesMode { Players, Teams, Clans };

class GraphReplay {
 public:
  // keptValues: how many values (series x points) the whole table may hold.
  explicit GraphReplay(StatisticsModel& model, size_t keptValues = size_t{1} << 22)
      : model_(model), keptValues_(keptValues) {}

  // Prepares an empty replay for the chosen column (1..14); fragHisC, the number of events in
  // scope, is only checked. The series are the roster, the two teams, or "No Clan" and every
  // clan.
  void InitGraphArray(int fragHisC, SeriesMode mode, int column);
  // Replays the events of record m.
  void MapIntoGraphArray(int m);
  // Appends one point: every series keeps its value, `player` gains `points`.
  void FragIntoArray(double points, int player);
  // One point of the efficiency replay, 100 x kills / (kills + deaths) per series.
  void CalcEff(int killer, int target);
  // One point of the graph's own skill measure (every series starts at 1000).
  void CalcSkill(int killer, int target);
  // SlotSeries of record m for the team and the clan mode.
  void SortPlayersIntoBlueAndRed(int m);
  void SortPlayersIntoZeroClans(int m);
  // Hands the table to the chart. False, after "Not enough data to display a graph!" and with
  // the chart hidden, when fewer than two series or two points would be shown.
  bool DisplayGraphArray(ChartData& chart, Dialogs& dialogs, const std::string& lineThickness);

  SeriesMode Mode() const { return mode_; }
  int Column() const { return column_; }
  int SeriesCount() const { return seriesCount_; }
  const std::string& SeriesName(int series) const;
  // Next free point; the filled points are 1 to GraphPointCount() - 1.
  int GraphPointCount() const { return last_ + 1; }
  // Series 0 collects events of slots without a series; point 0 is all zeros. Every point
  // while the table is kept whole, else only the last.
  float GraphArray(int series, int point) const;

 private:
  size_t Stride() const { return static_cast<size_t>(seriesCount_) + 1; }
  // Starts the next point as a copy of the last one and returns its number.
  int NewPoint();
  // Sets a series of the newest point.
  void SetLast(int series, float value);
  void ResetRunningValues();
  void ReplayRecord(int m);
  // Replays the records again, keeping the shown series of points 1, 1 + step, ... up to
  // lastSampled (the thinned points of a table not kept whole).
  void SampleAgain(int step, int lastSampled, const std::vector<char>& shown);
  int SeriesOfSlot(int slot) const;
  void SortPlayersIntoRoster(int m);
  void CountSides();
  // The points a single-player event of this kind adds to the chosen column; none when it
  // does not touch the column (a factor of 0 still adds a flat point).
  std::optional<double> EventPoints(int kind, int series) const;

  StatisticsModel& model_;
  size_t keptValues_;
  SeriesMode mode_ = SeriesMode::Players;
  int column_ = ColKills;
  int seriesCount_ = 0;
  std::vector<int> records_;   // in replay order, for a second replay
  int last_ = 0;               // number of the newest point
  std::vector<float> current_; // the newest point, series 0..seriesCount
  bool keepAll_ = true;
  std::vector<float> values_;  // points 0..last_ - 1 while kept whole, point-major
  // Over points 1..last_: the largest value, and which series ever left the start skill.
  double yMax_ = 0;
  std::vector<char> moved_;
  // While the second replay runs: the thinning step, the newest point it may keep, the
  // series shown and the values kept, point by point.
  int sampleStep_ = 0;
  int sampleLast_ = 0;
  std::vector<int> sampledSeries_;
  std::vector<float> sampled_;
  std::vector<int32_t> seriesKills_;
  std::vector<int32_t> seriesDeaths_;
  std::vector<float> seriesSkill_;
  std::vector<std::string> seriesName_;
  std::optional<SlotIndex> roster_;  // the roster's names lowered once per replay
  std::vector<int32_t> slotSeries_;  // per slot of the record being replayed
  std::vector<int> sideSize_;        // slots of that record per series
};

}  // namespace kordex
