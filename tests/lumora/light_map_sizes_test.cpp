// Light maps are sized as map compilers size them: on builder maps with slanted texture axes,
// every lit face keeps the size its original light map was laid out with, in process and in
// the relit file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lumora/bsp_file.h"
#include "lumora/face_geometry.h"
#include "tests/lumora/light_test_maps.h"
#include "tests/lumora/support/map_builder.h"
#include "tests/lumora/support/run_program.h"

namespace lumora {
namespace {

// The size of each lit face's light map in the map's own lump, which lays them back to back.
std::map<int, int> LaidOutSizes(const BspTables& tables) {
  std::map<int, int> offsets;  // offset -> face
  for (int f = 0; f < tables.faceCount; ++f)
    if (tables.faces[f].lightOffset >= 0) offsets[tables.faces[f].lightOffset] = f;
  std::map<int, int> sizes;
  for (auto it = offsets.begin(); it != offsets.end(); ++it) {
    const auto next = std::next(it);
    sizes[it->second] = (next == offsets.end() ? tables.lightdatasize : next->first) - it->first;
  }
  return sizes;
}

TEST(LightMapSizes, EveryLitFaceKeepsTheSizeOfItsLaidOutLightMap) {
  int plainDoubleMisses = 0;
  for (const lighttest::NamedMap& map : lighttest::SlantedMaps()) {
    const auto tables = testmaps::BuildMapTables(map.spec);
    const std::map<int, int> laidOut = LaidOutSizes(*tables);
    ASSERT_GT(laidOut.size(), 80u) << map.name;
    auto work = std::make_unique<FaceLightWork>();
    for (const auto& [face, size] : laidOut) {
      StartFaceLightWork(*tables, face, *work);
      SetFacePlane(*tables, *work);
      SetupFaceVectors(*tables, *work);
      MeasureFaceExtents(*tables, *work);
      EXPECT_EQ((work->gridSize[0] + 1) * (work->gridSize[1] + 1), size) << map.name << " face " << face;
      int plain = 1;
      for (int axis = 0; axis < 2; ++axis)
        plain *= static_cast<int>(std::ceil(work->coordMax[axis] / 16) - std::floor(work->coordMin[axis] / 16)) + 1;
      plainDoubleMisses += plain != size;
    }
  }
  // The maps hold faces that extents in plain double would size wrongly.
  EXPECT_GT(plainDoubleMisses, 0);
}

TEST(LightMapSizes, TheRelitFileLaysOutTheSameSizes) {
  for (const lighttest::NamedMap& map : lighttest::SlantedMaps()) {
    testmaps::TemporaryFolder folder;
    const std::string path = folder.File("map.bsp");
    testmaps::WriteMap(path, map.spec);
    const std::map<int, int> laidOut = LaidOutSizes(*testmaps::BuildMapTables(map.spec));
    const testmaps::ProgramResult result = testmaps::RunProgram(testmaps::LumoraProgram(), {"-light", "32", path});
    ASSERT_EQ(result.exitCode, 0) << map.name << "\n" << result.output;
    auto relit = AllocateBspTables();
    LoadBSPFile(*relit, path);
    // lumora starts every block at a multiple of 4; with -light every lit face keeps one map.
    std::map<int, int> offsets;
    for (int f = 0; f < relit->faceCount; ++f)
      if (relit->faces[f].lightOffset >= 0) offsets[relit->faces[f].lightOffset] = f;
    ASSERT_EQ(offsets.size(), laidOut.size()) << map.name;
    for (auto it = offsets.begin(); it != offsets.end(); ++it) {
      const int size = laidOut.at(it->second);
      const auto next = std::next(it);
      if (next == offsets.end())
        EXPECT_EQ(relit->lightdatasize, it->first + size) << map.name << " face " << it->second;
      else
        EXPECT_EQ(next->first, (it->first + size + 3) & ~3) << map.name << " face " << it->second;
    }
  }
}

}  // namespace
}  // namespace lumora
