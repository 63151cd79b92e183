// kordex-cli follow on the database of a year, as whole processes: the delay from a level's
// separator reaching the log to the database saved with that level, and a log growing at
// 10 MB/s.
//
//   kordex_follow_bench YEAR_DIR [SECONDS [--export-site]]
//
// With --export-site the follower writes the web site too (made once before it starts), and the
// delay is taken until the level's page is in the site.
//
// YEAR_DIR is what bench/kordex/build_year.sh leaves (data/player.dat, logs/day*.log). The
// database is copied into a scratch directory, the daily logs are written into a growing log
// (first level by level for the delay, then at 10 MB/s for SECONDS, 6 by default) and the
// saved position is read from follow.state, which the follower writes after each database.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kordex/analysis/log_analysis.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The committed offset of follow.state (its first offset line); 0 before there is one.
uint64_t SavedOffset(const fs::path& state) {
  const std::string text = FileText(state);
  const size_t at = text.find("\noffset\t");
  return at == std::string::npos ? 0 : std::stoull(text.substr(at + 8));
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

// The program started with its arguments, standard error into errFile; its pid, or -1.
pid_t Spawn(std::vector<std::string> args, const std::string& errFile) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: kordex_follow_bench YEAR_DIR [SECONDS [--export-site]]\n";
    return 2;
  }
  const fs::path year = argv[1];
  const double seconds = argc > 2 ? std::stod(argv[2]) : 6;
  const bool site = argc > 3 && std::string_view(argv[3]) == "--export-site";
  const fs::path cli = fs::read_symlink("/proc/self/exe").parent_path() / "kordex-cli";
  std::string scratch = (fs::temp_directory_path() / "kordex-follow-bench-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) return 1;
  const fs::path work = scratch, data = work / "data", log = work / "server.log", state = data / "follow.state";
  fs::create_directory(data);
  fs::copy_file(year / "data" / "player.dat", data / "player.dat");
  std::ofstream(log, std::ios::binary).flush();

  // The daily logs one after another, enough for both parts.
  constexpr double kRate = 10e6;
  std::string text;
  std::vector<fs::path> days;
  for (const auto& entry : fs::directory_iterator(year / "logs")) days.push_back(entry.path());
  std::sort(days.begin(), days.end());
  for (const fs::path& day : days) {
    if (text.size() > seconds * kRate + (4 << 20)) break;
    text += FileText(day);
  }
  std::vector<size_t> separators;
  const std::string_view separator = kordex::SeparatorLine();
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at + 1))
    if (at == 0 || text[at - 1] == '\n') separators.push_back(at);

  const std::string out = (work / "follower.err").string();
  std::vector<std::string> args{cli.string(), "--data-dir", data.string(), "follow", log.string(), "--game", "live"};
  // With the web site: made once before, as the follower of a running server finds it, so its
  // first export writes only what changed.
  const fs::path pages = work / "site";
  size_t levelPages = 0;
  if (site) {
    if (Wait(Spawn({cli.string(), "--data-dir", data.string(), "export-site", "--dir", pages.string()},
                   (work / "export.err").string())) != 0)
      return 1;
    for (const auto& entry : fs::directory_iterator(pages))
      levelPages += entry.path().filename().string().starts_with("level-");
    args.insert(args.end(), {"--export-site", pages.string()});
  }
  // Whether the page of level n of the database (counted from 1) is in the site.
  const auto hasPage = [&](size_t n) {
    const std::string prefix = "level-" + std::to_string(n) + "-";
    for (const auto& entry : fs::directory_iterator(pages))
      if (entry.path().filename().string().starts_with(prefix)) return true;
    return false;
  };
  const pid_t pid = Spawn(args, out);
  if (pid <= 0) return 1;
  const auto started = Clock::now();
  while (!fs::exists(state)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The site's first export, of what changed since it was made.
  if (site) std::this_thread::sleep_for(std::chrono::seconds(5));
  std::cout << "database " << fs::file_size(data / "player.dat") / 1e6 << " MB, follower ready after "
            << Ms(Clock::now() - started) << " ms\n";

  std::ofstream writer(log, std::ios::binary | std::ios::app);
  size_t written = 0;
  const auto write = [&](size_t end) {
    writer.write(text.data() + written, static_cast<std::streamsize>(end - written)).flush();
    written = end;
  };

  // Delay: the level before is in the log and the follower idle; then its separator and the
  // next title arrive in one write.
  std::vector<double> delays;
  write(separators[1]);
  for (size_t k = 1; k <= 10; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    size_t titleEnd = text.find('\n', text.find('\n', text.find('\n', separators[k]) + 1) + 1) + 1;
    const auto sent = Clock::now();
    write(titleEnd);
    while (SavedOffset(state) != separators[k]) std::this_thread::sleep_for(std::chrono::microseconds(200));
    while (site && !hasPage(levelPages + k)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    delays.push_back(Ms(Clock::now() - sent));
    write(separators[k + 1]);
  }
  std::sort(delays.begin(), delays.end());
  std::cout << (site ? "delay from separator to the level's page, 10 levels: min "
                     : "delay from separator to saved database, 10 levels: min ")
            << delays.front() << " ms, median " << delays[5] << " ms, max " << delays.back() << " ms\n";

  // 10 MB/s: a write every 10 ms of what the rate allows by then.
  const size_t from = written;
  const size_t until = std::min(text.size(), from + static_cast<size_t>(seconds * kRate));
  double maxLag = 0;
  const auto begin = Clock::now();
  auto nextLook = begin;
  while (written < until) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    write(std::min(until, from + static_cast<size_t>(elapsed * kRate)));
    if (Clock::now() >= nextLook) {
      maxLag = std::max(maxLag, static_cast<double>(written - SavedOffset(state)));
      nextLook += std::chrono::milliseconds(100);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto stopped = Clock::now();
  const double writeSeconds = std::chrono::duration<double>(stopped - begin).count();
  // The last level in the log still runs; the one before it is the last to be saved.
  const size_t last = *std::prev(std::upper_bound(separators.begin(), separators.end(), written - 1));
  while (SavedOffset(state) < last) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double catchUp = Ms(Clock::now() - stopped);
  std::cout << "log grown by " << (until - from) / 1e6 << " MB in " << writeSeconds << " s ("
            << (until - from) / 1e6 / writeSeconds << " MB/s); largest distance between log and saved position "
            << maxLag / 1e6 << " MB (" << maxLag / kRate << " s of log); last level saved " << catchUp
            << " ms after the log stopped growing\n";

  ::kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const double cpu =
      usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::cout << "follower: exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << " after SIGTERM, CPU " << cpu
            << " s, peak memory " << usage.ru_maxrss / 1024 << " MB, database now "
            << fs::file_size(data / "player.dat") / 1e6 << " MB\n";
  std::cerr << FileText(out);
  fs::remove_all(work);
  return 0;
}
