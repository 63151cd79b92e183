#pragma once
// Running the built kordex-cli in the tests, started with an argument list: its exit code and
// what it wrote to standard output and standard error.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/kordex/support/temp_dir.h"

extern char** environ;

namespace kordex::testing {

struct CliRun {
  int code = -1;  // -1 when it could not be started or did not exit
  std::string out;
  std::string err;
};

inline std::string CliPath() { return std::string(KORDEX_BIN_DIR) + "/kordex-cli"; }

// A message of the program as kordex-cli prints it: each line of it on a line of its own.
inline std::string CliLines(std::string text) {
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

// A sample log of the program, by its file name.
inline std::string SampleLog(const std::string& name) {
  return std::string(KORDEX_SOURCE_DATA) + "/../samples/" + name;
}

// argv[0] is the program. Both streams go to files of a directory of their own, so that a
// test's data directory holds only what the program wrote there.
inline CliRun RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const TempDir streams;
  const std::string out = streams.path() + "stdout", err = streams.path() + "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  CliRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = FileText(out);
  run.err = FileText(err);
  return run;
}

// kordex-cli --data-dir dir args...
inline CliRun RunCli(const std::string& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{CliPath(), "--data-dir", dir};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv);
}

// Its standard output, or std::nullopt when it did not exit with 0.
inline std::optional<std::string> RunCliOn(const std::string& dir, const std::vector<std::string>& args) {
  CliRun run = RunCli(dir, args);
  if (run.code != 0) return std::nullopt;
  return std::move(run.out);
}

// kordex-cli --data-dir dir args... started in the background; its output goes to files in
// streams.
class Background {
 public:
  Background(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> all{CliPath(), "--data-dir", dir};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (streams_.path() + "out").c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (streams_.path() + "err").c_str(), O_WRONLY | O_CREAT, 0644);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Background() {
    if (pid_ > 0) Stop(SIGKILL);
  }
  pid_t pid() const { return pid_; }
  // Sends the signal and returns the exit code (-1 when it died of a signal).
  int Stop(int signal) {
    ::kill(pid_, signal);
    return Wait();
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The exit code once it has ended on its own within ms milliseconds (-1 when it died of a
  // signal), std::nullopt while it still runs.
  std::optional<int> WaitFor(int ms) {
    for (int waited = 0; waited <= ms; waited += 5) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ::usleep(5000);
    }
    return std::nullopt;
  }
  std::string Err() const { return FileText(streams_.path() + "err"); }

 private:
  TempDir streams_;
  pid_t pid_ = -1;
};

// Whether the process has its own handler for SIGTERM (from then on it stops cleanly).
inline bool CatchesSigterm(pid_t pid) {
  const std::string status = FileText("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("SigCgt:\t");
  return at != std::string::npos && (std::stoull(status.substr(at + 8, 16), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
}

}  // namespace kordex::testing
