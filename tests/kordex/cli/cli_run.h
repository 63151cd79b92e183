#pragma once
// Running the built kordex-cli in the command tests, started with an argument list on a data
// directory of the test's own (a TempDir, so tests can run side by side).

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kordex/platform/process.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex::testing {

// kordex-cli --data-dir dir/ args...: its standard output, or std::nullopt when it did not
// exit with 0.
inline std::optional<std::string> RunCliOn(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{std::string(KORDEX_BIN_DIR) + "/kordex-cli", "--data-dir", dir.string() + "/"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunAndCapture(argv);
}

}  // namespace kordex::testing
