#pragma once
// The event graph replay: the event lists of the records in scope are replayed in log order
// into a table of values per series and point, one point for every event that changes the
// chosen column, and the table is handed to the chart with one point per event. The table is
// kept whole only while it is small; a larger one is replayed a second time for just the
// series the chart shows, so memory follows the series shown, not the roster.
//
// InitGraphArray and AddRecord copy everything the replay reads from the model; ReplayAdded
// and DisplayGraphArray read nothing of it, so they may run on another thread while the model
// changes.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kordex/analysis/formulas.h"
#include "kordex/store/statistics_model.h"
#include "kordex/views/chart_data.h"

namespace kordex {

// What the series of an event graph are.
enum class SeriesMode { Players, Teams, Clans };

// How many series an event graph shows unless told otherwise: those of the largest totals.
inline constexpr int kDefaultTopSeries = 15;

// How far a replay is, read by the window while another thread replays; cancel stops it.
struct GraphProgress {
  std::atomic<bool> cancel{false};
  std::atomic<int64_t> done{0};       // events replayed
  std::atomic<int64_t> total{0};      // events to replay, twice those in scope once a second replay is due
  std::atomic<bool> finished{false};  // set by the graph job when it is done
};

class GraphReplay {
 public:
  // keptValues: how many values (series x points) the whole table may hold.
  explicit GraphReplay(StatisticsModel& model, size_t keptValues = size_t{1} << 22)
      : model_(model), keptValues_(keptValues) {}

  // Prepares an empty replay for the chosen column (1..14); fragHisC, the number of events in
  // scope, is only checked. The series are the roster, the two teams, or "No Clan" and every
  // clan.
  void InitGraphArray(int fragHisC, SeriesMode mode, int column);
  // Copies record m for ReplayAdded: its events and the series of its slots.
  void AddRecord(int m);
  // Replays the records added, in order; false when cancelled on the way.
  bool ReplayAdded(GraphProgress& progress);
  // Adds record m and replays it at once.
  void MapIntoGraphArray(int m);
  // Appends one point: every series keeps its value, `player` gains `points`.
  void FragIntoArray(double points, int player);
  // One point of the efficiency replay, 100 x kills / (kills + deaths) per series.
  void CalcEff(int killer, int target);
  // One point of the graph's own skill measure (every series starts at 1000).
  void CalcSkill(int killer, int target);

  // How many series the chart gets at most: those of the largest last values, the others are
  // left out and the chart's note says so.
  void SetTopSeries(int n) { topSeries_ = n; }
  // Hands the table to the chart. When nothing is drawn the chart is hidden and the message
  // saying why is returned: no events for the column, or fewer than two series or points.
  // Cancelled on the way (progress->cancel), the chart is left half filled.
  std::optional<std::string> DisplayGraphArray(ChartData& chart, const std::string& lineThickness,
                                               GraphProgress* progress = nullptr);

  SeriesMode Mode() const { return mode_; }
  int Column() const { return column_; }
  int SeriesCount() const { return seriesCount_; }
  const std::string& SeriesName(int series) const;
  // Events in the records added.
  int64_t EventCount() const { return eventCount_; }
  // Next free point; the filled points are 1 to GraphPointCount() - 1.
  int GraphPointCount() const { return last_ + 1; }
  // Series 0 collects events of slots without a series; point 0 is all zeros. Every point
  // while the table is kept whole, else only the last.
  float GraphArray(int series, int point) const;

 private:
  // A record as the replay reads it.
  struct Record {
    std::vector<int32_t> slotSeries;  // per slot
    std::vector<int> sideSize;        // slots per series
    std::vector<StatisticsModel::EventPair> events;
  };

  size_t Stride() const { return static_cast<size_t>(seriesCount_) + 1; }
  // Starts the next point as a copy of the last one and returns its number.
  int NewPoint();
  // Sets a series of the newest point.
  void SetLast(int series, float value);
  void ResetRunningValues();
  void ReplayRecord(const Record& record);
  bool ReplayAll(GraphProgress& progress);
  // The series shown out of those with a last value above 0: at most topSeries_, by that
  // value; the chart's note names how many were left out.
  void KeepTopSeries(std::vector<char>& shown, int& v, ChartData& chart) const;
  // Fills the chart with every point of the shown series, from the kept table or by a second
  // replay; false when cancelled.
  bool FillChart(ChartData& chart, const std::vector<char>& shown, GraphProgress& progress);
  // Puts a point (its value of every series) of the shown series into the chart, a block of
  // points at a time.
  void KeepPoint(const float* point);
  void FlushPoints();
  // The series of record m's slots by the series mode.
  void SortPlayersIntoRoster(int m, Record& record);
  void SortPlayersIntoBlueAndRed(int m, Record& record) const;
  void SortPlayersIntoZeroClans(int m, Record& record);
  void CountSides(Record& record) const;
  // The points a single-player event of this kind adds to the chosen column; none when it
  // does not touch the column (a factor of 0 still adds a flat point).
  std::optional<double> EventPoints(int kind, int series, const Record& record) const;

  StatisticsModel& model_;
  size_t keptValues_;
  SeriesMode mode_ = SeriesMode::Players;
  int column_ = ColKills;
  int seriesCount_ = 0;
  int topSeries_ = kDefaultTopSeries;
  double suicideFactor_ = 0;
  std::vector<char> hidden_;     // per series, players mode only
  std::vector<Record> records_;  // in replay order
  int64_t eventCount_ = 0;
  int last_ = 0;                // number of the newest point
  std::vector<float> current_;  // the newest point, series 0..seriesCount
  bool keepAll_ = true;
  std::vector<float> values_;  // points 0..last_ - 1 while kept whole, point-major
  // Over points 1..last_: the largest value, and which series ever left the start skill.
  double yMax_ = 0;
  std::vector<char> moved_;
  // While the chart is filled: the chart, the series it shows and a block of its points not
  // yet handed over, point by point.
  ChartData* filling_ = nullptr;
  std::vector<int> filledSeries_;
  std::vector<float> block_;
  int blockFirst_ = 1;
  std::vector<int32_t> seriesKills_;
  std::vector<int32_t> seriesDeaths_;
  std::vector<float> seriesSkill_;
  std::vector<std::string> seriesName_;
  std::optional<SlotIndex> roster_;  // the roster's names lowered once per replay
};

}  // namespace kordex
