// Logs found by the log analysis fuzzer, kept so that their faults stay fixed: whatever a log
// puts into the model must save and load to the same database text.
#include <string>
#include <vector>

#include "kordex/store/database_file.h"
#include "tests/kordex/analysis/analysis_fixture.h"
#include "tests/kordex/support/save_load_save.h"

namespace kordex {
namespace {

using testing::Flag;
using testing::LogBuilder;

class LogFuzzRegressions : public testing::AnalysisTest {};

TEST_F(LogFuzzRegressions, LoneCarriageReturnEndsTheLineSoNamesSaveAndLoad) {
  model.SetMapName(0, "All Data");  // as every load leaves the model the program starts with
  LogBuilder log;
  // Two frags in one line, parted by a lone carriage return: two lines, four names.
  log.Level("Dark Hall").Line("Ann was split by Bob's arc rifle\rCy was unmade by Dee");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  const std::vector<std::string> roster = {model.SlotName(0, 1), model.SlotName(0, 2), model.SlotName(0, 3),
                                           model.SlotName(0, 4)};
  EXPECT_EQ(roster, (std::vector<std::string>{"Ann", "Bob", "Cy", "Dee"}));

  EXPECT_TRUE(testing::SavesAndLoadsToTheSameText(model, DatabaseOptions()));
}

// The frag before a carrier's line is remembered across a level's end; in the next level its
// killer's slot may not exist, and no event may name it.
TEST_F(LogFuzzRegressions, CarrierLineAfterALevelEndCreditsNoSlotTheLevelLacks) {
  model.SetMapName(0, "All Data");
  LogBuilder log;
  log.Level("Dark Hall").Frag("Ann", "Bob").Frag("Ann", "Cy");
  log.Level("The Foundry").Lost("Ann", Flag::Blue).Frag("Ann", "Bob");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  ASSERT_EQ(model.MapPlayerCount(2), 2);
  for (const auto& [subject, second] : model.EventList(2)) EXPECT_LE(subject, 2);
  EXPECT_TRUE(testing::SavesAndLoadsToTheSameText(model, DatabaseOptions()));
}

}  // namespace
}  // namespace kordex
