// Writes the seed corpora of the lumora fuzzers: a few small maps from the test map builder
// (bsp/) and their entity texts (entities/).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/lumora/support/map_builder.h"

using namespace lumora;
using namespace lumora::testmaps;

namespace {

// Every later map starts as a copy of room, so it keeps the 256 by 256 by 128 world and differs
// only in the fields set after the copy. A change to room therefore changes all three maps.
std::vector<MapSpec> SeedMaps() {
  std::vector<MapSpec> maps;
  MapSpec room;
  room.worldMax[0] = room.worldMax[1] = 256;
  room.worldMax[2] = 128;
  room.entities = {Worldspawn(), Light(128, 128, 64, 200)};
  maps.push_back(room);

  MapSpec boxes = room;
  boxes.boxes = {{{96, 96, 0}, {160, 160, 64}},
                 {{0, 200, 96}, {256, 256, 128}, CONTENTS_SOLID, TEX_SPECIAL},
                 {{20, 20, 0}, {60, 60, 40}, -3}};
  // The target and targetname pairs give the entity loader links to resolve: the light aimed at
  // "spot" finds the info_null, and the button aimed at "hall" finds the light with style 5.
  boxes.entities = {Worldspawn(),
                    Light(40, 200, 64, 300, {{"wait", "1"}}),
                    Light(200, 60, 100, 250, {{"target", "spot"}, {"angle", "40"}}),
                    Entity("info_null", {{"origin", "200 60 0"}, {"targetname", "spot"}}),
                    Light(60, 60, 90, 150, {{"targetname", "hall"}, {"style", "5"}}),
                    Entity("func_button", {{"target", "hall"}}),
                    Light(220, 220, 60, 120, {}, "light_fluoro")};
  maps.push_back(boxes);

  MapSpec text = room;
  text.entityText =
      "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"light\"\n"
      "\"origin\" \"30 30 30\"\n\"light\" \"100\"\n}\n";
  maps.push_back(text);
  return maps;
}

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  WriteFileBytes(path.string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_lumora_seeds bsp-dir entities-dir\n");
    return 2;
  }
  // A folder that cannot be created throws a filesystem_error, which is a std::exception, so it
  // ends in the message below and exit code 1; a wrong argument count has already returned 2.
  try {
    const std::filesystem::path bspDir = argv[1], entityDir = argv[2];
    std::filesystem::create_directories(bspDir);
    std::filesystem::create_directories(entityDir);
    int n = 0;
    // The number in a file name is the map's place in SeedMaps, giving map0.bsp to map2.bsp, so a
    // map inserted before others shifts the names of those after it.
    for (const MapSpec& spec : SeedMaps()) {
      // Both files come from one set of lumps, so entities1 holds the entity lump that went into
      // map1.bsp.
      const MapLumps lumps = BuildMapLumps(spec);
      Write(bspDir / ("map" + std::to_string(n) + ".bsp"), AssembleMap(lumps));
      Write(entityDir / ("entities" + std::to_string(n)), lumps.lumps[LUMP_ENTITIES]);
      ++n;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_lumora_seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
