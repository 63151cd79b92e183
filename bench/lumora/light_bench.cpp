// Lighting benchmark: builds a large map (a hall of pillars with a few hundred lights of every
// kind), lights it on one thread and on all cores, and reports the time, faces per second,
// line tests per second per core and the speed-up; then relights the map file with the built
// program. The results of one thread and of all cores must be identical.
//
//   lumora_light_bench [threads [plain|extra|raw]]  (default: the hardware threads, both modes)
//   lumora_light_bench --write-map PATH              writes the map only, to relight by hand
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lumora/bsp_file.h"
#include "lumora/entities.h"
#include "lumora/light_faces.h"
#include "lumora/settings.h"
#include "lumora/trace_tree.h"
#include "tests/lumora/support/map_builder.h"
#include "tests/lumora/support/run_program.h"

using namespace lumora;
using namespace lumora::testmaps;

namespace {

struct LightCounts {
  int plain = 0, wait = 0, spot = 0, switchable = 0;
  int Total() const { return plain + wait + spot + switchable; }
};

// A hall of 4096 x 4096 x 192 with 32 x 32 pillars every 128 units, faces cut to at most 64
// units, and lights between the pillars. The numbers come from a fixed generator, so every
// run lights the same map.
MapSpec BenchmarkMap(LightCounts& counts) {
  MapSpec spec;
  spec.worldMax[0] = spec.worldMax[1] = 4096;
  spec.worldMax[2] = 192;
  spec.maxFaceSpan = 64;
  for (int i = 0; i < 32; ++i) {
    for (int j = 0; j < 32; ++j) {
      const float x = 128.0f * i + 48, y = 128.0f * j + 48;
      spec.boxes.push_back({{x, y, 0}, {x + 32, y + 32, 192}});
    }
  }
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  spec.entities = {Worldspawn()};
  for (int n = 0; n < 300; ++n) {
    // Lights stand in the aisles between the pillars.
    const double x = 128.0 * next(32) + 16 + next(16);
    const double y = 128.0 * next(32) + next(128);
    const double z = 40 + next(140);
    const int level = 350 + next(300);
    if (n % 10 == 3) {
      spec.entities.push_back(Light(x, y, z, level, {{"wait", "1"}}));
      ++counts.wait;
    } else if (n % 10 == 6) {
      const std::string target = "spot" + std::to_string(n);
      const char* angles[] = {"0", "45", "90", "120"};
      spec.entities.push_back(
          Light(x, y, z, level, {{"target", target}, {"angle", angles[n % 4]}}));
      spec.entities.push_back(Entity("info_null", {{"origin", std::to_string(x + next(64) - 32) +
                                                                  " " + std::to_string(y) + " 0"},
                                                   {"targetname", target}}));
      ++counts.spot;
    } else if (n % 15 == 9) {
      const std::string name = "switch" + std::to_string(n % 4);
      spec.entities.push_back(Light(x, y, z, level, {{"targetname", name}}));
      ++counts.switchable;
    } else {
      spec.entities.push_back(Light(x, y, z, level));
      ++counts.plain;
    }
  }
  for (int k = 0; k < 4; ++k) {
    spec.entities.push_back(Entity("func_button", {{"target", "switch" + std::to_string(k)}}));
  }
  return spec;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

struct Run {
  double seconds = 0;
  LightingStatistics statistics;
  std::vector<uint8_t> lightdata;
  std::vector<BspFace> faces;
};

// Lights the map; the stdout lines of the phase are kept out of the report.
Run LightOnce(BspTables& tables, const EntityTable& entities, const TraceTree& tree,
              LightSettings settings) {
  std::fflush(stdout);
  const int saved = dup(1);
  std::FILE* sink = std::fopen("/dev/null", "w");
  dup2(fileno(sink), 1);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  run.statistics = LightFaces(tables, entities, tree, settings);
  run.seconds = Seconds(std::chrono::steady_clock::now() - start);
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::fclose(sink);
  run.lightdata.assign(tables.lightdata.begin(), tables.lightdata.begin() + tables.lightdatasize);
  run.faces = tables.faces;
  return run;
}

// Raw line tests between random points of the aisles, up to 650 units apart, as the lights
// see the faces; the walk alone, on one thread.
void ReportRawLineTests(const TraceTree& tree) {
  uint32_t seed = 777;
  auto uniform = [&seed](double range) {
    seed = seed * 1664525u + 1013904223u;
    return range * ((seed >> 8) / 16777216.0);
  };
  std::vector<std::array<double, 6>> segments(2000000);
  for (auto& s : segments) {
    s[0] = 128.0 * static_cast<int>(uniform(32)) + 16 + uniform(16);
    s[1] = uniform(4096);
    s[2] = 1 + uniform(190);
    s[3] = std::clamp(s[0] + uniform(900) - 450, 1.0, 4095.0);
    s[4] = std::clamp(s[1] + uniform(900) - 450, 1.0, 4095.0);
    s[5] = 1 + uniform(190);
  }
  // The best of five rounds: other work on the machine only ever slows a round down.
  int clear = 0;
  double seconds = 0;
  for (int round = 0; round < 5; ++round) {
    clear = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& s : segments) clear += tree.LineIsClear(&s[0], &s[3]) ? 1 : 0;
    const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
    seconds = round == 0 ? elapsed : std::min(seconds, elapsed);
  }
  std::printf(
      "raw line tests, one at a time: %zu in %.3f s on one thread: %.2f M tests/s (%.0f%% clear)\n",
      segments.size(), seconds, segments.size() / seconds / 1e6, 100.0 * clear / segments.size());
}

// The best of several runs on one thread and on many, taken in turns so that both see the
// same spells of other work on the machine (which only ever slows a run down).
std::pair<Run, Run> BestInTurns(int rounds, int threads, BspTables& tables,
                                const EntityTable& entities, const TraceTree& tree,
                                LightSettings settings) {
  std::pair<Run, Run> best;
  for (int round = 0; round < rounds; ++round) {
    for (Run* kept : {&best.first, &best.second}) {
      settings.threadCount = kept == &best.first ? 1 : threads;
      Run run = LightOnce(tables, entities, tree, settings);
      if (round == 0 || run.seconds < kept->seconds) *kept = std::move(run);
    }
  }
  return best;
}

// What the machine gives many threads at once: arithmetic alone, with no memory traffic, the
// same amount on each thread, on one thread and on all. A shared or virtual machine may give
// fewer cores than it shows, or cores that slow down as more of them are busy; such a loop's
// speed-up is about the most any work reaches on it at the time. Chains: independent
// multiply-add chains per thread, 1 (bound by the latency of each step) or 8 (bound by the
// core's throughput, as the lighting is).
template <int Chains>
double ArithmeticSpeedUp(int threads) {
  auto seconds = [](int count) {
    double best = 0;
    for (int round = 0; round < 5; ++round) {
      std::vector<std::thread> workers;
      std::vector<double> results(static_cast<std::size_t>(count));
      const auto start = std::chrono::steady_clock::now();
      for (int t = 0; t < count; ++t) {
        workers.emplace_back([&results, t] {
          double x[Chains];
          for (int c = 0; c < Chains; ++c) x[c] = 1;
          for (int i = 0; i < 60000000 / Chains; ++i) {
            for (int c = 0; c < Chains; ++c) x[c] = x[c] * (1.0000001 + c * 1e-8) + 1e-9;
          }
          double sum = 0;
          for (double value : x) sum += value;
          results[static_cast<std::size_t>(t)] = sum;
        });
      }
      for (std::thread& worker : workers) worker.join();
      const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
      best = round == 0 ? elapsed : std::min(best, elapsed);
    }
    return best;
  };
  return threads * seconds(1) / seconds(threads);
}

bool SameResult(const Run& a, const Run& b) {
  return a.lightdata == b.lightdata && a.faces.size() == b.faces.size() &&
         std::memcmp(a.faces.data(), b.faces.data(), a.faces.size() * sizeof(BspFace)) == 0 &&
         a.statistics.lineTests == b.statistics.lineTests;
}

double Sum(const std::vector<double>& seconds) {
  double sum = 0;
  for (double s : seconds) sum += s;
  return sum;
}

// The wall-clock figures, and beside them the same from processor time. With other work on the
// machine a thread waits for a core now and then, which lengthens the wall time but not the
// processor time: the summed processor time says what sharing the work costs, and the last
// column what the speed-up comes to on free cores (the work spread evenly over the threads,
// which handing out faces one at a time comes close to).
void Report(const char* mode, int threads, const Run& run, const Run& single) {
  const double faces = run.statistics.faceCount;
  const double tests = static_cast<double>(run.statistics.lineTests);
  const double processor = Sum(run.statistics.threadSeconds);
  std::printf("%-6s %7d %8.3f %8.3f %9.0f %11.0f %8.2f %8.2f %8.2f %8.2f\n", mode, threads,
              run.seconds, processor, faces / run.seconds, tests,
              tests / run.seconds / threads / 1e6, tests / processor / 1e6,
              single.seconds / run.seconds,
              threads * Sum(single.statistics.threadSeconds) / processor);
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned hardware = std::thread::hardware_concurrency();
  const int threads = argc > 1 ? std::atoi(argv[1]) : static_cast<int>(hardware ? hardware : 1);
  const std::string only = argc > 2 ? argv[2] : "";

  LightCounts counts;
  const MapSpec spec = BenchmarkMap(counts);
  if (argc == 3 && std::string(argv[1]) == "--write-map") {
    WriteMap(argv[2], spec);
    return 0;
  }
  const auto buildStart = std::chrono::steady_clock::now();
  const std::vector<uint8_t> mapBytes = BuildMapBytes(spec);
  auto tables = BuildMapTables(spec);
  const double buildSeconds = Seconds(std::chrono::steady_clock::now() - buildStart);

  std::printf("Lighting benchmark (lumora)\n");
  EntityTable entities;
  LoadEntities(*tables, entities);
  TraceTree tree;
  tree.Build(*tables);
  std::printf(
      "map: %d faces, %d nodes (depth %d), %d lights: %d plain, %d wait, %d spotlights, %d "
      "switchable (4 styles); built in %.2f s\n",
      tables->faceCount, tables->nodeCount, tree.Depth(), counts.Total(), counts.plain, counts.wait,
      counts.spot, counts.switchable, buildSeconds);
  std::printf("cores used: %d of %u hardware threads\n", threads, hardware);
  ReportRawLineTests(tree);
  if (only == "raw")
    return 0;
  std::printf(
      "machine: arithmetic alone on %d threads against one: %.2f x with 1 chain a thread, %.2f x "
      "with 8\n\n",
      threads, ArithmeticSpeedUp<1>(threads), ArithmeticSpeedUp<8>(threads));
  std::printf("%-6s %7s %8s %8s %9s %11s %8s %8s %8s %8s\n", "", "", "wall", "cpu", "", "",
              "M tests", "M tests", "speed-up", "speed-up");
  std::printf("%-6s %7s %8s %8s %9s %11s %8s %8s %8s %8s\n", "mode", "threads", "(s)", "sum (s)",
              "faces/s", "line tests", "/s/core", "/cpu-s", "wall", "free");

  bool identical = true;
  for (const bool extra : {false, true}) {
    if ((extra && only == "plain") || (!extra && only == "extra"))
      continue;
    LightSettings settings;
    settings.extraSampling = extra;
    const auto [single, all] = BestInTurns(5, threads, *tables, entities, tree, settings);
    const char* mode = extra ? "-extra" : "plain";
    Report(mode, 1, single, single);
    Report(mode, threads, all, single);
    identical = identical && SameResult(single, all);
    if (!extra) {
      std::printf("       light data %zu bytes, %d faces with light maps\n",
                  single.lightdata.size(), single.statistics.facesWithLightMaps);
    }
  }
  std::printf("\nresults of 1 and %d threads identical: %s\n", threads, identical ? "yes" : "NO");

  // The whole program on the map file, as a user runs it.
  TemporaryFolder folder;
  const std::string path = folder.File("bench.bsp");
  WriteFileBytes(path, mapBytes);
  const auto programStart = std::chrono::steady_clock::now();
  const ProgramResult result =
      RunProgram(LumoraProgram(), {"-threads", std::to_string(threads), path});
  const double programSeconds = Seconds(std::chrono::steady_clock::now() - programStart);
  std::printf("whole program (lumora -threads %d, load to save): %.3f s, exit code %d\n", threads,
              programSeconds, result.exitCode);
  return identical && result.exitCode == 0 ? 0 : 1;
}
