// Writes the sample map that the demo relights: two rooms joined by a doorway, a pillar, a
// platform, an unlit sky patch, and lights of several kinds (plain, flat-floor "delay 4",
// spotlight, switchable, fluorescent).
#include <cstdio>
#include <exception>

#include "tests/lumora/support/map_builder.h"

using namespace lumora;
using namespace lumora::testmaps;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: lumora_make_sample_map output.bsp\n");
    return 2;
  }
  MapSpec spec;
  spec.worldMin[0] = 0, spec.worldMin[1] = 0, spec.worldMin[2] = 0;
  spec.worldMax[0] = 1024, spec.worldMax[1] = 512, spec.worldMax[2] = 256;
  spec.boxes = {
      // The wall between the rooms, with a doorway of 112 x 128 units.
      {{496, 0, 0}, {528, 200, 256}},
      {{496, 312, 0}, {528, 512, 256}},
      {{496, 200, 128}, {528, 312, 256}},
      // A pillar in the first room.
      {{224, 224, 0}, {288, 288, 256}},
      // A low platform in the second room.
      {{700, 50, 0}, {900, 200, 32}},
      // A patch of sky in the second room's ceiling: no light map.
      {{700, 300, 224}, {900, 450, 256}, CONTENTS_SOLID, TEX_SPECIAL},
  };
  spec.entities = {
      Worldspawn(),
      Light(128, 128, 192, 300),
      Light(400, 420, 160, 200, {{"delay", "4"}}),
      Light(760, 256, 220, 350, {{"target", "spot1"}, {"angle", "60"}}),
      Entity("info_null", {{"origin", "760 256 0"}, {"targetname", "spot1"}}),
      Light(940, 420, 128, 250, {{"targetname", "hall"}}),
      Entity("func_button", {{"origin", "560 256 64"}, {"target", "hall"}}),
      Light(600, 100, 200, 250, {}, "light_fluoro"),
  };
  try {
    WriteMap(argv[1], spec);
  } catch (const std::exception& error) {
    std::printf("cannot write %s: %s\n", argv[1], error.what());
    return 1;
  }
  std::printf("wrote %s\n", argv[1]);
  return 0;
}
