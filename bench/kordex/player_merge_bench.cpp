// Merging two players of a large database: the year database of bench/kordex/build_year.sh
// (its player.dat named by KORDEX_BENCH_DATABASE), two regulars of about 300 levels each.
//
//   KORDEX_BENCH_DATABASE=/path/to/player.dat build/default/bin/kordex_player_merge_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kordex/store/database_file.h"
#include "kordex/store/safe_file.h"
#include "kordex/views/player_merge.h"

namespace {

// Loads the database on the first call only: the static initializer runs once, so later calls
// return the same pointer, and a null from an unset path or a failed load is kept as well. The
// model is never freed and serves as the untouched master for the copies in MergeTwoRegulars.
const kordex::StatisticsModel* YearModel() {
  static const kordex::StatisticsModel* model = []() -> const kordex::StatisticsModel* {
    const char* path = std::getenv("KORDEX_BENCH_DATABASE");
    if (!path) return nullptr;
    auto* loaded = new kordex::StatisticsModel();
    kordex::DatabaseOptions options;
    const std::optional<kordex::MappedFile> file = kordex::MappedFile::Open(path);
    if (!file || kordex::ReadDatabase(file->Text(), *loaded, options).outcome != kordex::LoadOutcome::Loaded)
      return nullptr;
    return loaded;
  }();
  return model;
}

// The two players whose level counts are closest to `levels`.
std::pair<int, int> PlayersOfAbout(const kordex::StatisticsModel& model, int levels) {
  // Player slots are counted from 1, so the extra element lets p index the array directly; element
  // 0 stays unused.
  std::vector<int> count(static_cast<size_t>(model.PlayerCount()) + 1, 0);
  // A slot number in a level record is not used as the player's number: the slot's name is looked
  // up in the all-data record, and a result of 0 or less is not counted.
  for (int m = 1; m <= model.MapRecordCount(); ++m)
    for (int s = 1; s <= model.MapPlayerCount(m); ++s)
      if (const int p = model.FindSlot(kordex::AllDataRecord, model.SlotName(m, s)); p > 0)
        ++count[static_cast<size_t>(p)];
  std::vector<int> players;
  for (int p = 1; p <= model.PlayerCount(); ++p) players.push_back(p);
  // Orders by distance from `levels`, not by count: for 300, a player with 290 levels comes before
  // one with 315.
  std::sort(players.begin(), players.end(), [&](int a, int b) {
    return std::abs(count[static_cast<size_t>(a)] - levels) < std::abs(count[static_cast<size_t>(b)] - levels);
  });
  return {players[0], players[1]};
}

void MergeTwoRegulars(benchmark::State& state) {
  const kordex::StatisticsModel* year = YearModel();
  if (!year) {
    state.SkipWithError("set KORDEX_BENCH_DATABASE to the player.dat of the year database");
    return;
  }
  const auto [from, into] = PlayersOfAbout(*year, 300);
  const kordex::DatabaseOptions options;
  for (auto _ : state) {
    state.PauseTiming();
    // The merge works on this copy, made while the clock is stopped. Merging in the shared model
    // would leave the next iteration a different database.
    kordex::StatisticsModel model = *year;
    kordex::MainSelection selection(model, options);
    state.ResumeTiming();
    const kordex::MergePlan plan = kordex::PlanMerge(model, from, into);
    kordex::MergePlayers(selection, plan);
    benchmark::DoNotOptimize(model.PlayerCount());
    state.counters["levels"] = plan.levels;
    state.counters["shared"] = plan.sharedLevels;
  }
}
BENCHMARK(MergeTwoRegulars)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
