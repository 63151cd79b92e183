// Face lightmap geometry: the face plane, the mapping between texture space and the world, the
// light map grid of a face and the world positions of its sample points.
#pragma once

#include <cmath>
#include <cstdint>

#include "lumora/bsp_file.h"

namespace lumora {

class TraceTree;

constexpr int kMaxLightMaps = 4;         // light maps (styles) per face
constexpr int kMaxGridSteps = 17;        // grid extent per axis, in light map steps
constexpr int kMaxSamplePoints = 1296;   // 36 x 36: extra sampling doubles both grid axes
constexpr double kTexelsPerSample = 16;  // texture units per light map sample

// Everything one face needs while it is lit. Large, so each thread keeps one and reuses it.
struct FaceLightWork {
  double mapLight[kMaxLightMaps][kMaxSamplePoints];   // light per map and sample point
  int32_t mapFloor[kMaxLightMaps][kMaxSamplePoints];  // flat floor level per map and point
  int32_t mapCount;                                   // light maps in use, 0 to 4
  // Lit in colour: red, green and blue light per map and sample point besides mapLight.
  bool colored;
  double mapColor[kMaxLightMaps][3][kMaxSamplePoints];
  double planeDistance;
  double planeNormal[3];  // pointing to the lit side
  int32_t pointCount;
  double points[kMaxSamplePoints][3];  // grid order, row by row
  double pointLow[3];                  // the smallest and largest coordinates of the points,
  double pointHigh[3];                 // which the lighting takes for all of them at once
  double gridOrigin[3];                // texture coordinate (0, 0), one unit in front
  double surfaceAxes[2][3];            // s and t texture axes, without offsets
  double sampleSteps[2][3];            // world displacement per unit of s and of t
  double coordMin[2];
  double coordMax[2];
  int32_t gridMin[2];   // first column and row, in light map steps
  int32_t gridSize[2];  // grid extent minus one sample per axis
  // Only the four slots of a face can hold a style, so four entries are all that is read.
  int32_t mapStyles[kMaxLightMaps];
  int32_t faceIndex;
  BspFace face;
  uint64_t lineTests;  // line tests made for this face, for the benchmark's figures
  // One light's line tests on the face: the points, what a clear line brings each, the answers.
  int32_t testPoints[kMaxSamplePoints];
  double testLength[kMaxSamplePoints];
  double testWeight[kMaxSamplePoints];
  bool testClear[kMaxSamplePoints];
};

// Clears the small fields and notes the face; the per-point arrays are cleared over the
// points actually placed (see LightOneFace), which is all that is ever read of them.
void StartFaceLightWork(const BspTables& map, int faceIndex, FaceLightWork& work);

// The face's plane, widened to double and turned toward the face's lit side.
void SetFacePlane(const BspTables& map, FaceLightWork& work);

// Texture axes, sample steps in the face plane and the grid origin one unit in front.
// Stops through FatalError with "Texture axis perpendicular to face".
void SetupFaceVectors(const BspTables& map, FaceLightWork& work);

// Texture extents of the face's vertices and the light map grid, whose blocks of 16 units are
// taken from the extents rounded to single precision.
// Stops through FatalError with "Bad surface extents" for a grid wider than 17 steps and for a face
// whose extents come out negative (a face without edges).
void MeasureFaceExtents(const BspTables& map, FaceLightWork& work);

// World positions of the sample points, each pulled toward the middle of the face until it
// can see it (up to six tries).
void PlaceSamplePoints(const TraceTree& tree, bool extraSampling, FaceLightWork& work);

// pointLow and pointHigh from the placed points (at least one).
void MeasurePointBounds(FaceLightWork& work);

// Vector helpers with the tool's exact order of operations.
inline double DotProduct(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline double VectorLength(const double v[3]) {
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Divides by the length; a vector of length 0 is left unchanged. Inline: the lighting calls
// it for every sample point and light.
inline void Normalize(double v[3]) {
  const double length = VectorLength(v);
  if (length == 0) {
    return;
  }
  v[0] = v[0] / length;
  v[1] = v[1] / length;
  v[2] = v[2] / length;
}

}  // namespace lumora
