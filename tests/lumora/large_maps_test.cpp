// Maps larger than the old fixed sizes (1,024 entities, 64 KiB of entity text, 1 MiB of light
// data) are relit by the built program, and light exactly as the same map within them does.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/lumora/light_test_maps.h"
#include "tests/lumora/support/map_builder.h"
#include "tests/lumora/support/run_program.h"

namespace lumora {
namespace {

using testmaps::ProgramResult;
using testmaps::TemporaryFolder;

struct Relit {
  ProgramResult result;
  testmaps::MapFileLumps lumps;
};

Relit RelightMap(const testmaps::MapSpec& spec) {
  TemporaryFolder folder;
  const std::string path = folder.File("map.bsp");
  testmaps::WriteMap(path, spec);
  Relit relit{testmaps::RunProgram(testmaps::LumoraProgram(), {"-threads", "2", path}), {}};
  relit.lumps = testmaps::ReadMapLumps(testmaps::ReadFileBytes(path));
  return relit;
}

const std::vector<uint8_t>& Lump(const Relit& relit, int lump) {
  return relit.lumps.lumps.lumps[static_cast<size_t>(lump)];
}

TEST(LargeMaps, MapsPastTheOldSizesAreRelitAsTheirLightsSay) {
  const testmaps::MapSpec base = lighttest::LightStyleHall(0);
  const Relit reference = RelightMap(base);
  ASSERT_EQ(reference.result.exitCode, 0) << reference.result.output;

  // 2,600 lights of level 1 in the air, 2,600 more entities besides: no face is within their
  // reach, so the faces light as without them.
  testmaps::MapSpec manyEntities = base;
  for (int i = 0; i < 2600; ++i) {
    manyEntities.entities.push_back(testmaps::Light(100 + i, 1000, 128, 1, {}, "light"));
    manyEntities.entities.push_back(testmaps::Entity("info_null"));
  }
  // 80 entities of a kilobyte of text each.
  testmaps::MapSpec longText = base;
  for (int i = 0; i < 80; ++i) {
    longText.entities.push_back(
        testmaps::Entity("info_null", {{"message", std::string(1000, static_cast<char>('a' + i % 26))}}));
  }
  struct Case {
    const char* name;
    testmaps::MapSpec spec;
    int entities;
  };
  const Case cases[] = {{"5,233 entities", manyEntities, 33 + 5200}, {"80 KiB of entity text", longText, 33 + 80}};
  for (const Case& c : cases) {
    const Relit relit = RelightMap(c.spec);
    EXPECT_EQ(relit.result.exitCode, 0) << c.name << "\n" << relit.result.output;
    EXPECT_NE(relit.result.output.find(std::to_string(c.entities) + " entities read\n"), std::string::npos) << c.name;
    EXPECT_EQ(Lump(relit, LUMP_LIGHTING), Lump(reference, LUMP_LIGHTING)) << c.name;
    EXPECT_EQ(Lump(relit, LUMP_FACES), Lump(reference, LUMP_FACES)) << c.name;
  }
  EXPECT_GT(Lump(RelightMap(longText), LUMP_ENTITIES).size(), 80u * 1024);

  // Faces cut smaller, with more than 1 MiB of light data.
  const Relit deep = RelightMap(lighttest::LightStyleHall(0, 31, 2048));
  EXPECT_EQ(deep.result.exitCode, 0) << deep.result.output;
  const size_t lightBytes = Lump(deep, LUMP_LIGHTING).size();
  EXPECT_GT(lightBytes, 1u << 20);
  EXPECT_NE(deep.result.output.find("lightdatasize: " + std::to_string(lightBytes) + "\n"), std::string::npos);
}

}  // namespace
}  // namespace lumora
