// The largest event graph the old default limits allowed, and the ranking and league passes over
// the same records.
//
//   EventGraph/<column>  99 records of 3000 events (24 of 50 roster players per record, one
//                        event in ten a CTF event), replayed into the chart, one point an event
//   RankingPass          the ranking table and graph of the "All Maps" totals
//   LeaguePass           the league table and graph

#include <benchmark/benchmark.h>

#include <random>

#include "kordex/analysis/formulas.h"
#include "kordex/views/graph_replay.h"
#include "kordex/views/league_view.h"
#include "kordex/views/ranking_view.h"

namespace kordex {
namespace {

// Replays a synthetic set of records into a chart and times the ranking and league views on the
// same data. The model is built once, on first use, and shared by the benchmarks, so its
// construction stays outside their loops. Events and frag matrix are filled together, then each
// record's finals are calculated, and the skills follow once all records exist. The graph
// benchmark starts a new replay in each iteration, feeds it the records in ascending order and
// then displays it.
constexpr int kRecords = 99;
constexpr int kEvents = 3000;
constexpr int kRoster = 50;
constexpr int kPerRecord = 24;

StatisticsModel& LargeModel() {
  static StatisticsModel model = [] {
    StatisticsModel m;
    std::mt19937 rng(42);
    m.SetMapPlayerCount(AllDataRecord, kRoster);
    for (int p = 1; p <= kRoster; ++p) {
      m.SetSlotName(AllDataRecord, p, "player" + std::to_string(p));
      m.SetLastSkill(p, 1000);
    }
    m.SetGameCount(1);
    m.SetGameName(1, "bench");
    std::uniform_int_distribution<int> slot(1, kPerRecord), kind(2, 10), roll(0, 9);
    for (int r = 1; r <= kRecords; ++r) {
      m.SetGameMaps(0, 0, static_cast<int32_t>(r));
      m.SetGameMaps(r, 0, static_cast<int32_t>(r));
      m.SetGameMaps(0, 1, static_cast<int32_t>(r));
      m.SetGameMaps(r, 1, static_cast<int32_t>(r));
      m.SetMapName(r, "dm" + std::to_string(r % 7));
      m.SetMapPlayerCount(r, kPerRecord);
      for (int s = 1; s <= kPerRecord; ++s) {
        // 7 and 50 have no common factor, so the 24 slots of a record get different players.
        // Record 1, slot 1 gives 8 % 50 + 1, which is player9.
        m.SetSlotName(r, s, "player" + std::to_string((r + s * 7) % kRoster + 1));
        m.SetSlotTeam(r, s, static_cast<int32_t>(s % 2));
      }
      m.SetMapEvents(0, 0, r, kEvents);
      for (int i = 1; i <= kEvents; ++i) {
        const int subject = slot(rng);
        // One roll in ten stores a negative code from -2 to -10 instead of a second slot.
        int second = roll(rng) == 0 ? -kind(rng) : slot(rng);
        // Moves a player paired with himself to the next slot, wrapping at the end: 5 becomes 6
        // and 24 becomes 1.
        if (second == subject) second = subject % kPerRecord + 1;
        m.SetMapEvents(1, i, r, static_cast<int32_t>(subject));
        m.SetMapEvents(2, i, r, static_cast<int32_t>(second));
        // Only events between two slots count as frags, which keeps the matrix in step with the
        // event list.
        if (second > 0) m.AddFragMatrix(r, subject, second, 1);
      }
      CalcMapFinals(m, r);
    }
    CalcSkillForAllMaps(m);
    return m;
  }();
  return model;
}

void BM_EventGraph(benchmark::State& state) {
  StatisticsModel& model = LargeModel();
  const int column = static_cast<int>(state.range(0));
  ChartData chart;
  GraphReplay replay(model);
  for (auto _ : state) {
    // Room for 99 * 3000 = 297,000 events.
    replay.InitGraphArray(kRecords * kEvents, SeriesMode::Players, column);
    for (int r = 1; r <= kRecords; ++r) replay.MapIntoGraphArray(r);
    benchmark::DoNotOptimize(replay.DisplayGraphArray(chart, "2"));
  }
  state.counters["points"] = replay.GraphPointCount() - 1;
  state.counters["chart_values"] = static_cast<double>(chart.NumSets()) * chart.NumPoints();
  // Items are events, so the reported rate is events replayed per second.
  state.SetItemsProcessed(state.iterations() * kRecords * kEvents);
}
BENCHMARK(BM_EventGraph)->Arg(ColKills)->Arg(ColSkill)->Arg(ColTotalPoints)->Unit(benchmark::kMillisecond);

void BM_RankingPass(benchmark::State& state) {
  StatisticsModel& model = LargeModel();
  DatabaseOptions options;
  MainSelection selection(model, options);
  selection.UpdateChooseDate();
  ChartData chart;
  RankingView view(selection, chart);
  view.Activate();
  // The view counts columns from 0 and the Col constants from 1, hence the subtraction.
  for (auto _ : state) view.SelectColumn(ColEfficiency - 1);
}
BENCHMARK(BM_RankingPass)->Unit(benchmark::kMillisecond);

void BM_LeaguePass(benchmark::State& state) {
  ChartData chart;
  LeagueView view(LargeModel(), chart);
  for (auto _ : state) view.UpDateLiga();
}
BENCHMARK(BM_LeaguePass)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kordex

BENCHMARK_MAIN();
