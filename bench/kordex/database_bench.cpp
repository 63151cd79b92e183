// Save and load of a database of 5,000 levels, against `wc -l` on the same file in the same
// run. Counters: bytes_per_second (MB/s of the process's CPU time, the save's writing thread
// included), x_wc (wall time of one save or load divided by the best wall time of `wc -l` on
// the file; the target is at most 10), and the plain write and read of the same bytes as the
// file system's floor.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "kordex/platform/process.h"
#include "kordex/store/database_file.h"
#include "kordex/store/safe_file.h"

namespace kordex {
namespace {

constexpr int kLevels = 5000;
constexpr int kRoster = 200;
constexpr int kSlotsPerLevel = 24;
constexpr int kEventsPerLevel = 400;

// Games of 50 levels, 24 of the 200 players in each level, frags, events and statistics
// as an analysis leaves them.
StatisticsModel LargeModel() {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> player(1, kRoster), frags(0, 6), slot(1, kSlotsPerLevel);
  StatisticsModel model;
  model.SetArrays(kLevels + 1, kRoster);
  model.SetMapName(0, "All Data");
  model.SetMapPlayerCount(0, kRoster);
  for (int p = 1; p <= kRoster; ++p) {
    model.SetSlotName(0, p, "Player " + std::to_string(p));
    model.SetLastSkill(p, static_cast<int32_t>(1000 + p));
  }
  const int games = kLevels / 50;
  model.SetGameCount(static_cast<int32_t>(games));
  for (int m = 1; m <= kLevels; ++m) {
    const int g = (m - 1) / 50 + 1;
    if (m % 50 == 1) model.SetGameName(g, "2026-12-" + std::to_string(g));
    model.SetGameMaps(m, 0, static_cast<int32_t>(m));
    const int k = model.GameMaps(0, g) + 1;
    model.SetGameMaps(0, g, static_cast<int32_t>(k));
    model.SetGameMaps(k, g, static_cast<int32_t>(m));
    model.SetMapName(m, "dm" + std::to_string(m % 7));
    model.SetMapPlayerCount(m, kSlotsPerLevel);
    for (int s = 1; s <= kSlotsPerLevel; ++s) {
      model.SetSlotName(m, s, model.SlotName(0, player(rng)));
      model.SetSlotTeam(m, s, static_cast<int32_t>(s % 2));
      for (int v = 1; v <= kSlotsPerLevel; ++v)
        if (v != s) model.SetFragMatrix(m, s, v, static_cast<int32_t>(frags(rng)));
      for (int c = 1; c <= ColumnCount; ++c)
        model.SetStat(m, s, c,
                      c == ColEfficiency ? static_cast<float>(frags(rng)) * 7.125f + 0.333f
                                         : static_cast<float>(frags(rng) * 11));
    }
    model.SetMapEvents(0, 0, m, kEventsPerLevel);
    for (int i = 1; i <= kEventsPerLevel; ++i) {
      model.SetMapEvents(1, i, m, static_cast<int32_t>(slot(rng)));
      model.SetMapEvents(2, i, m, static_cast<int32_t>(i % 10 ? slot(rng) : -2));
    }
  }
  model.SetGameMaps(0, 0, kLevels);
  return model;
}

struct Fixture {
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kordex-bench-XXXXXX").string();
    settings.DataDir = settings.IniDir = settings.ProgramDir = std::string(::mkdtemp(pattern.data())) + "/";
    model = LargeModel();
    SaveDataToDisk(model, options, settings);
    bytes = static_cast<int64_t>(std::filesystem::file_size(settings.DatabasePath()));
    // The fastest of several runs of `wc -l`, so the comparison is against its best.
    wcSeconds = 1e9;
    for (int i = 0; i < 15; ++i) {
      const auto start = std::chrono::steady_clock::now();
      RunAndCapture({"wc", "-l", settings.DatabasePath()});
      wcSeconds = std::min(wcSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  ~Fixture() { std::filesystem::remove_all(settings.DataDir); }

  KordexSettings settings;
  DatabaseOptions options;
  StatisticsModel model;
  int64_t bytes = 0;
  double wcSeconds = 0;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void Report(benchmark::State& state, double seconds) {
  Fixture& f = TheFixture();
  state.SetBytesProcessed(f.bytes * static_cast<int64_t>(state.iterations()));
  state.counters["file_MB"] = static_cast<double>(f.bytes) / 1e6;
  state.counters["wc_ms"] = f.wcSeconds * 1e3;
  state.counters["x_wc"] = seconds / static_cast<double>(state.iterations()) / f.wcSeconds;
}

void BM_SaveDatabase(benchmark::State& state) {
  Fixture& f = TheFixture();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!SaveDataToDisk(f.model, f.options, f.settings).Saved()) state.SkipWithError("save failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, seconds);
}

void BM_LoadDatabase(benchmark::State& state) {
  Fixture& f = TheFixture();
  StatisticsModel loaded;
  DatabaseOptions options;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (LoadDataFromDisk(loaded, options, f.settings).outcome != LoadOutcome::Loaded)
      state.SkipWithError("load failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, seconds);
}

// The floor set by the file system: the same bytes written through the same safe replace
// (temporary file, sync, rename), and read back whole, without formatting or parsing.
void BM_WriteSameBytes(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string content = WriteDatabase(f.model, f.options);
  const std::string path = f.settings.DataDir + "raw.dat";
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    WriteFileReplacing(path, content);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, seconds);
}

void BM_ReadSameBytes(benchmark::State& state) {
  Fixture& f = TheFixture();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadWholeFile(f.settings.DatabasePath()));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, seconds);
}

BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();
BENCHMARK(BM_SaveDatabase)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

}  // namespace
}  // namespace kordex

BENCHMARK_MAIN();
