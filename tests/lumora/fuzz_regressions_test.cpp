// Maps found by the map fuzzer, kept so that their faults stay fixed. The built program must
// refuse each one and leave the file as it was, instead of writing a map it cannot read again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lumora/support/map_builder.h"
#include "tests/lumora/support/run_program.h"

namespace lumora {
namespace {

using testmaps::TemporaryFolder;

struct FoundMap {
  const char* name;
  std::string entityText;
  const char* refusal;  // the line the run stops with
};

TEST(MapFuzzRegressions, FoundMapsAreRefusedAndLeftUntouched) {
  const std::vector<FoundMap> maps = {
      {"a word holding a double quote as a key",
       "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"light\"\n"
       "\"origin\" \"30 30 30\"\xa7\"targe\" \"100\"\n}\n",
       "BuildEntityText: entity 1, key \xa7\"targe\": a double quote cannot be written back"},
      {"a word holding a double quote as a value",
       "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"light\" \"origin\" \"30 30 30\" "
       "\"_color\" a\"b\n}\n",
       "BuildEntityText: entity 1, key _color: a double quote cannot be written back"},
  };
  for (const FoundMap& found : maps) {
    SCOPED_TRACE(found.name);
    TemporaryFolder folder;
    const std::string path = folder.File("found.bsp");
    testmaps::MapSpec spec;
    spec.worldMax[0] = spec.worldMax[1] = 256;
    spec.worldMax[2] = 128;
    spec.entityText = found.entityText;
    const std::vector<uint8_t> original = testmaps::BuildMapBytes(spec);
    testmaps::WriteFileBytes(path, original);

    const auto run = testmaps::RunProgram(testmaps::LumoraProgram(), {"-threads", "1", path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(std::string("************ ERROR ************\n") + found.refusal + "\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(testmaps::ReadFileBytes(path), original);
  }
}

}  // namespace
}  // namespace lumora
