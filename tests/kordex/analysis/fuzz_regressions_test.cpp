// Logs found by the log analysis fuzzer, kept so that their faults stay fixed: whatever a log
// puts into the model must save and load to the same database text.
#include <string>
#include <vector>

#include "kordex/store/database_file.h"
#include "tests/kordex/analysis/analysis_fixture.h"
#include "tests/kordex/support/save_load_save.h"

namespace kordex {
namespace {

using testing::LogBuilder;

class LogFuzzRegressions : public testing::AnalysisTest {};

TEST_F(LogFuzzRegressions, LoneCarriageReturnEndsTheLineSoNamesSaveAndLoad) {
  model.SetMapName(0, "All Data");  // as every load leaves the model the program starts with
  LogBuilder log;
  // Two frags in one line, parted by a lone carriage return: two lines, four names.
  log.Level("Dark Hall").Line("Ann was split by Bob's arc rifle\rCy was unmade by Dee");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  const std::vector<std::string> roster = {model.SlotName(0, 1), model.SlotName(0, 2),
                                           model.SlotName(0, 3), model.SlotName(0, 4)};
  EXPECT_EQ(roster, (std::vector<std::string>{"Ann", "Bob", "Cy", "Dee"}));

  EXPECT_TRUE(testing::SavesAndLoadsToTheSameText(model, DatabaseOptions()));
}

}  // namespace
}  // namespace kordex
