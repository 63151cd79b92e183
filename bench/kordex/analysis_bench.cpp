// Log analysis against a multi-pattern grep over the same log, and the "All Games" /
// "All Maps" totals of a large database.
//
//   LogAnalysis/100MB   a generated log of about 100 MB (levels of up to 3000 events, 24 of
//                       48 players per level, deathmatch and CTF levels, bots, clan tags,
//                       glyph names, unrecognised lines) analysed with the shipped pattern
//                       table; reports MB/s, grep's time and the ratio to it.
//   LineMatching/100MB  the matching of the same lines alone.
//   CalcAllMapsTotals   5,000 levels of 24 players from a roster of 120.
//
// KORDEX_BENCH_DATABASE=<file> writes the database of the last analysis there, so a change
// to the analysis can be checked for identical results.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "kordex/analysis/add_log.h"
#include "kordex/analysis/formulas.h"
#include "kordex/analysis/pattern_table.h"
#include "kordex/platform/silent_dialogs.h"
#include "kordex/store/database_file.h"

// Times three things: the analysis of a generated log, the matching of its lines, and the totals
// of a large synthetic database. The two log benchmarks share one fixture, built on first use,
// which writes the log and a pattern file for grep into a scratch directory. The log is composed
// from the rows of the same pattern table that the analysis then matches against. The analysis
// runs on a fresh model in each iteration and is timed by hand, and grep runs afterwards as a
// yardstick. The totals benchmark needs no files and fills its model directly.
extern char** environ;

namespace kordex {
namespace {

namespace fs = std::filesystem;

constexpr size_t kLogBytes = 100u << 20;
constexpr int kPlayersPerLevel = 24;
// Must not be below kPlayersPerLevel: a level's players are this pool shuffled and cut down, and
// resizing upwards would add empty names.
constexpr int kPoolSize = 48;

// Sets the high bit of each byte, so 'R' (0x52) becomes 0xD2. The length stays the same.
std::string Glyphs(const std::string& plain) {
  std::string out = plain;
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) | 0x80);
  return out;
}

std::vector<std::string> PlayerPool(std::mt19937& rng) {
  static const char* syllables[] = {"ka", "zor", "vex", "mi", "lun", "dra", "tek", "os", "ril", "quo", "ba", "nyx"};
  static const char* clans[] = {"[KX]", "[Oo]", "<SL>", "=FR="};
  std::vector<std::string> pool;
  while (static_cast<int>(pool.size()) < kPoolSize) {
    std::string name;
    for (int i = 0, n = 2 + static_cast<int>(rng() % 2); i < n; ++i) name += syllables[rng() % 12];
    // Upper-cases an ASCII letter ('k' 0x6B to 'K' 0x4B). It has to happen before the switch,
    // which may put a clan tag in front.
    name[0] = static_cast<char>(name[0] - 32);
    // Keyed on the pool's size, which a rejected duplicate leaves unchanged, so the retry gets the
    // same decoration. Of 48 names, 6 carry a clan tag, 6 are in glyphs, 6 are bots and 30 stay
    // plain.
    switch (pool.size() % 8) {
      case 1: name = clans[rng() % 4] + name; break;
      case 3: name = Glyphs(name); break;
      case 5: name += " [bot]"; break;
      default: break;
    }
    if (std::find(pool.begin(), pool.end(), name) == pool.end()) pool.push_back(name);
  }
  return pool;
}

// A log in the sentences of the table: every row is used, frags most often.
std::string GenerateLog(const PatternTable& table, size_t bytes) {
  // The fixed seed makes repeated runs of one build produce the same log, so their timings and
  // databases can be compared.
  std::mt19937 rng(20261220);
  const std::vector<std::string> pool = PlayerPool(rng);
  // These point into the table's rows, so the table must stay unchanged while the log is
  // generated. Each list also needs at least one row, because the picks below take a remainder by
  // its size.
  std::vector<const PatternTable::Row*> frags, suicides, ctf;
  for (const PatternTable::Row& row : table.Rows())
    (row.kind == KindFrag ? frags : row.kind == KindSuicide ? suicides : ctf).push_back(&row);
  const std::string separator = "\x1D" + std::string(35, '\x1E') + "\x1F";
  const std::string flags[] = {Glyphs("RED"), Glyphs("BLUE")};

  std::string log;
  log.reserve(bytes + 4096);
  int level = 0;
  while (log.size() < bytes) {
    // Levels 2, 5, 8 and so on are CTF. With the number taken modulo 40, titles run from dm0 to
    // dm39 and ctf0 to ctf39, so maps recur throughout the log.
    const bool ctfLevel = level % 3 == 2;
    log += separator + "\r\n\r\n\x02" + (ctfLevel ? "ctf" : "dm") + std::to_string(level % 40) + " arena\r\n";
    ++level;
    std::vector<std::string> players = pool;
    std::shuffle(players.begin(), players.end(), rng);
    players.resize(kPlayersPerLevel);
    // Gives 2000 to 2899 lines, which keeps a level below 3000 events.
    const int lines = 2000 + static_cast<int>(rng() % 900);  // at most one event each
    for (int i = 0; i < lines; ++i) {
      // Both names are drawn independently, so about one pair in 24 is the same player twice.
      const std::string& a = players[rng() % kPlayersPerLevel];
      const std::string& b = players[rng() % kPlayersPerLevel];
      const unsigned roll = rng() % 100;
      // Out of 100 rolls, 76 are frags, 8 suicides and 3 chat. The remaining 13 depend on the
      // level: CTF levels use 10 for rows of the table and 3 for the pickup sentence, while on
      // other levels the CTF test fails and all 13 fall through to the pickup.
      if (roll < 76) {
        const PatternTable::Row& row = *frags[rng() % frags.size()];
        log += a + row.first + b + row.second;
      } else if (roll < 84) {
        log += a + suicides[rng() % suicides.size()]->first;
      } else if (roll < 94 && ctfLevel) {
        const PatternTable::Row& row = *ctf[rng() % ctf.size()];
        log += a + row.first + flags[rng() % 2] + " flag!";
      } else if (roll < 97) {
        log += a + " " + Glyphs("got") + " the " + flags[rng() % 2] + " flag!";
      } else {
        log += a + ": that was close, nice shot";
      }
      log += "\r\n";
    }
  }
  return log;
}

// Owns the scratch directory, whose name contains the process id so that parallel runs do not
// collide. The table is loaded first because the log is built from it.
struct LogFixture {
  fs::path dir;
  std::string logPath;
  std::string patternsPath;
  PatternTable table;
  size_t size = 0;

  LogFixture() {
    table = LoadDeathString(std::string(KORDEX_SOURCE_DATA) + "/");
    dir = fs::temp_directory_path() / ("kordex-analysis-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string log = GenerateLog(table, kLogBytes);
    size = log.size();
    logPath = (dir / "server.log").string();
    // The temporary stream closes at the end of this statement, so the whole log is on disk before
    // a benchmark opens it.
    std::ofstream(logPath, std::ios::binary) << log;
    // Every pattern text of the table, one per line, for grep -F -f.
    patternsPath = (dir / "patterns.txt").string();
    std::ofstream patterns(patternsPath, std::ios::binary);
    for (const PatternTable::Row& row : table.Rows()) {
      patterns << row.first << "\n";
      // An empty line in a pattern file makes grep match every line, so a row without a second
      // part must add nothing.
      if (!row.second.empty()) patterns << row.second << "\n";
    }
  }
  ~LogFixture() { fs::remove_all(dir); }
};

// Built on the first call, so a run filtered to the totals benchmark does not generate the log.
// The directory is removed at normal program exit.
LogFixture& Fixture() {
  static LogFixture fixture;
  return fixture;
}

// Seconds of one `grep -F -c -f patterns log`, started with an argument list.
double GrepSeconds(const LogFixture& f) {
  std::vector<std::string> args = {"grep", "-F", "-c", "-f", f.patternsPath, f.logPath};
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which must not change before the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The child gets only these two variables. The C locale makes grep compare bytes, which matters
  // because the glyph names are not valid UTF-8.
  std::vector<std::string> envStore = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
  std::vector<char*> env = {envStore[0].data(), envStore[1].data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Not /dev/null: grep stops at the first match when its output goes nowhere.
  const std::string out = (f.dir / "grep.out").string();
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Started before the spawn and read after the wait, so the figure includes starting the process.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), env.data()) != 0)
    throw std::runtime_error("cannot start grep");
  int status = 0;
  waitpid(pid, &status, 0);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  posix_spawn_file_actions_destroy(&actions);
  // grep exits with 0 for a match, 1 for none and 2 or more for an error.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) throw std::runtime_error("grep failed");
  return elapsed.count();
}

void BM_LogAnalysis(benchmark::State& state) {
  LogFixture& f = Fixture();
  StatisticsModel empty;
  empty.SetArrays(2000, 64);
  SilentDialogs dialogs;
  LogProgressObserver observer;
  double analysisSeconds = 0;
  double bestSeconds = 1e9;
  for (auto _ : state) {
    // Copied before the clock starts, so each iteration begins without earlier results and the
    // copy is not timed.
    StatisticsModel model = empty;
    AddLogContext context{model, f.table, AnalysisOptions(), dialogs, observer, f.dir.string() + "/", ""};
    const auto start = std::chrono::steady_clock::now();
    const AddLogOutcome outcome = AddLogFile(context, f.logPath, "bench");
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (outcome != AddLogOutcome::Analysed || model.MapRecordCount() == 0) state.SkipWithError("analysis failed");
    state.SetIterationTime(elapsed.count());
    analysisSeconds += elapsed.count();
    bestSeconds = std::min(bestSeconds, elapsed.count());
    state.counters["levels"] = model.MapRecordCount();
    // Outside the timed span. Each iteration overwrites the file, so the last one remains.
    if (const char* path = std::getenv("KORDEX_BENCH_DATABASE"))
      std::ofstream(path, std::ios::binary) << WriteDatabase(model, DatabaseOptions());
  }
  // The best of three runs, taken after the analyses have already read the log.
  double grep = GrepSeconds(f);
  for (int i = 0; i < 2; ++i) grep = std::min(grep, GrepSeconds(f));
  const double perRun = analysisSeconds / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.size));
  state.counters["grep_ms"] = grep * 1000;
  // Mean analysis time over best grep time: 600 ms on average against 100 ms gives 6.
  state.counters["ratio_to_grep"] = perRun / grep;
  // Best against best, as grep's figure is: less of the other load on the machine in it.
  state.counters["best_ratio"] = bestSeconds / grep;
  state.counters["log_MB"] = static_cast<double>(f.size) / (1 << 20);
}
BENCHMARK(BM_LogAnalysis)->Name("LogAnalysis/100MB")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The matching alone: every line of the same log through the compiled pattern table.
void BM_LineMatching(benchmark::State& state) {
  LogFixture& f = Fixture();
  std::ifstream in(f.logPath, std::ios::binary);
  // Read whole before the loop, so no file access is timed.
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LineMatcher matcher(f.table);
  LineMatcher::Result result;
  for (auto _ : state) {
    long matched = 0;
    for (size_t pos = 0; pos < log.size();) {
      size_t end = log.find('\n', pos);
      if (end == std::string::npos) end = log.size();
      // The line excludes '\n' but keeps its '\r'. The last argument is the number of bytes in the
      // buffer from the line's end onwards: 960 for a line ending at offset 40 of 1000.
      matcher.Match(std::string_view(log).substr(pos, end - pos), result, log.size() - end);
      matched += result.row > 0;
      pos = end + 1;
    }
    benchmark::DoNotOptimize(matched);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(log.size()));
}
BENCHMARK(BM_LineMatching)->Name("LineMatching/100MB")->Iterations(3)->Unit(benchmark::kMillisecond);

// Record 0 holds the roster and records 1 to levels hold the games. The roster must have at least
// kPlayersPerLevel players, since each level takes the first 24 of a shuffled list, which also
// keeps them distinct.
StatisticsModel LargeDatabase(int levels, int roster) {
  std::mt19937 rng(5000);
  StatisticsModel model;
  model.SetArrays(static_cast<int32_t>(levels + 2), static_cast<int32_t>(roster));
  for (int p = 1; p <= roster; ++p) {
    model.SetSlotName(0, p, "Player" + std::to_string(p));
    model.SetLastSkill(p, static_cast<int32_t>(1000 + rng() % 400));
  }
  model.SetMapPlayerCount(0, static_cast<int32_t>(roster));
  std::vector<int> players(static_cast<size_t>(roster));
  for (int p = 0; p < roster; ++p) players[static_cast<size_t>(p)] = p + 1;
  for (int r = 1; r <= levels; ++r) {
    std::shuffle(players.begin(), players.end(), rng);
    for (int s = 1; s <= kPlayersPerLevel; ++s) {
      // Lower case here but capitalised in the roster, so the two names are equal only when case
      // is ignored.
      model.SetSlotName(r, s, "player" + std::to_string(players[static_cast<size_t>(s) - 1]));
      // About a third of the 552 ordered pairs get 1 to 8 frags, roughly 184 pairs a level.
      for (int v = 1; v <= kPlayersPerLevel; ++v)
        if (v != s && rng() % 3 == 0) model.SetFragMatrix(r, v, s, static_cast<int32_t>(1 + rng() % 8));
      model.SetStat(r, s, ColSuicides, static_cast<float>(rng() % 4));
      model.SetStat(r, s, ColSkill, 1000 + static_cast<float>(rng() % 300));
    }
    model.SetMapPlayerCount(r, kPlayersPerLevel);
    model.SetMapName(r, "dm" + std::to_string(r % 30));
    CalcMapFinals(model, r);
    // Entries from 1 list the records, and entry 0, set after the loop, holds their count.
    model.SetGameMaps(r, 0, static_cast<int32_t>(r));
  }
  model.SetGameMaps(0, 0, static_cast<int32_t>(levels));
  return model;
}

void BM_CalcAllMapsTotals(benchmark::State& state) {
  StatisticsModel model = LargeDatabase(5000, 120);
  for (auto _ : state) {
    CalcAllMapsTotals(model);
    // Uses one cell of the result, so the compiler cannot treat it as unneeded.
    benchmark::DoNotOptimize(model.Stat(model.ScratchRecord(), 1, ColKills));
  }
}
BENCHMARK(BM_CalcAllMapsTotals)->Name("CalcAllMapsTotals/5000levels")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kordex

BENCHMARK_MAIN();
