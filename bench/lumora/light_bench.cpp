// Lighting benchmark: builds a large map (a hall of pillars with a few hundred lights of every
// kind), lights it on one thread and on all cores, and reports the time, faces per second,
// line tests per second per core and the speed-up; then relights the map file with the built
// program. The results of one thread and of all cores must be identical.
//
//   lumora_light_bench [threads [plain|extra|raw|program]]  (default: the hardware threads,
//                                                   everything; program: the steps of a run and
//                                                   the whole program only)
//   lumora_light_bench --write-map PATH              writes the map only, to relight by hand
//   lumora_light_bench --write-sun-map PATH          the same map under a sun and a sky dome,
//                                                   seen through sky patches, a fifth of its
//                                                   lights coloured
#include <fcntl.h>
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

#include "common/safe_save.h"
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
  int plain = 0, floor = 0, spot = 0, switchable = 0;
  int Total() const { return plain + floor + spot + switchable; }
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
      spec.entities.push_back(Light(x, y, z, level, {{"delay", "4"}}));
      ++counts.floor;
    } else if (n % 10 == 6) {
      const std::string target = "spot" + std::to_string(n);
      const char* angles[] = {"0", "45", "90", "120"};
      spec.entities.push_back(Light(x, y, z, level, {{"target", target}, {"angle", angles[n % 4]}}));
      spec.entities.push_back(Entity(
          "info_null",
          {{"origin", std::to_string(x + next(64) - 32) + " " + std::to_string(y) + " 0"}, {"targetname", target}}));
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

// The benchmark map with 64 patches of sky in its ceiling, a sun, a sky dome and coloured lights.
MapSpec SunMap(LightCounts& counts) {
  MapSpec spec = BenchmarkMap(counts);
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      const float x = 512.0f * i + 96, y = 512.0f * j + 96;
      spec.boxes.push_back({{x, y, 176}, {x + 256, y + 256, 192}, CONTENTS_SKY});
    }
  }
  spec.entities[0].pairs.insert(
      spec.entities[0].pairs.end(),
      {{"_sunlight", "250"}, {"_sun_mangle", "30 -60 0"}, {"_sunlight2", "100"}, {"_sunlight_color", "255 240 200"}});
  const char* colors[] = {"255 128 64", "64 128 255", "255 255 128"};
  for (std::size_t e = 1; e < spec.entities.size(); e += 5) {
    if (spec.entities[e].pairs[0].second.compare(0, 5, "light") == 0)
      spec.entities[e].pairs.push_back({"_color", colors[e % 3]});
  }
  return spec;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Run {
  double seconds = 0;
  LightingStatistics statistics;
  std::vector<uint8_t> lightdata;
  std::vector<BspFace> faces;
};

// Keeps what the program's steps print out of the report while it lives.
class QuietStandardOutput {
 public:
  QuietStandardOutput() {
    std::fflush(stdout);
    saved_ = dup(1);
    const int sink = open("/dev/null", O_WRONLY);
    dup2(sink, 1);
    close(sink);
  }
  ~QuietStandardOutput() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }
  QuietStandardOutput(const QuietStandardOutput&) = delete;
  QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

 private:
  int saved_;
};

// Lights the map; the stdout lines of the phase are kept out of the report.
Run LightOnce(BspTables& tables, const EntityTable& entities, const TraceTree& tree, LightSettings settings) {
  Run run;
  {
    const QuietStandardOutput quiet;
    const auto start = std::chrono::steady_clock::now();
    run.statistics = LightFaces(tables, entities, tree, settings);
    run.seconds = Seconds(std::chrono::steady_clock::now() - start);
  }
  run.lightdata.assign(tables.lightdata.begin(), tables.lightdata.begin() + tables.lightdatasize);
  run.faces = tables.faces;
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The steps of one run of the program, in process and each timed on its own, with the
// lighting on the given threads: everything but the lighting's threads runs on one thread
// whatever their number, so these parts decide how far the whole run can scale.
void ReportRunParts(const std::vector<uint8_t>& mapBytes, int threads, bool extra, int rounds) {
  const char* names[] = {"read the map",
                         "entities",
                         "trace tree",
                         "lighting: start threads",
                         "lighting: faces (parallel)",
                         "lighting: face-order commit",
                         "entity text",
                         "write the map (with fsync)",
                         "  the same bytes, no fsync",
                         "whole run"};
  constexpr int kParts = 10;
  std::vector<double> seconds[kParts];
  TemporaryFolder folder;
  const std::string path = folder.File("parts.bsp");
  LightSettings settings;
  settings.threadCount = threads;
  settings.extraSampling = extra;
  for (int round = 0; round < rounds; ++round) {
    WriteFileBytes(path, mapBytes);
    const QuietStandardOutput quiet;
    auto at = std::chrono::steady_clock::now();
    const auto begin = at;
    auto lap = [&at](std::vector<double>& into) {
      const auto now = std::chrono::steady_clock::now();
      into.push_back(Seconds(now - at));
      at = now;
    };
    const auto tables = AllocateBspTables();
    LoadBSPFile(*tables, path);
    lap(seconds[0]);
    EntityTable entities;
    LoadEntities(*tables, entities);
    lap(seconds[1]);
    TraceTree tree;
    tree.Build(*tables);
    lap(seconds[2]);
    const LightingStatistics lighting = LightFaces(*tables, entities, tree, settings);
    lap(seconds[4]);
    seconds[3].push_back(lighting.startSeconds);
    seconds[5].push_back(lighting.commitSeconds);
    seconds[4].back() -= lighting.startSeconds + lighting.commitSeconds;
    BuildEntityText(entities, *tables);
    lap(seconds[6]);
    SaveBSPFile(*tables, path);
    lap(seconds[7]);
    seconds[9].push_back(Seconds(at - begin));
    // What the save costs without making it safe: the bytes written to a new file.
    const std::vector<uint8_t> saved = ReadFileBytes(path);
    const auto written = std::chrono::steady_clock::now();
    const int plain = open(folder.File("plain.bsp").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    common::WriteAll(plain, {reinterpret_cast<const char*>(saved.data()), saved.size()});
    close(plain);
    seconds[8].push_back(Seconds(std::chrono::steady_clock::now() - written));
  }
  std::printf(
      "\nthe steps of a run (%s, %d threads), in process; median (least - most) of %d "
      "runs, ms:\n",
      extra ? "-extra" : "plain", threads, rounds);
  double serial = 0;
  for (int part = 0; part < kParts; ++part) {
    const auto [least, most] = std::minmax_element(seconds[part].begin(), seconds[part].end());
    std::printf("  %-30s %8.2f  (%.2f - %.2f)\n", names[part], Median(seconds[part]) * 1e3, *least * 1e3, *most * 1e3);
    if (part != 4 && part < 8) serial += Median(seconds[part]);  // all but the threads' work
  }
  std::printf("  %-30s %8.2f\n", "on one thread, all together", serial * 1e3);
}

// The built program as a user runs it, on copies of the map file, in turns: on one thread, on
// all threads, and as that many one-thread runs side by side. The last say what the machine
// gives independent work at that moment (memory, caches, other load included), which the
// all-core run is measured against.
void ReportProgramScaling(const std::vector<uint8_t>& mapBytes, int threads, bool extra, int rounds) {
  TemporaryFolder folder;
  std::vector<std::string> paths;
  for (int i = 0; i < threads; ++i) paths.push_back(folder.File("copy" + std::to_string(i) + ".bsp"));
  auto run = [&](int count, int threadsEach) {
    for (int i = 0; i < count; ++i) WriteFileBytes(paths[static_cast<std::size_t>(i)], mapBytes);
    std::vector<std::string> options = {"-threads", std::to_string(threadsEach)};
    if (extra) options.push_back("-extra");
    std::vector<std::thread> runners;
    std::vector<int> codes(static_cast<std::size_t>(count), -1);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
      runners.emplace_back([&, i] {
        std::vector<std::string> arguments = options;
        arguments.push_back(paths[static_cast<std::size_t>(i)]);
        codes[static_cast<std::size_t>(i)] = RunProgram(LumoraProgram(), arguments).exitCode;
      });
    }
    for (std::thread& runner : runners) runner.join();
    const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
    for (const int code : codes) {
      if (code != 0) std::printf("  a run ended with exit code %d\n", code);
    }
    return elapsed;
  };
  std::printf("\nwhole program (lumora -threads N%s), %d rounds in turns, s:\n", extra ? " -extra" : "", rounds);
  std::printf("  %8s %8s %12s %9s %9s %7s  %s\n", "1 thread", "N threads", "N runs of 1", "speed-up", "machine",
              "ratio", "load");
  std::vector<double> speedUps, machines, ratios;
  for (int round = 0; round < rounds; ++round) {
    const double one = run(1, 1);
    const double all = run(1, threads);
    const double sideBySide = run(threads, 1);
    speedUps.push_back(one / all);
    machines.push_back(threads * one / sideBySide);
    ratios.push_back(speedUps.back() / machines.back());
    double load = 0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
      if (std::fscanf(f, "%lf", &load) != 1) load = 0;
      std::fclose(f);
    }
    std::printf("  %8.3f %8.3f %12.3f %8.2fx %8.2fx %7.3f  %.1f\n", one, all, sideBySide, speedUps.back(),
                machines.back(), ratios.back(), load);
  }
  std::printf("  median: speed-up %.2fx, machine %.2fx, ratio %.3f (least %.3f, most %.3f)\n", Median(speedUps),
              Median(machines), Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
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
  std::printf("raw line tests, one at a time: %zu in %.3f s on one thread: %.2f M tests/s (%.0f%% clear)\n",
              segments.size(), seconds, segments.size() / seconds / 1e6, 100.0 * clear / segments.size());
}

// The best of several runs on one thread and on many, taken in turns so that both see the
// same spells of other work on the machine (which only ever slows a run down).
std::pair<Run, Run> BestInTurns(int rounds, int threads, BspTables& tables, const EntityTable& entities,
                                const TraceTree& tree, LightSettings settings) {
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
  std::printf("%-6s %7d %8.3f %8.3f %9.0f %11.0f %8.2f %8.2f %8.2f %8.2f\n", mode, threads, run.seconds, processor,
              faces / run.seconds, tests, tests / run.seconds / threads / 1e6, tests / processor / 1e6,
              single.seconds / run.seconds, threads * Sum(single.statistics.threadSeconds) / processor);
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
  if (argc == 3 && std::string(argv[1]) == "--write-sun-map") {
    LightCounts sunCounts;
    WriteMap(argv[2], SunMap(sunCounts));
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
      "map: %d faces, %d nodes (depth %d), %d lights: %d plain, %d flat floor, %d spotlights, %d "
      "switchable (4 styles); built in %.2f s\n",
      tables->faceCount, tables->nodeCount, tree.Depth(), counts.Total(), counts.plain, counts.floor, counts.spot,
      counts.switchable, buildSeconds);
  std::printf("cores used: %d of %u hardware threads\n", threads, hardware);
  if (only == "program") {
    ReportRunParts(mapBytes, threads, true, 9);
    ReportProgramScaling(mapBytes, threads, true, 7);
    return 0;
  }
  ReportRawLineTests(tree);
  if (only == "raw") return 0;
  std::printf(
      "machine: arithmetic alone on %d threads against one: %.2f x with 1 chain a thread, %.2f x "
      "with 8\n\n",
      threads, ArithmeticSpeedUp<1>(threads), ArithmeticSpeedUp<8>(threads));
  std::printf("%-6s %7s %8s %8s %9s %11s %8s %8s %8s %8s\n", "", "", "wall", "cpu", "", "", "M tests", "M tests",
              "speed-up", "speed-up");
  std::printf("%-6s %7s %8s %8s %9s %11s %8s %8s %8s %8s\n", "mode", "threads", "(s)", "sum (s)", "faces/s",
              "line tests", "/s/core", "/cpu-s", "wall", "free");

  bool identical = true;
  for (const bool extra : {false, true}) {
    if ((extra && only == "plain") || (!extra && only == "extra")) continue;
    LightSettings settings;
    settings.extraSampling = extra;
    const auto [single, all] = BestInTurns(5, threads, *tables, entities, tree, settings);
    const char* mode = extra ? "-extra" : "plain";
    Report(mode, 1, single, single);
    Report(mode, threads, all, single);
    identical = identical && SameResult(single, all);
    if (!extra) {
      std::printf("       light data %zu bytes, %d faces with light maps\n", single.lightdata.size(),
                  single.statistics.facesWithLightMaps);
    }
  }
  std::printf("\nresults of 1 and %d threads identical: %s\n", threads, identical ? "yes" : "NO");

  ReportRunParts(mapBytes, threads, true, 9);
  ReportProgramScaling(mapBytes, threads, true, 5);
  return identical ? 0 : 1;
}
