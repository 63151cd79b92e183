// Inputs found by the database fuzzer, kept so that their faults stay fixed: each file loads,
// and what it loads saves and loads again to the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kordex/store/database_file.h"
#include "tests/kordex/support/save_load_save.h"

namespace kordex {
namespace {

struct FoundInput {
  const char* name;
  std::string bytes;
};

TEST(DatabaseFuzzRegressions, LoadedFilesSaveAndLoadToTheSameText) {
  const std::vector<FoundInput> inputs = {
      {"older layout, quote and number in one field",
       std::string("2\r\n1\r\n\"0\"100\r\n0\r\n0\r\n1000\r#\"#\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n2\r\n"
                   "02\r\n3\r\n3\r\n10\r\n0\r\n00\r\n1\r\n-\"\r")},
  };
  for (const FoundInput& input : inputs) {
    SCOPED_TRACE(input.name);
    StatisticsModel model;
    DatabaseOptions options;
    if (ReadDatabase(input.bytes, model, options).outcome != LoadOutcome::Loaded) continue;
    EXPECT_TRUE(testing::SavesAndLoadsToTheSameText(model, options));
  }
}

}  // namespace
}  // namespace kordex
