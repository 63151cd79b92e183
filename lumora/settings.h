// The settings of one run, read from the command line and used by the lighting.
#pragma once

#include <cstdint>

namespace lumora {

struct LightSettings {
  int32_t threadCount = 1;     // -threads; the command line defaults it to the hardware threads
  bool extraSampling = false;  // -extra: four points per light map sample
  float scaledist = 1.0f;      // -dist: multiplies every distance
  float rangescale = 0.5f;     // -range: multiplies every light value at output
  int32_t minimumLight = 0;    // -light: lowest output byte, 0 to 255
  float angleWeight = 0.5f;    // fixed: share of the cosine term in the light weight
  bool colored = false;        // light in red, green and blue as well (always with coloured lights)
  bool litFile = true;         // -nolit: false, no .lit file beside the map
  bool progress = false;       // standard output is a terminal: show the faces lit
};

}  // namespace lumora
