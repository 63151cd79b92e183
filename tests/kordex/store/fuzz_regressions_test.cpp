// Inputs found by the database fuzzer (fixtures/database-fuzz), kept so that their faults stay
// fixed. Each loaded once to a model that saved a file kordex could not read again; each must
// now be refused as damage, named by where it shows, and what does load must save and load
// again to the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kordex/store/database_file.h"
#include "tests/kordex/support/save_load_save.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex {
namespace {

struct FoundInput {
  const char* file;
  const char* reason;  // the error's number and where it shows
};

TEST(DatabaseFuzzRegressions, FoundFilesAreRefusedWhereTheyShow) {
  // Game 0 lists every record, so its count must be the record count; the older layout's
  // files among them were also saved in the current one before.
  const std::vector<FoundInput> inputs = {
      {"older-saves-unreadable.dat", "9 line 213"},
      {"found-01.dat", "9 line 25"},
      {"found-02.dat", "9 line 34"},
      {"found-03.dat", "9 line 25"},
      {"found-04.dat", "9 line 23"},
      {"found-05.dat", "9 line 4"},
      {"found-06.dat", "9 line 114"},
      {"found-07.dat", "9 line 30"},
      {"found-08.dat", "9 line 6"},
      // 50 million records announced in 122 bytes: refused before room is made for them.
      {"found-09.dat", "9 map count"},
      {"found-10.dat", "9 line 36"},
      {"found-11.dat", "9 line 66"},
      {"found-12.dat", "9 line 30"},
  };
  for (const FoundInput& input : inputs) {
    SCOPED_TRACE(input.file);
    const std::string bytes = testing::FileText(std::string(KORDEX_TEST_FIXTURES) + "/database-fuzz/" + input.file);
    ASSERT_FALSE(bytes.empty());
    StatisticsModel model;
    DatabaseOptions options;
    const LoadReport report = ReadDatabase(bytes, model, options);
    ASSERT_EQ(report.outcome, LoadOutcome::Unreadable);
    ASSERT_TRUE(report.error);
    EXPECT_EQ(std::to_string(report.error->number()) + " " + report.error->detail(), input.reason);
  }
}

TEST(DatabaseFuzzRegressions, LoadedFilesSaveAndLoadToTheSameText) {
  const std::vector<std::string> inputs = {
      // Older layout, quote and number in one field.
      std::string("2\r\n1\r\n\"0\"100\r\n0\r\n0\r\n1000\r#\"#\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n2\r\n"
                  "02\r\n3\r\n3\r\n10\r\n0\r\n00\r\n1\r\n-\"\r"),
  };
  for (const std::string& input : inputs) {
    StatisticsModel model;
    DatabaseOptions options;
    if (ReadDatabase(input, model, options).outcome != LoadOutcome::Loaded) continue;
    EXPECT_TRUE(testing::SavesAndLoadsToTheSameText(model, options));
  }
}

}  // namespace
}  // namespace kordex
