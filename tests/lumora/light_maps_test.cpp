// Light maps of whole builder maps: LightFaces over every face, checked sample by sample, and
// always the same for one thread and for fifteen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumora/bsp_file.h"
#include "lumora/entities.h"
#include "lumora/face_geometry.h"
#include "lumora/light_faces.h"
#include "lumora/settings.h"
#include "lumora/trace_tree.h"
#include "tests/lumora/light_test_maps.h"
#include "tests/lumora/support/map_builder.h"

namespace lumora {
namespace {

using namespace lighttest;
using Point = std::array<float, 3>;

constexpr Point kUp = {0, 0, 1};
const std::string kStyleWarning = "WARNING: Too many light styles on a face\n";

struct LitMap {
  std::unique_ptr<BspTables> tables;
  std::string output;
  std::string error;  // the fatal error's message; empty when lighting completed
  LightingStatistics statistics;
};

using Damage = std::function<void(BspTables&)>;

LitMap LightWithThreads(const MapSpec& spec, LightSettings settings, int threads, const Damage& damage) {
  LitMap lit;
  lit.tables = testmaps::BuildMapTables(spec);
  if (damage) damage(*lit.tables);
  settings.threadCount = threads;
  EntityTable entities;
  ::testing::internal::CaptureStdout();
  {
    ScopedFatalErrorThrows throws;
    try {
      LoadEntities(*lit.tables, entities);
      TraceTree tree;
      tree.Build(*lit.tables);
      lit.statistics = LightFaces(*lit.tables, entities, tree, settings);
    } catch (const FatalErrorException& error) {
      lit.error = error.what();
    }
  }
  std::fflush(stdout);
  lit.output = ::testing::internal::GetCapturedStdout();
  return lit;
}

// Lights the map on one thread and on fifteen, checks that both give the same faces, lighting
// lump, output and error, and returns the second.
LitMap Relight(const MapSpec& spec, LightSettings settings = {}, const Damage& damage = {}) {
  const LitMap one = LightWithThreads(spec, settings, 1, damage);
  LitMap many = LightWithThreads(spec, settings, 15, damage);
  EXPECT_EQ(one.output, many.output);
  EXPECT_EQ(one.error, many.error);
  EXPECT_EQ(one.statistics.lineTests, many.statistics.lineTests);
  EXPECT_EQ(one.tables->lightdatasize, many.tables->lightdatasize);
  EXPECT_EQ(one.tables->lightdata, many.tables->lightdata);
  EXPECT_EQ(0, std::memcmp(one.tables->faces.data(), many.tables->faces.data(),
                           sizeof(BspFace) * static_cast<size_t>(one.tables->faceCount)));
  return many;
}

int FaceAt(const BspTables& tables, const Point& point, const Point& normal) {
  const int face = testmaps::FindFace(tables, point, normal);
  EXPECT_GE(face, 0) << "no face at " << point[0] << " " << point[1] << " " << point[2];
  return face;
}

struct FaceGrid {
  int width = 0;
  int size = 0;
  int column = 0;
  int row = 0;
};

// The light map sample of a face nearest to a point on it.
FaceGrid GridAt(const BspTables& tables, int face, const Point& point) {
  auto work = std::make_unique<FaceLightWork>();
  StartFaceLightWork(tables, face, *work);
  SetFacePlane(tables, *work);
  SetupFaceVectors(tables, *work);
  MeasureFaceExtents(tables, *work);
  const BspTexInfo& tex = tables.texinfo[tables.faces[face].texInfoIndex];
  FaceGrid grid;
  grid.width = work->gridSize[0] + 1;
  grid.size = grid.width * (work->gridSize[1] + 1);
  const double s = point[0] * tex.axisS[0] + point[1] * tex.axisS[1] + point[2] * tex.axisS[2] + tex.axisS[3];
  const double t = point[0] * tex.axisT[0] + point[1] * tex.axisT[1] + point[2] * tex.axisT[2] + tex.axisT[3];
  grid.column = static_cast<int>(std::lround(s / 16)) - work->gridMin[0];
  grid.row = static_cast<int>(std::lround(t / 16)) - work->gridMin[1];
  return grid;
}

// The byte of a map slot at the sample nearest to a point; none when the face has no maps.
std::optional<int> SampleAt(const LitMap& lit, const Point& point, const Point& normal, int slot = 0) {
  const BspTables& tables = *lit.tables;
  const int face = FaceAt(tables, point, normal);
  if (face < 0 || tables.faces[face].lightOffset < 0) return std::nullopt;
  const FaceGrid grid = GridAt(tables, face, point);
  return tables.lightdata[tables.faces[face].lightOffset + slot * grid.size + grid.row * grid.width + grid.column];
}

// The light a single unblocked light gives a floor sample point, by the rules.
double FloorLight(const double light[3], int level, const double point[3]) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) sum += (point[i] - light[i]) * (point[i] - light[i]);
  const double distance = std::sqrt(sum);
  const double cosine = (light[2] - point[2]) / distance;
  return (level - distance) * (0.5 + 0.5 * cosine);
}

std::array<int, 4> StylesOf(const BspFace& face) {
  return {face.styles[0], face.styles[1], face.styles[2], face.styles[3]};
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(LightFaces, ThePillarCastsAShadow) {
  const LitMap lit = Relight(PillarRoom());
  ASSERT_EQ(lit.error, "");
  EXPECT_EQ(SampleAt(lit, {400, 256, 0}, kUp).value_or(0), 0);  // behind the pillar

  const double light[3] = {128, 256, 128};
  const double open[3] = {400, 64, 1};  // one unit above the floor, seen past the pillar
  const int expected = static_cast<int>(FloorLight(light, 500, open) * 0.5);
  EXPECT_GT(expected, 20);
  EXPECT_EQ(SampleAt(lit, {400, 64, 0}, kUp), expected);
  EXPECT_NE(lit.output.find("lightdatasize: " + std::to_string(lit.tables->lightdatasize) + "\n"), std::string::npos);
}

TEST(LightFaces, FacesBehindALightOrOutOfReachGetNoMap) {
  const LitMap pillar = Relight(PillarRoom());
  const BspTables& tables = *pillar.tables;
  // The pillar's side away from the light has the light behind its plane.
  EXPECT_EQ(tables.faces[FaceAt(tables, {272, 256, 128}, {1, 0, 0})].lightOffset, -1);
  EXPECT_GE(tables.faces[FaceAt(tables, {240, 256, 128}, {-1, 0, 0})].lightOffset, 0);

  // A light of 100 at a height of 200 reaches the ceiling 56 units above it, never the floor.
  const LitMap high = Relight(EmptyRoom({Light(256, 256, 200, 100)}));
  EXPECT_EQ(high.tables->faces[FaceAt(*high.tables, {256, 256, 0}, kUp)].lightOffset, -1);
  EXPECT_GT(SampleAt(high, {256, 256, 256}, {0, 0, -1}).value_or(0), 0);
}

TEST(LightFaces, SpotlightConesFollowTheirAngle) {
  struct Case {
    const char* angle;
    float litRadius;
    float darkRadius;
  };
  // Angle 0 means a cone of 20 degrees around the axis, angle 90 one of 45 degrees.
  const Case cases[] = {{"0", 64, 96}, {"90", 176, 224}};
  for (const Case& c : cases) {
    const LitMap lit = Relight(Spotlight(c.angle));
    EXPECT_GT(SampleAt(lit, {256 + c.litRadius, 256, 0}, kUp).value_or(0), 0) << c.angle;
    EXPECT_EQ(SampleAt(lit, {256 + c.darkRadius, 256, 0}, kUp).value_or(0), 0) << c.angle;
    EXPECT_EQ(SampleAt(lit, {256, 256 - c.darkRadius, 0}, kUp).value_or(0), 0) << c.angle;
  }
}

TEST(LightFaces, LocalMinimumLightsLayAFlatFloor) {
  const MapSpec spec = EmptyRoom({Light(256, 256, 64, 300, {{"delay", "4"}})});
  LightSettings settings;
  const LitMap lit = Relight(spec, settings);
  EXPECT_EQ(SampleAt(lit, {256, 256, 0}, kUp), 255);  // the floor level 300, capped
  EXPECT_EQ(SampleAt(lit, {16, 16, 0}, kUp), 0);      // seen, but no light arrives
  // Every floor byte is the floor level, a quarter or a half of it, or nothing.
  const BspTables& tables = *lit.tables;
  for (int f = 0; f < tables.faceCount; ++f) {
    const BspFace& face = tables.faces[f];
    if (tables.planes[face.planeIndex].axisType != 2 || face.side != 0 || face.lightOffset < 0) {
      continue;
    }
    const FaceGrid grid = GridAt(tables, f, {0, 0, 0});
    for (int i = 0; i < grid.size; ++i) {
      const int byte = tables.lightdata[face.lightOffset + i];
      EXPECT_TRUE(byte == 0 || byte == 75 || byte == 150 || byte == 255) << byte;
    }
  }
  // A minimum raises the light value first: 10 x 0.5 = 5 there, which gives half the floor.
  settings.minimumLight = 10;
  EXPECT_EQ(SampleAt(Relight(spec, settings), {16, 16, 0}, kUp), 150);
}

TEST(LightFaces, AFifthStyleOnAFaceWarnsAndIsLeftOut) {
  const LitMap lit = Relight(FiveStyles());
  ASSERT_EQ(lit.error, "");
  const BspFace& floor = lit.tables->faces[FaceAt(*lit.tables, {256, 256, 0}, kUp)];
  EXPECT_EQ(StylesOf(floor), (std::array<int, 4>{0, 1, 2, 3}));
  EXPECT_GT(Count(lit.output, kStyleWarning), 0);
  // The warnings come before the size line, in face order.
  EXPECT_LT(lit.output.rfind(kStyleWarning), lit.output.find("lightdatasize"));
}

TEST(LightFaces, MinimumLightReachesUnlitFaces) {
  LightSettings settings;
  settings.minimumLight = 20;
  const LitMap lit = Relight(EmptyRoom({}), settings);
  const BspTables& tables = *lit.tables;
  ASSERT_GT(tables.faceCount, 0);
  for (int f = 0; f < tables.faceCount; ++f) {
    const BspFace& face = tables.faces[f];
    ASSERT_GE(face.lightOffset, 0);
    EXPECT_EQ(StylesOf(face), (std::array<int, 4>{0, 255, 255, 255}));
    const FaceGrid grid = GridAt(tables, f, {0, 0, 0});
    for (int i = 0; i < grid.size; ++i) EXPECT_EQ(tables.lightdata[face.lightOffset + i], 20);
  }
  // Without a minimum, nothing at all.
  const LitMap dark = Relight(EmptyRoom({}));
  EXPECT_EQ(dark.tables->lightdatasize, 0);
  EXPECT_NE(dark.output.find("lightdatasize: 0\n"), std::string::npos);
}

TEST(LightFaces, SwitchableLightsGiveTwoMapsStyle32First) {
  LightSettings settings;
  settings.minimumLight = 20;
  const LitMap lit = Relight(SwitchableRoom(), settings);
  ASSERT_EQ(lit.error, "");
  const BspTables& tables = *lit.tables;
  const BspFace& floor = tables.faces[FaceAt(tables, {128, 128, 0}, kUp)];
  EXPECT_EQ(StylesOf(floor), (std::array<int, 4>{32, 0, 255, 255}));
  EXPECT_GT(SampleAt(lit, {128, 256, 0}, kUp, 0).value_or(0), 20);
  EXPECT_EQ(SampleAt(lit, {128, 256, 0}, kUp, 1), 20);
  // The far side of the pillar never sees the switchable light.
  const BspFace& away = tables.faces[FaceAt(tables, {272, 256, 128}, {1, 0, 0})];
  EXPECT_EQ(StylesOf(away), (std::array<int, 4>{0, 255, 255, 255}));
}

TEST(LightFaces, ExtraSamplingAveragesFourPointsPerSample) {
  LightSettings settings;
  settings.extraSampling = true;
  const LitMap extra = Relight(PillarRoom(), settings);
  const LitMap plain = Relight(PillarRoom());
  // The maps keep their sizes, so every block lies where it did.
  EXPECT_EQ(extra.tables->lightdatasize, plain.tables->lightdatasize);
  for (int f = 0; f < plain.tables->faceCount; ++f) {
    EXPECT_EQ(extra.tables->faces[f].lightOffset, plain.tables->faces[f].lightOffset) << f;
  }
  // Sample (400, 64) averages the points half a step before it on both axes: s = 392 and
  // 400, t = -72 and -64 (t runs along -y on the floor), in row order.
  const double light[3] = {128, 256, 128};
  const double points[4][3] = {{392, 72, 1}, {400, 72, 1}, {392, 64, 1}, {400, 64, 1}};
  double sum = 0;
  for (const auto& point : points) sum += FloorLight(light, 500, point);
  const int expected = static_cast<int>(sum * 0.25 * 0.5);
  EXPECT_EQ(SampleAt(extra, {400, 64, 0}, kUp), expected);
  EXPECT_GT(extra.statistics.lineTests, 3 * plain.statistics.lineTests);
}

TEST(LightFaces, FacesWithoutLightMapsStayUnlit) {
  LightSettings settings;
  settings.minimumLight = 20;
  const LitMap lit = Relight(PillarRoom({Light(128, 256, 128, 500)}, TEX_SPECIAL), settings);
  const BspTables& tables = *lit.tables;
  const BspFace& pillar = tables.faces[FaceAt(tables, {240, 256, 128}, {-1, 0, 0})];
  EXPECT_EQ(pillar.lightOffset, -1);
  EXPECT_EQ(StylesOf(pillar), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_GE(tables.faces[FaceAt(tables, {128, 128, 0}, kUp)].lightOffset, 0);
}

TEST(LightFaces, TheLumpIsRebuiltFromEmpty) {
  // The map comes with old lighting everywhere; the bytes between blocks must come out zero.
  const LitMap lit = Relight(PillarRoom(), {}, [](BspTables& tables) {
    tables.lightdata.assign(4096, 0xAA);
    tables.lightdatasize = 4096;
    for (int f = 0; f < tables.faceCount; ++f) tables.faces[f].lightOffset = 0;
  });
  const BspTables& tables = *lit.tables;
  std::vector<bool> inBlock(static_cast<size_t>(tables.lightdatasize), false);
  for (int f = 0; f < tables.faceCount; ++f) {
    const BspFace& face = tables.faces[f];
    if (face.lightOffset < 0) continue;
    EXPECT_EQ(face.lightOffset % 4, 0);
    int maps = 0;
    while (maps < 4 && face.styles[maps] != 255) ++maps;
    const int size = GridAt(tables, f, {0, 0, 0}).size * maps;
    for (int i = 0; i < size; ++i) inBlock[static_cast<size_t>(face.lightOffset + i)] = true;
  }
  int gaps = 0;
  for (int i = 0; i < tables.lightdatasize; ++i) {
    if (inBlock[static_cast<size_t>(i)]) continue;
    ++gaps;
    EXPECT_EQ(tables.lightdata[i], 0) << "byte " << i;
  }
  EXPECT_GT(gaps, 0);  // there were padding bytes to check
}

TEST(LightFaces, TheFirstFailingFaceInFaceOrderStopsTheRun) {
  const MapSpec spec = FiveStyles();
  const LitMap whole = Relight(spec);
  const int floor = FaceAt(*whole.tables, {256, 256, 0}, kUp);
  const int allWarnings = Count(whole.output, kStyleWarning);

  auto withoutEdges = [](int face) { return [face](BspTables& tables) { tables.faces[face].edgeCount = 0; }; };
  auto withoutTextureAxes = [](int face) {
    return [face](BspTables& tables) {
      tables.texinfo.push_back(BspTexInfo{});
      tables.faces[face].texInfoIndex = static_cast<int16_t>(tables.texinfoCount++);
    };
  };
  struct Case {
    const char* name;
    Damage damage;
    std::string error;
  };
  const Case cases[] = {
      {"degenerate face", withoutEdges(floor), "Bad surface extents"},
      {"axis first",
       [&](BspTables& t) {
         withoutTextureAxes(floor)(t);
         withoutEdges(floor + 1)(t);
       },
       "Texture axis perpendicular to face"},
      {"extents first",
       [&](BspTables& t) {
         withoutEdges(floor)(t);
         withoutTextureAxes(floor + 1)(t);
       },
       "Bad surface extents"},
  };
  for (const Case& c : cases) {
    const LitMap lit = Relight(spec, {}, c.damage);
    EXPECT_EQ(lit.error, c.error) << c.name;
    // Faces before the floor warned; the floor and everything after it printed nothing.
    const int warnings = Count(lit.output, kStyleWarning);
    EXPECT_GT(warnings, 0) << c.name;
    EXPECT_LT(warnings, allWarnings) << c.name;
    EXPECT_EQ(lit.output.find("lightdatasize"), std::string::npos) << c.name;
  }

  const LitMap first = Relight(spec, {}, withoutEdges(0));
  EXPECT_EQ(first.error, "Bad surface extents");
  EXPECT_EQ(Count(first.output, kStyleWarning), 0);
}

// Leaves the faces [from, to) without light maps, through copies of their texinfo that are
// marked special; the others light as before, since the faces play no part in the tracing.
Damage UnlitFaces(int from, int to) {
  return [from, to](BspTables& tables) {
    const int count = tables.texinfoCount;
    for (int i = 0; i < count; ++i) {
      BspTexInfo special = tables.texinfo[i];
      special.flags |= TEX_SPECIAL;
      tables.texinfo.push_back(special);
    }
    tables.texinfoCount *= 2;
    for (int f = from; f < to; ++f) {
      tables.faces[f].texInfoIndex = static_cast<int16_t>(tables.faces[f].texInfoIndex + count);
    }
  };
}

TEST(LightFaces, LightDataPastOneMebibyteIsWhatItsPartsGiveAlone) {
  // A hall of 8192 x 8192 lit everywhere by one switchable light, plus the minimum: two maps
  // on every face, more than 1 MiB of light data. Lit in two halves, each part stays within
  // 1 MiB; the whole holds the first half's lump followed by the second's.
  MapSpec spec = EmptyRoom({Light(4096, 4096, 128, 20000, {{"targetname", "hall"}})});
  spec.worldMax[0] = spec.worldMax[1] = 8192;
  LightSettings settings;
  settings.minimumLight = 20;
  const LitMap whole = Relight(spec, settings);
  ASSERT_EQ(whole.error, "");
  const BspTables& all = *whole.tables;
  ASSERT_GT(all.lightdatasize, 1 << 20);
  EXPECT_NE(whole.output.find("lightdatasize: " + std::to_string(all.lightdatasize) + "\n"), std::string::npos);

  const int half = all.faceCount / 2;
  const LitMap first = Relight(spec, settings, UnlitFaces(half, all.faceCount));
  const LitMap second = Relight(spec, settings, UnlitFaces(0, half));
  ASSERT_EQ(first.error + second.error, "");
  const int shift = all.faces[half].lightOffset;
  ASSERT_EQ(shift % 4, 0);
  for (const LitMap* part : {&first, &second}) ASSERT_LT(part->tables->lightdatasize, 1 << 20);
  EXPECT_EQ((first.tables->lightdatasize + 3) & ~3, shift);
  EXPECT_EQ(all.lightdatasize, shift + second.tables->lightdatasize);
  EXPECT_TRUE(std::equal(first.tables->lightdata.begin(), first.tables->lightdata.begin() + first.tables->lightdatasize,
                         all.lightdata.begin()));
  EXPECT_TRUE(std::equal(second.tables->lightdata.begin(),
                         second.tables->lightdata.begin() + second.tables->lightdatasize,
                         all.lightdata.begin() + shift));
  for (int f = 0; f < all.faceCount; ++f) {
    const BspFace& part = (f < half ? first : second).tables->faces[f];
    EXPECT_EQ(StylesOf(part), StylesOf(all.faces[f])) << f;
    EXPECT_EQ(part.lightOffset + (f < half ? 0 : shift), all.faces[f].lightOffset) << f;
  }
}

// Every light key of today's maps in one table: a light of 300 at 128 above the floor's
// middle, with worldspawn's keys and its own, and what it must give floor samples along a line
// (the rule written out: what the light brings at a distance before the angle weight, below 0
// where it brings nothing), with the warning it must print.
TEST(LightFaces, TodaysLightKeysLightAsTheirMakersMeanThem) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  using Rule = std::function<double(double)>;
  const Rule linear = [](double d) { return 300 - d; };
  const double at128 = 300 - 128;
  struct Case {
    const char* name;
    Pairs world;
    Pairs light;
    Rule rule;
    int minimum;
    std::string warning;
    std::array<double, 3> color = {1, 1, 1};  // coloured: the sample is the mean of the channels
  };
  const std::vector<Case> cases = {
      {"no keys", {}, {}, linear, 0, ""},
      {"delay 1: inverse distance", {}, {{"delay", "1"}}, [&](double d) { return at128 * 128 / d; }, 0, ""},
      {"delay 2: inverse square", {}, {{"delay", "2"}}, [&](double d) { return at128 * (128 / d) * (128 / d); }, 0, ""},
      {"delay 3: no falloff", {}, {{"delay", "3"}}, [](double d) { return d <= 300 ? 300 : -1; }, 0, ""},
      {"delay 5: inverse square from 1",
       {},
       {{"delay", "5"}},
       [&](double d) { return at128 * (129 / (d + 1)) * (129 / (d + 1)); },
       0,
       ""},
      {"wait 0.5", {}, {{"wait", "0.5"}}, [](double d) { return 300 - d * 0.5; }, 0, ""},
      {"wait 2", {}, {{"wait", "2"}}, [](double d) { return 300 - d * 2; }, 0, ""},
      {"wait 0 is 1", {}, {{"wait", "0"}}, linear, 0, ""},
      {"_falloff 200", {}, {{"_falloff", "200"}}, [](double d) { return 300 * (1 - d / 200); }, 0, ""},
      {"_color red", {}, {{"_color", "255 0 0"}}, linear, 0, "", {1, 0, 0}},
      {"color in 0-1", {}, {{"color", "0.5 1 0.5"}}, linear, 0, "", {0.5, 1, 0.5}},
      {"coloured with a minimum", {{"light", "20"}}, {{"_color", "0 0 128"}}, linear, 20, "", {0, 0, 1}},
      {"worldspawn light", {{"light", "40"}}, {}, linear, 40, ""},
      {"worldspawn _minlight wins", {{"_minlight", "60"}, {"light", "40"}}, {}, linear, 60, ""},
      {"_tb_ keys are an editor's", {{"_tb_def", "x"}}, {{"_tb_layer", "1"}}, linear, 0, ""},
      {"unknown key", {}, {{"_foo", "1"}}, linear, 0, "WARNING: light at (256,256,128): key \"_foo\" is not used\n"},
      {"comment-form key",
       {},
       {{"//_color", "1 0 0"}},
       linear,
       0,
       "WARNING: light at (256,256,128): key \"//_color\" is not used\n"},
      {"light abc",
       {},
       {{"light", "abc"}},
       linear,
       0,
       "WARNING: light at (256,256,128): key \"light\": \"abc\" cannot be read, the default is used\n"},
      {"delay 7",
       {},
       {{"delay", "7"}},
       linear,
       0,
       "WARNING: light at (256,256,128): key \"delay\": \"7\" cannot be read, the default is used\n"},
      {"wait -1",
       {},
       {{"wait", "-1"}},
       linear,
       0,
       "WARNING: light at (256,256,128): key \"wait\": \"-1\" cannot be read, the default is used\n"},
      {"no colour",
       {},
       {{"_color", "0 0 0"}},
       linear,
       0,
       "WARNING: light at (256,256,128): key \"_color\": \"0 0 0\" is no colour, white is used\n"},
      {"worldspawn light 12abc",
       {{"light", "12abc"}},
       {},
       linear,
       0,
       "WARNING: worldspawn: key \"light\": \"12abc\" cannot be read, the default is used\n"},
  };
  for (const Case& c : cases) {
    MapSpec spec = EmptyRoom({});
    spec.entities[0].pairs.insert(spec.entities[0].pairs.end(), c.world.begin(), c.world.end());
    // The light's own "light" key comes first, so a later one overrides it.
    spec.entities.push_back(Light(256, 256, 128, 300, c.light));
    const LitMap lit = Relight(spec);
    ASSERT_EQ(lit.error, "") << c.name;
    std::string warnings;
    for (std::size_t at = lit.output.find("WARNING"); at != std::string::npos; at = lit.output.find("WARNING", at + 1))
      warnings += lit.output.substr(at, lit.output.find('\n', at) + 1 - at);
    EXPECT_EQ(warnings, c.warning) << c.name;
    for (const double x : {256.0, 320.0, 400.0, 448.0, 496.0}) {
      const double dx = x - 256;
      const double distance = std::sqrt(dx * dx + 127 * 127);  // points lie one unit above the floor
      const double brought = c.rule(distance) * (0.5 + 0.5 * 127 / distance);
      auto byte = [&](double scale) {
        return std::max(c.minimum, static_cast<int>(std::clamp(brought * scale * 0.5, 0.0, 255.0)));
      };
      const bool white = c.color == std::array<double, 3>{1, 1, 1};
      const int expected = white ? byte(1) : (byte(c.color[0]) + byte(c.color[1]) + byte(c.color[2]) + 1) / 3;
      EXPECT_EQ(SampleAt(lit, {static_cast<float>(x), 256, 0}, kUp).value_or(0), expected) << c.name << " at " << x;
    }
  }
}

TEST(LightFaces, AMinimumLightAloneKeepsItsFloorOnEveryFace) {
  MapSpec spec = EmptyRoom({});
  spec.entities[0].pairs.push_back({"light", "40"});
  const LitMap lit = Relight(spec);
  const BspTables& tables = *lit.tables;
  ASSERT_GT(tables.faceCount, 0);
  for (int f = 0; f < tables.faceCount; ++f) EXPECT_GE(tables.faces[f].lightOffset, 0) << f;
  for (int i = 0; i < tables.lightdatasize; ++i)
    EXPECT_TRUE(tables.lightdata[i] == 40 || tables.lightdata[i] == 0) << i;
  EXPECT_EQ(SampleAt(lit, {256, 256, 256}, {0, 0, -1}), 40);

  // A brush entity's _minlight raises the faces of its model (here the only one) above it.
  spec.entities.push_back(Entity("func_wall", {{"model", "*0"}, {"_minlight", "50"}}));
  EXPECT_EQ(SampleAt(Relight(spec), {256, 256, 256}, {0, 0, -1}), 50);
}

TEST(LightFaces, AMangleAimsASpotLightAndASoftAngleFadesItsEdge) {
  // A spot light aimed at a target below it, and by its mangle straight down; dim enough that
  // no sample is capped.
  const LitMap targeted = Relight(EmptyRoom({Light(256, 256, 200, 500, {{"target", "down"}, {"angle", "90"}}),
                                             Entity("info_null", {{"origin", "256 256 0"}, {"targetname", "down"}})}));
  const LitMap aimed = Relight(EmptyRoom({Light(256, 256, 200, 500, {{"mangle", "0 -90 0"}, {"angle", "90"}})}));
  const LitMap soft =
      Relight(EmptyRoom({Light(256, 256, 200, 500, {{"mangle", "0 -90 0"}, {"angle", "90"}, {"_softangle", "30"}})}));
  for (const float r : {0.0f, 32.0f, 96.0f, 144.0f, 176.0f, 224.0f}) {
    const Point at = {256 + r, 256, 0};
    const int hard = SampleAt(targeted, at, kUp).value_or(0);
    EXPECT_EQ(SampleAt(aimed, at, kUp).value_or(0), hard) << r;
    const int faded = SampleAt(soft, at, kUp).value_or(0);
    // Within 15 degrees of the axis (r up to 53) full; beyond, less, down to nothing at 45.
    if (r <= 53)
      EXPECT_EQ(faded, hard) << r;
    else if (hard > 0)
      EXPECT_LT(faded, hard) << r;
    else
      EXPECT_EQ(faded, 0) << r;
  }
  EXPECT_GT(SampleAt(soft, {256 + 96, 256, 0}, kUp).value_or(0), 0);
}

// The room with a patch of sky in its ceiling (x and y 128 to 384, from 224 up), lit by
// worldspawn's sun keys alone.
LitMap SunLit(std::vector<std::pair<std::string, std::string>> world) {
  MapSpec spec = EmptyRoom({});
  spec.boxes.push_back({{128, 128, 224}, {384, 384, 256}, CONTENTS_SKY});
  spec.entities[0].pairs.insert(spec.entities[0].pairs.end(), world.begin(), world.end());
  return Relight(spec);
}

TEST(LightFaces, TheSunLightsWhatSeesTheSkyTowardIt) {
  const double down = 200 * 0.5;  // straight down: full weight, halved by the range scale
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> world;
    std::vector<std::pair<float, int>> samples;  // floor x (y 256), byte (-1: lit, not pinned)
  };
  const std::vector<Case> cases = {
      {"sun straight down", {{"_sunlight", "200"}}, {{256, static_cast<int>(down)}, {128, 100}, {400, 0}, {48, 0}}},
      // Travelling toward +x and down at 45 degrees: the sky is seen 223 units back in x.
      {"_sun_mangle", {{"_sunlight", "200"}, {"_sun_mangle", "0 -45 0"}}, {{256, 0}, {400, 85}, {496, 85}}},
      {"_sunlight_mangle", {{"_sunlight", "200"}, {"_sunlight_mangle", "0 -45 0"}}, {{256, 0}, {400, 85}}},
      {"_sunlight_color", {{"_sunlight", "300"}, {"_sunlight_color", "255 0 0"}}, {{256, 50}, {400, 0}}},
  };
  for (const Case& c : cases) {
    const LitMap lit = SunLit(c.world);
    EXPECT_EQ(lit.output.find("WARNING"), std::string::npos) << c.name << "\n" << lit.output;
    EXPECT_GT(lit.tables->lightdatasize, 0) << c.name;
    for (const auto& [x, byte] : c.samples)
      EXPECT_EQ(SampleAt(lit, {x, 256, 0}, kUp).value_or(0), byte) << c.name << " at " << x;
  }

  // A penumbra softens the edge: light just past the patch's edge, the middle as bright.
  const LitMap hard = SunLit({{"_sunlight", "200"}});
  const LitMap soft = SunLit({{"_sunlight", "200"}, {"_sunlight_penumbra", "20"}});
  EXPECT_EQ(SampleAt(hard, {400, 256, 0}, kUp).value_or(0), 0);
  EXPECT_GT(SampleAt(soft, {400, 256, 0}, kUp).value_or(0), 0);
  EXPECT_LT(SampleAt(soft, {368, 256, 0}, kUp).value_or(0), SampleAt(hard, {368, 256, 0}, kUp).value_or(0));
  EXPECT_GE(SampleAt(soft, {256, 256, 0}, kUp).value_or(0), 99);

  // The dome lights the floor under the patch from every direction that sees it, the walls'
  // feet least; nothing on the ceiling.
  const LitMap dome = SunLit({{"_sunlight2", "200"}});
  const int middle = SampleAt(dome, {256, 256, 0}, kUp).value_or(0);
  // Seen from the middle the patch spans 30 degrees around the vertical, an eighth of the dome.
  EXPECT_GT(middle, 10);
  EXPECT_LT(middle, 25);
  EXPECT_LT(SampleAt(dome, {16, 16, 0}, kUp).value_or(0), middle / 3);
  EXPECT_EQ(SampleAt(dome, {48, 48, 256}, {0, 0, -1}).value_or(0), 0);

  EXPECT_NE(SunLit({{"_sunlight", "200"}, {"_sun_mangle", "down"}})
                .output.find("WARNING: worldspawn: key \"_sun_mangle\": \"down\" is no direction, it is not used\n"),
            std::string::npos);
}

}  // namespace
}  // namespace lumora
