#include "lumora/light_faces.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "lumora/text_numbers.h"

namespace lumora {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMostLightingThreads = 256;
constexpr double kSunDistance = 131072;
// Half of the default spotlight cone: 20 degrees.
constexpr double kDefaultSpotHalfAngle = 0.3490658503988659;

double ThreadProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void LowerAtomically(std::atomic<int>& value, int candidate) {
  int current = value.load();
  while (candidate < current && !value.compare_exchange_weak(current, candidate)) {
  }
}

// The bytes GetFileSpace hands out for the blocks of the faces up to the first that failed.
size_t LightDataAreaSize(const std::vector<FaceLightResult>& results) {
  size_t next = 0;
  for (const FaceLightResult& result : results) {
    if (result.takesBlock) {
      next = ((next + 3) & ~size_t{3}) +
             static_cast<size_t>(result.mapSize) * static_cast<size_t>(result.mapCount);
    }
    if (result.failed) {
      break;
    }
  }
  return next;
}

// Takes the faces' results in face order: the one place that writes the map and prints.
// Rebuilds the lighting lump from empty: the bytes GetFileSpace skips between blocks are zeros.
void CommitFaceResults(BspTables& map, const std::vector<FaceLightResult>& results, bool colored,
                       LightingStatistics& statistics) {
  ResetLightData(map, LightDataAreaSize(results));
  map.litdata.assign(colored ? 3 * map.lightdata.size() : 0, 0);
  for (int faceIndex = 0; faceIndex < map.faceCount; ++faceIndex) {
    const FaceLightResult& result = results[static_cast<std::size_t>(faceIndex)];
    BspFace& face = map.faces[faceIndex];
    face.lightOffset = -1;
    for (int slot = 0; slot < kMaxLightMaps; ++slot) {
      face.styles[slot] = 255;
    }
    for (int i = 0; i < result.styleWarnings; ++i) {
      std::printf("WARNING: Too many light styles on a face\n");
    }
    uint8_t* block = nullptr;
    if (result.takesBlock) {
      for (int slot = 0; slot < kMaxLightMaps; ++slot) {
        face.styles[slot] = result.styles[slot];
      }
      block = GetFileSpace(map, result.mapSize * result.mapCount);
      face.lightOffset = static_cast<int32_t>(block - map.LightDataBase);
    }
    if (result.failed) {
      FatalError("%s", result.error.c_str());
    }
    if (block != nullptr) {
      std::memcpy(block, result.maps.data(), result.maps.size());
      if (!result.colorMaps.empty()) {
        std::memcpy(map.litdata.data() + 3 * (block - map.LightDataBase), result.colorMaps.data(),
                    result.colorMaps.size());
      }
      ++statistics.facesWithLightMaps;
    }
    statistics.lineTests += result.lineTests;
  }
}

// True when the per-point test of AddLightToFace would skip every point of the face, decided
// from the face's bounding box alone (why that is exact: docs/lumora-reach-tests.md).
bool FaceOutOfReach(const double origin[3], const FaceLightWork& work, double reachSquared,
                    double facingMargin) {
  double nearest[3];   // per axis, the difference closest to 0
  double farthest[3];  // and the one farthest from it
  double facing[3];    // the one giving the smallest term of the facing product
  for (int i = 0; i < 3; ++i) {
    const double least = origin[i] - work.pointHigh[i];
    const double most = origin[i] - work.pointLow[i];
    nearest[i] = least > 0 ? least : (most < 0 ? most : 0);
    farthest[i] = std::fabs(least) > std::fabs(most) ? least : most;
    facing[i] = work.planeNormal[i] > 0 ? least : most;
  }
  const double squaredLow = DotProduct(nearest, nearest);
  const double squaredHigh = DotProduct(farthest, farthest);
  return squaredLow > 1 && squaredLow > reachSquared &&
         DotProduct(facing, work.planeNormal) > facingMargin * squaredHigh;
}

// The lowest byte of the face's samples: the command line's, worldspawn's, or that of the
// brush entity whose model holds the face.
int32_t FaceMinimumLight(const LightingInputs& inputs, int faceIndex) {
  int32_t minimum = std::max(inputs.settings.minimumLight, inputs.entities.world.minimumLight);
  for (const EntityRecord& entity : inputs.entities.entities) {
    if (entity.minimumLight <= minimum || entity.model.size() < 2 || entity.model[0] != '*') {
      continue;
    }
    const int32_t model = LeadingInteger(entity.model.substr(1));
    if (model < 0 || model >= inputs.map.modelCount) {
      continue;
    }
    const BspModel& m = inputs.map.models[model];
    if (faceIndex >= m.firstFace && faceIndex - m.firstFace < m.faceCount) {
      minimum = entity.minimumLight;
    }
  }
  return minimum;
}

void ClearColor(FaceLightWork& work, int slot) {
  if (work.colored) {
    for (int c = 0; c < 3; ++c) {
      std::fill(work.mapColor[slot][c], work.mapColor[slot][c] + work.pointCount, 0.0);
    }
  }
}

// The slot of a style on the face, cleared when it is new; -1, with a warning counted, when
// it would be a fifth.
int StyleSlot(FaceLightWork& work, int style, int& styleWarnings, bool& newSlot) {
  int slot = 0;
  while (slot < work.mapCount && work.mapStyles[slot] != style) {
    ++slot;
  }
  newSlot = slot == work.mapCount;
  if (newSlot) {
    if (work.mapCount == kMaxLightMaps) {
      ++styleWarnings;
      return -1;
    }
    std::fill(work.mapLight[slot], work.mapLight[slot] + work.pointCount, 0.0);
    std::fill(work.mapFloor[slot], work.mapFloor[slot] + work.pointCount, 0);
    ClearColor(work, slot);
  }
  return slot;
}

// Adds light of a colour at a point: to the monochrome map its share, the mean of the
// channels, and to each channel its own when the face is lit in colour.
void AddColoredLight(FaceLightWork& work, int slot, int point, double add, const double color[3]) {
  const double mean = ColorMean(color);
  work.mapLight[slot][point] += mean == 1 ? add : add * mean;
  if (work.colored) {
    for (int c = 0; c < 3; ++c) {
      work.mapColor[slot][c][point] += add * color[c];
    }
  }
}

}  // namespace

double FalloffReach(const EntityRecord& light) {
  const double level = light.light;
  // The inverse kinds meet the linear one at 128 units, and end where they bring less than 1.
  const double at128 = level - 128;
  const double scale = light.falloffScale;
  switch (light.falloff) {
    case Falloff::Linear:
    case Falloff::LocalMinimum:
      return light.falloffDistance > 0 ? light.falloffDistance : level / scale;
    case Falloff::None: return level / scale;
    case Falloff::Inverse: return at128 > 0 ? 128 * at128 / scale : 0;
    case Falloff::InverseSquare: return at128 > 0 ? 128 * std::sqrt(at128) / scale : 0;
    case Falloff::InverseSquareFromOne: return at128 > 0 ? (129 * std::sqrt(at128) - 1) / scale : 0;
  }
  return 0;
}

double FalloffValue(const EntityRecord& light, double distance) {
  const double level = light.light;
  const double d = distance * light.falloffScale;
  double value;
  if (light.falloff == Falloff::Linear || light.falloff == Falloff::LocalMinimum) {
    value = light.falloffDistance > 0 ? level * (1 - distance / light.falloffDistance) : level - d;
  } else if (distance > FalloffReach(light)) {
    return -1;
  } else if (light.falloff == Falloff::None) {
    value = level;
  } else if (light.falloff == Falloff::Inverse) {
    value = (level - 128) * 128 / std::max(d, 1.0);
  } else if (light.falloff == Falloff::InverseSquare) {
    const double ratio = 128 / std::max(d, 1.0);
    value = (level - 128) * ratio * ratio;
  } else {
    const double ratio = 129 / (d + 1);
    value = (level - 128) * ratio * ratio;
  }
  return value;
}

namespace {

uint8_t OutputByte(const double* light, const int32_t* floors, const FaceLightWork& work, int s,
                   int t, const LightSettings& settings) {
  double value;
  int64_t floor;
  if (settings.extraSampling) {
    const int width = 2 * (work.gridSize[0] + 1);
    const int top = 2 * t * width + 2 * s;
    const int bottom = (2 * t + 1) * width + 2 * s;
    value = (light[top] + light[top + 1] + light[bottom] + light[bottom + 1]) * 0.25;
    const int64_t floorSum =
        static_cast<int64_t>(floors[top]) + floors[top + 1] + floors[bottom] + floors[bottom + 1];
    floor = static_cast<int64_t>(static_cast<double>(floorSum) * 0.25);
  } else {
    const int c = t * (work.gridSize[0] + 1) + s;
    value = light[c];
    floor = floors[c];
  }
  value = value * settings.rangescale;

  int64_t byte;
  if (floor != 0) {
    // A sample seen by a "wait" light takes the flat floor level, dimmed where little light
    // arrives.
    if (value < 1) {
      byte = 0;
    } else if (value < 4) {
      byte = floor / 4;
    } else if (value < 6) {
      byte = floor / 2;
    } else {
      byte = floor;
    }
    if (byte > 255) {
      byte = 255;
    }
    if (byte < 0) {
      FatalError("light < 0");
    }
    if (byte < settings.minimumLight) {
      byte = settings.minimumLight;
    }
  } else {
    if (value > 255) {
      value = 255;
    }
    if (value < 0) {
      FatalError("light < 0");
    }
    if (value < settings.minimumLight) {
      value = settings.minimumLight;
    }
    // A value that is no number (a distance or range scale of nan) has no byte of its own;
    // it gets the minimum, as every stored sample does at least.
    byte = std::isnan(value) ? settings.minimumLight : static_cast<int64_t>(value);
  }
  return static_cast<uint8_t>(byte);
}

}  // namespace

uint8_t OutputLightByte(const FaceLightWork& work, int slot, int s, int t,
                        const LightSettings& settings) {
  return OutputByte(work.mapLight[slot], work.mapFloor[slot], work, s, t, settings);
}

uint8_t OutputColorByte(const FaceLightWork& work, int slot, int channel, int s, int t,
                        const LightSettings& settings) {
  return OutputByte(work.mapColor[slot][channel], work.mapFloor[slot], work, s, t, settings);
}

void AddLightToFace(const LightingInputs& inputs, const EntityRecord& light, FaceLightWork& work,
                    int& styleWarnings) {
  const LightSettings& settings = inputs.settings;
  const double planeDistance =
      (DotProduct(light.origin, work.planeNormal) - work.planeDistance) * settings.scaledist;
  const double lightReach = FalloffReach(light);
  if (planeDistance <= 0 || planeDistance > lightReach) {
    return;  // behind the face, on its plane or out of reach
  }

  const bool spotlight = light.targetEntity >= 0 || light.hasMangle;
  double spotDirection[3] = {0, 0, 0};
  double cutoff = 0;
  double softCosine = -2;  // below every cosine: no soft edge
  if (spotlight) {
    if (light.targetEntity >= 0) {
      const EntityRecord& target =
          inputs.entities.entities[static_cast<std::size_t>(light.targetEntity)];
      for (int i = 0; i < 3; ++i) {
        spotDirection[i] = target.origin[i] - light.origin[i];
      }
      Normalize(spotDirection);
    } else {
      MangleDirection(light.mangle, spotDirection);
    }
    const double half = light.angle == 0 ? kDefaultSpotHalfAngle : light.angle * 0.5 * kPi / 180;
    cutoff = -std::cos(half);
    if (light.softAngle > 0 && light.softAngle * 0.5 * kPi / 180 < half) {
      softCosine = std::cos(light.softAngle * 0.5 * kPi / 180);
    }
  }
  const bool laysFloor = light.falloff == Falloff::LocalMinimum;

  bool newSlot;
  const int slot = StyleSlot(work, light.style, styleWarnings, newSlot);
  if (slot < 0) {
    return;
  }
  double* values = work.mapLight[slot];
  int32_t* floors = work.mapFloor[slot];

  const double weightBase = 1.0 - static_cast<double>(settings.angleWeight);
  const double weightCosine = settings.angleWeight;
  const double scale = settings.scaledist;
  // The way from a point to the light: the vector, unnormalized, and its squared length.
  struct Incoming {
    double vector[3];
    double squared;
    // SegmentLength's, and the length Normalize divides by: both take the same sum of squares
    // (the differences differ only in sign), and where it is 0, Normalize leaves the vector
    // as it is, which dividing by SegmentLength's 1 does as well.
    double Length() const { return std::sqrt(squared == 0 ? 1 : squared); }
  };
  auto towardLight = [&](const double* point) {
    Incoming incoming;
    incoming.vector[0] = light.origin[0] - point[0];
    incoming.vector[1] = light.origin[1] - point[1];
    incoming.vector[2] = light.origin[2] - point[2];
    incoming.squared = DotProduct(incoming.vector, incoming.vector);
    return incoming;
  };
  // The cosine of the light's incidence at a point, and whether the point lies in the cone.
  // Outside spotlights the normalized direction only meets the plane normal, so a component
  // whose normal is exactly 0 (two of three on most faces) is not divided: its term is a
  // zero, and leaving it out can change only the sign of a zero cosine, which gives the same
  // weight.
  bool normalAxis[3];
  for (int i = 0; i < 3; ++i) {
    normalAxis[i] = spotlight || work.planeNormal[i] != 0;
  }
  // edge: the share of the light a point in a soft-edged cone receives, smoothly from 1 at
  // the inner cone to 0 at the outer one.
  auto inCone = [&](const Incoming& incoming, double length, double& cosine, double& edge) {
    double direction[3] = {0, 0, 0};
    cosine = 0;
    for (int i = 0; i < 3; ++i) {
      if (normalAxis[i]) {
        direction[i] = incoming.vector[i] / length;
        cosine += direction[i] * work.planeNormal[i];
      }
    }
    edge = 1;
    if (!spotlight) {
      return true;
    }
    const double offAxis = DotProduct(spotDirection, direction);
    if (-offAxis < softCosine) {
      const double x = (-offAxis + cutoff) / (softCosine + cutoff);
      edge = x * x * (3 - 2 * x);
    }
    return !(offAxis > cutoff);
  };
  // Most points of a face lie out of a light's reach: they are skipped without normalizing,
  // with margins that keep every byte as the full path makes it (docs/lumora-reach-tests.md).
  const bool skipsOutOfReach =
      !laysFloor && scale > 0 && !spotlight && weightBase > 0 && weightCosine >= 0;
  const double facingMargin =
      1e-12 * (std::fabs(work.planeNormal[0]) + std::fabs(work.planeNormal[1]) +
               std::fabs(work.planeNormal[2]));
  // The squared length spares the square root of the skipped points; the bound's margin is
  // far above rounding.
  const double reach = lightReach / scale;
  const double reachSquared = reach * reach * (1 + 1e-9);
  if (skipsOutOfReach && FaceOutOfReach(light.origin, work, reachSquared, facingMargin)) {
    return;  // what every point would do below
  }

  // The points that need a line test, and what a clear line would bring them.
  int tests = 0;
  for (int p = 0; p < work.pointCount; ++p) {
    const double* point = work.points[p];
    if (!laysFloor) {
      // Without a floor to lay, a point receives nothing when it lies outside the cone, or
      // when a clear line would leave it out of reach (with a positive scale, a blocked one
      // gives a negative distance): such points need no line test.
      const Incoming incoming = towardLight(point);
      if (skipsOutOfReach && incoming.squared > 1 && incoming.squared > reachSquared &&
          DotProduct(incoming.vector, work.planeNormal) > facingMargin * incoming.squared) {
        continue;  // as below: out of reach, weight above 0
      }
      const double length = incoming.Length();
      double cosine;
      double edge;
      if (!inCone(incoming, length, cosine, edge)) {
        continue;
      }
      const double weight = (weightBase + weightCosine * cosine) * edge;
      if (scale > 0 && length * scale > lightReach && weight > 0) {
        continue;  // its add would be below 0
      }
      work.testLength[tests] = length;
      work.testWeight[tests] = weight;
    }
    work.testPoints[tests++] = p;
  }
  if (tests == 0) {
    return;
  }
  // Every line test of this light on this face starts from its origin; the walks share their
  // way down the tree until the face's points part.
  float low[3];
  float high[3];
  for (int i = 0; i < 3; ++i) {
    low[i] = static_cast<float>(work.pointLow[i]);
    high[i] = static_cast<float>(work.pointHigh[i]);
  }
  const int32_t walkStart = inputs.tree.SharedStart(light.origin, low, high);
  inputs.tree.LinesAreClearFrom(light.origin, work.points, work.testPoints, tests, walkStart,
                                work.testClear);
  work.lineTests += static_cast<uint64_t>(tests);

  bool hit = false;
  for (int k = 0; k < tests; ++k) {
    const int p = work.testPoints[k];
    const double* point = work.points[p];
    const bool clear = work.testClear[k];
    double distance;
    double weight;
    if (!laysFloor) {
      // RayLength, with the length already known.
      distance = (clear ? work.testLength[k] : -1) * scale;
      if (distance < 0) {
        continue;  // blocked
      }
      weight = work.testWeight[k];
    } else {
      const Incoming incoming = towardLight(point);
      const double length = incoming.Length();
      distance = (clear ? length : -1) * scale;
      if (distance < 0) {
        continue;  // blocked
      }
      if (floors[p] < light.light) {
        floors[p] = light.light;  // seen: the floor needs only visibility
      }
      double cosine;
      double edge;
      if (!inCone(incoming, length, cosine, edge)) {
        continue;
      }
      weight = (weightBase + weightCosine * cosine) * edge;
    }
    const double add = FalloffValue(light, distance) * weight;
    if (add < 0) {
      continue;
    }
    AddColoredLight(work, slot, p, add, light.color);
    if (values[p] > 1) {
      hit = true;  // lights that add next to nothing claim no map
    }
  }

  if (newSlot && hit) {
    work.mapStyles[slot] = light.style;
    ++work.mapCount;
  }
}

void AddSunsToFace(const LightingInputs& inputs, FaceLightWork& work, int& styleWarnings) {
  const std::vector<DistantLight>& suns = inputs.entities.world.suns;
  if (suns.empty()) {
    return;
  }
  bool newSlot;
  const int slot = StyleSlot(work, 0, styleWarnings, newSlot);
  if (slot < 0) {
    return;
  }
  double* values = work.mapLight[slot];
  const double weightBase = 1.0 - static_cast<double>(inputs.settings.angleWeight);
  const double weightCosine = inputs.settings.angleWeight;
  bool hit = false;
  for (const DistantLight& sun : suns) {
    const double cosine = -DotProduct(sun.direction, work.planeNormal);
    if (cosine <= 0) {
      continue;  // the face turns away from it
    }
    const double add = sun.light * (weightBase + weightCosine * cosine);
    for (int p = 0; p < work.pointCount; ++p) {
      const double* point = work.points[p];
      // Far beyond any map: the line ends in the solid outside unless it meets the sky first.
      const double end[3] = {point[0] - sun.direction[0] * kSunDistance,
                             point[1] - sun.direction[1] * kSunDistance,
                             point[2] - sun.direction[2] * kSunDistance};
      ++work.lineTests;
      if (inputs.tree.FirstSolidOrSky(point, end) == CONTENTS_SKY) {
        AddColoredLight(work, slot, p, add, sun.color);
        hit = hit || values[p] > 1;
      }
    }
  }
  if (newSlot && hit) {
    work.mapStyles[slot] = 0;
    ++work.mapCount;
  }
}

void ApplyMinimumLight(int32_t minimumLight, FaceLightWork& work) {
  if (minimumLight == 0) {
    return;
  }
  int slot = 0;
  while (slot < work.mapCount && work.mapStyles[slot] != 0) {
    ++slot;
  }
  double* values = work.mapLight[slot < kMaxLightMaps ? slot : 0];
  if (slot == work.mapCount) {
    if (work.mapCount == kMaxLightMaps) {
      return;
    }
    // The slot's floors stay as they are: a light that reached the face without claiming
    // the slot may have left floors there, and they take effect.
    std::fill(values, values + work.pointCount, static_cast<double>(minimumLight));
    if (work.colored) {
      for (int c = 0; c < 3; ++c) {
        std::fill(work.mapColor[slot][c], work.mapColor[slot][c] + work.pointCount,
                  static_cast<double>(minimumLight));
      }
    }
    work.mapStyles[slot] = 0;
    ++work.mapCount;
    return;
  }
  for (int p = 0; p < work.pointCount; ++p) {
    if (values[p] < minimumLight) {
      values[p] = minimumLight;
    }
    for (int c = 0; work.colored && c < 3; ++c) {
      work.mapColor[slot][c][p] =
          std::max(work.mapColor[slot][c][p], static_cast<double>(minimumLight));
    }
  }
}

void LightOneFace(const LightingInputs& inputs, int faceIndex, FaceLightWork& work,
                  FaceLightResult& result) {
  result.mapCount = 0;
  result.mapSize = 0;
  std::fill(std::begin(result.styles), std::end(result.styles), uint8_t{255});
  result.maps.clear();
  result.colorMaps.clear();
  result.takesBlock = false;
  result.styleWarnings = 0;
  result.failed = false;
  result.error.clear();
  result.lineTests = 0;

  const BspTables& map = inputs.map;
  const BspFace& face = map.faces[faceIndex];
  if (face.texInfoIndex < 0 || face.texInfoIndex >= map.texinfoCount) {
    FatalError("Face %i refers to texinfo %i, which does not exist", faceIndex, face.texInfoIndex);
  }
  if (map.texinfo[face.texInfoIndex].flags & TEX_SPECIAL) {
    return;
  }

  StartFaceLightWork(map, faceIndex, work);
  SetFacePlane(map, work);
  SetupFaceVectors(map, work);
  MeasureFaceExtents(map, work);
  PlaceSamplePoints(inputs.tree, inputs.settings.extraSampling, work);
  work.colored = inputs.settings.colored;
  result.lineTests = work.lineTests;

  const int size = (work.gridSize[0] + 1) * (work.gridSize[1] + 1);
  if (size > kMaxSamplePoints) {
    FatalError("Bad lightmap size");
  }
  for (int slot = 0; slot < kMaxLightMaps; ++slot) {
    work.mapStyles[slot] = 255;
    // Only the placed points are ever read; floors of a slot no light has touched must be 0.
    std::fill(work.mapLight[slot], work.mapLight[slot] + work.pointCount, 0.0);
    std::fill(work.mapFloor[slot], work.mapFloor[slot] + work.pointCount, 0);
    ClearColor(work, slot);
  }
  work.mapCount = 0;

  for (const EntityRecord& entity : inputs.entities.entities) {
    if (entity.light != 0) {
      AddLightToFace(inputs, entity, work, result.styleWarnings);
    }
  }
  AddSunsToFace(inputs, work, result.styleWarnings);
  // Every byte is raised to the face's minimum, as the command line's minimum raises it.
  LightSettings settings = inputs.settings;
  settings.minimumLight = FaceMinimumLight(inputs, faceIndex);
  ApplyMinimumLight(settings.minimumLight, work);
  result.lineTests = work.lineTests;
  if (work.mapCount == 0) {
    return;
  }

  result.mapCount = work.mapCount;
  result.mapSize = size;
  for (int slot = 0; slot < kMaxLightMaps; ++slot) {
    result.styles[slot] = static_cast<uint8_t>(work.mapStyles[slot]);
  }
  result.takesBlock = true;
  result.maps.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(work.mapCount));
  if (work.colored) {
    result.colorMaps.resize(3 * result.maps.size());
  }
  uint8_t* out = result.maps.data();
  uint8_t* colorOut = result.colorMaps.data();
  for (int slot = 0; slot < work.mapCount; ++slot) {
    if (work.mapStyles[slot] == 255) {
      FatalError("Wrote empty lightmap");
    }
    for (int t = 0; t <= work.gridSize[1]; ++t) {
      for (int s = 0; s <= work.gridSize[0]; ++s) {
        if (!work.colored) {
          *out++ = OutputLightByte(work, slot, s, t, settings);
          continue;
        }
        // The monochrome sample of a coloured map is the mean of its channels, rounded.
        int sum = 0;
        for (int c = 0; c < 3; ++c) {
          *colorOut = OutputColorByte(work, slot, c, s, t, settings);
          sum += *colorOut++;
        }
        *out++ = static_cast<uint8_t>((sum + 1) / 3);
      }
    }
  }
}

LightingStatistics LightFaces(BspTables& map, const EntityTable& entities, const TraceTree& tree,
                              const LightSettings& settings) {
  const auto phaseStart = std::chrono::steady_clock::now();
  const int faceCount = map.faceCount;
  LightingStatistics statistics;
  statistics.faceCount = faceCount;
  // More threads than faces, or than any machine has cores for, would only cost memory; the
  // results are the same for any count.
  statistics.threadsUsed =
      std::clamp(settings.threadCount, 1, std::clamp(faceCount, 1, kMostLightingThreads));

  std::vector<FaceLightResult> results(static_cast<std::size_t>(faceCount));
  // Coloured lights are lit in colour even without a .lit: the monochrome samples are the
  // means of the channels.
  LightSettings run = settings;
  run.colored = settings.colored || entities.HasColor();
  const LightingInputs inputs{map, entities, tree, run};
  std::atomic<int> nextFace{0};
  std::atomic<int> firstFailedFace{faceCount};

  // Faces are handed out one at a time in face order: their costs differ by orders of
  // magnitude, and a face is far dearer than taking it.
  statistics.threadSeconds.assign(static_cast<std::size_t>(statistics.threadsUsed), 0);
  // On a terminal the calling thread shows how many faces are lit, at most ten times a second.
  std::atomic<int> facesLit{0};
  auto shown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  auto showProgress = [&](bool always) {
    const auto now = std::chrono::steady_clock::now();
    if (!always && now - shown < std::chrono::milliseconds(100)) {
      return;
    }
    shown = now;
    std::printf("\r%d / %d faces lit", facesLit.load(), faceCount);
    std::fflush(stdout);
  };
  auto lightFaces = [&](int thread) {
    const double started = ThreadProcessorSeconds();
    ScopedFatalErrorThrows errorsAreReported;
    auto work = std::make_unique<FaceLightWork>();
    for (;;) {
      const int faceIndex = nextFace.fetch_add(1);
      // Faces after a failed face are never committed, so they need not be lit.
      if (faceIndex >= faceCount || faceIndex > firstFailedFace.load()) {
        break;
      }
      FaceLightResult& result = results[static_cast<std::size_t>(faceIndex)];
      try {
        LightOneFace(inputs, faceIndex, *work, result);
      } catch (const FatalErrorException& error) {
        result.failed = true;
        result.error = error.what();
        LowerAtomically(firstFailedFace, faceIndex);
      } catch (const std::bad_alloc&) {
        result.failed = true;
        result.error = "Not enough memory to light face " + std::to_string(faceIndex);
        LowerAtomically(firstFailedFace, faceIndex);
      }
      facesLit.fetch_add(1, std::memory_order_relaxed);
      if (thread == 0 && settings.progress) {
        showProgress(false);
      }
    }
    statistics.threadSeconds[static_cast<std::size_t>(thread)] = ThreadProcessorSeconds() - started;
  };

  std::vector<std::thread> helpers;
  for (int i = 1; i < statistics.threadsUsed; ++i) {
    try {
      helpers.emplace_back(lightFaces, i);
    } catch (const std::system_error&) {
      // The system gives no more threads: the ones there are light every face all the same.
      statistics.threadsUsed = i;
      break;
    }
  }
  statistics.startSeconds = SecondsSince(phaseStart);
  lightFaces(0);
  for (std::thread& helper : helpers) {
    helper.join();
  }
  if (settings.progress) {
    showProgress(true);
    std::printf("\n");
  }
  statistics.threadSeconds.resize(static_cast<std::size_t>(statistics.threadsUsed));

  const auto lit = std::chrono::steady_clock::now();
  CommitFaceResults(map, results, run.colored, statistics);
  map.lightdatasize = static_cast<int32_t>(map.LightDataNext - map.LightDataBase);
  std::printf("lightdatasize: %i\n", map.lightdatasize);
  statistics.commitSeconds = SecondsSince(lit);
  return statistics;
}

}  // namespace lumora
