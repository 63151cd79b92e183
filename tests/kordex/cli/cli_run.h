#pragma once
// Running the built kordex-cli in the tests, started with an argument list: its exit code and
// what it wrote to standard output and standard error.

#include <fcntl.h>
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

}  // namespace kordex::testing
