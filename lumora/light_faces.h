// Light sampling and light maps: every face measures the light of every light entity at its
// sample points, keeps up to four maps (one per light style), raises them to the minimum
// light and packs them as bytes into a freshly built lighting lump.
//
// Faces are lit on settings.threadCount threads, each face into buffers of its own; the
// blocks, the face records, the warnings and a fatal error are then taken in face order on
// the calling thread, so the map and everything printed are the same for any thread count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumora/bsp_file.h"
#include "lumora/entities.h"
#include "lumora/face_geometry.h"
#include "lumora/settings.h"
#include "lumora/trace_tree.h"

namespace lumora {

// What one face produced, before it is given its block in the lighting lump.
struct FaceLightResult {
  int mapCount = 0;
  int mapSize = 0;  // bytes per map: (gridSize[0] + 1) x (gridSize[1] + 1)
  uint8_t styles[kMaxLightMaps] = {255, 255, 255, 255};
  std::vector<uint8_t> maps;       // mapCount maps back to back, in slot order
  std::vector<uint8_t> colorMaps;  // lit in colour: red, green, blue for every byte of maps
  bool takesBlock = false;         // the face reached the point where it takes its block
  int styleWarnings = 0;           // "Too many light styles on a face", printed in face order
  bool failed = false;             // the face stopped the run with this message
  std::string error;
  uint64_t lineTests = 0;
};

struct LightingInputs {
  const BspTables& map;
  const EntityTable& entities;
  const TraceTree& tree;
  const LightSettings& settings;
};

struct LightingStatistics {
  int faceCount = 0;
  int facesWithLightMaps = 0;
  int threadsUsed = 0;
  uint64_t lineTests = 0;  // placement and light tests together
  // Processor time each lighting thread spent, in seconds: with the machine busy with other
  // work, the longest of them says what the phase needs on free cores.
  std::vector<double> threadSeconds;
  // Wall time of the parts on the calling thread alone, in seconds: before the threads light
  // (allocation, starting them) and after the last face (the face-order commit).
  double startSeconds = 0;
  double commitSeconds = 0;
};

// The whole phase: rebuilds the lighting lump from empty (the bytes between blocks are zero),
// and in colour (settings.colored, or coloured lights) the .lit samples in litdata,
// sets every face's styles and lightOffset, and prints "lightdatasize: %i\n". A fatal error
// of a face stops the run through FatalError exactly as the one-thread run would: the
// warnings of the faces before it are printed, nothing after it is.
LightingStatistics LightFaces(BspTables& map, const EntityTable& entities, const TraceTree& tree,
                              const LightSettings& settings);

// One face into its result; the map is only read. Errors go through FatalError, so a caller
// on a worker thread holds a ScopedFatalErrorThrows; result.takesBlock then tells whether
// the error came before or after the face took its block.
void LightOneFace(const LightingInputs& inputs, int faceIndex, FaceLightWork& work,
                  FaceLightResult& result);

// Adds one light to the face; counts a warning instead of printing it when a fifth style
// would reach the face.
void AddLightToFace(const LightingInputs& inputs, const EntityRecord& light, FaceLightWork& work,
                    int& styleWarnings);

// How far a light reaches, in scaled distance, and what it brings at a scaled distance before
// the angle weight (below 0 past its reach), by its falloff kind, falloff scale and colour.
double FalloffReach(const EntityRecord& light);
double FalloffValue(const EntityRecord& light, double distance);

// Adds the sun and the sky dome to the face's style 0, at the points that see the sky toward
// them.
void AddSunsToFace(const LightingInputs& inputs, FaceLightWork& work, int& styleWarnings);

void ApplyMinimumLight(int32_t minimumLight, FaceLightWork& work);

// The output byte of sample (s, t) of a slot. Stops through FatalError with "light < 0".
uint8_t OutputLightByte(const FaceLightWork& work, int slot, int s, int t,
                        const LightSettings& settings);
// The same for one channel (0 red, 1 green, 2 blue) of a face lit in colour.
uint8_t OutputColorByte(const FaceLightWork& work, int slot, int channel, int s, int t,
                        const LightSettings& settings);

}  // namespace lumora
