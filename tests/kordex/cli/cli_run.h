#pragma once
// Running the built kordex-cli in the command tests: a fresh data directory, and the program
// started with an argument list on it.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kordex/platform/process.h"

namespace kordex::testing {

// An empty directory of that name below the test's temporary directory.
inline std::filesystem::path FreshDataDir(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// kordex-cli --data-dir dir/ args...: its standard output, or std::nullopt when it did not
// exit with 0.
inline std::optional<std::string> RunCliOn(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{std::string(KORDEX_BIN_DIR) + "/kordex-cli", "--data-dir", dir.string() + "/"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunAndCapture(argv);
}

}  // namespace kordex::testing
