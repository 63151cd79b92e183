// Light sampling on prepared sample points: AddLightToFace, ApplyMinimumLight and the output
// byte rule, each against the numbers the rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

#include "lumora/bsp_file.h"
#include "lumora/entities.h"
#include "lumora/face_geometry.h"
#include "lumora/light_faces.h"
#include "lumora/settings.h"
#include "lumora/trace_tree.h"
#include "tests/lumora/trace_test_trees.h"

namespace lumora {
namespace {

// Builds small faces by hand, lights them, and compares the stored light and output bytes with
// values worked out from the rules. FloorWork prepares the sample points, a Scene supplies the
// space, settings and entities, and its Add passes one light to AddLightToFace. Results pile up in
// the FaceLightWork, so several lights added to one face share its map slots and the order of the
// calls matters. ApplyMinimumLight then works on what the lights left behind, and OutputLightByte
// turns one sample of one slot into a byte.
constexpr double kPi = 3.14159265358979323846;

// A floor face on z = 0 facing up, with the given sample points.
std::unique_ptr<FaceLightWork> FloorWork(const std::vector<std::array<double, 3>>& points) {
  auto work = std::make_unique<FaceLightWork>();  // value-initialised: all zero
  work->planeNormal[2] = 1;
  work->pointCount = static_cast<int32_t>(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (int a = 0; a < 3; ++a) work->points[i][a] = points[i][a];
  }
  // Style 255 marks a slot as unused; style 0 is a real style, so the zeroed slots can't be left
  // as they are.
  for (int slot = 0; slot < kMaxLightMaps; ++slot) work->mapStyles[slot] = 255;
  // Comes after the points are filled in, because the bounds are taken from them.
  MeasurePointBounds(*work);
  return work;
}

// The level is both brightness and reach: at a distance scale of 1, a light of 300 adds nothing
// beyond 300 units.
EntityRecord LightAt(double x, double y, double z, int level, int style = 0) {
  EntityRecord light;
  light.classname = "light";
  light.origin[0] = x;
  light.origin[1] = y;
  light.origin[2] = z;
  light.light = level;
  light.style = style;
  return light;
}

struct Scene {
  EntityTable entities;
  TraceTree tree = tracetest::OpenSpace();
  LightSettings settings;
  std::unique_ptr<BspTables> tables = AllocateBspTables();
  int warnings = 0;

  // Put together afresh for each Add, so a test may change the settings, tree or entities between
  // building the scene and adding a light.
  LightingInputs Inputs() const { return {*tables, entities, tree, settings}; }
  void Add(FaceLightWork& work, const EntityRecord& light) { AddLightToFace(Inputs(), light, work, warnings); }
};

TEST(AddLightToFace, LightStraightInFrontAddsLevelMinusDistance) {
  Scene scene;
  auto work = FloorWork({{0, 0, 0}});
  scene.Add(*work, LightAt(0, 0, 100, 300));
  ASSERT_EQ(work->mapCount, 1);
  EXPECT_EQ(work->mapStyles[0], 0);
  EXPECT_EQ(work->mapLight[0][0], 200);  // (300 - 100) x (0.5 + 0.5 x 1)
  // The arguments after the work are map slot, sample column and sample row. The default
  // rangescale of 0.5 turns the stored 200 into 100.
  EXPECT_EQ(OutputLightByte(*work, 0, 0, 0, scene.settings), 100);
  scene.settings.minimumLight = 120;
  EXPECT_EQ(OutputLightByte(*work, 0, 0, 0, scene.settings), 120);
}

TEST(AddLightToFace, WeighsTheAngleAndScalesTheDistance) {
  Scene scene;
  scene.settings.scaledist = 2;
  auto work = FloorWork({{30, 40, 0}});
  scene.Add(*work, LightAt(0, 0, 120, 300));
  const double length = std::sqrt(30.0 * 30 + 40.0 * 40 + 120.0 * 120);  // 130
  const double cosine = 120 / length;
  // The scaled distance is 260, which leaves 40, and the angle weight is 0.5 + 0.5 x 0.923, giving
  // about 38.46. The comparison is exact, so a change in the order of the arithmetic can break it.
  EXPECT_EQ(work->mapLight[0][0], (300 - length * 2) * (0.5 + 0.5 * cosine));
}

// Lights at the edge of their reach from a face, which is lit or passed over as a whole: each
// point gets exactly its add, down to the last one still in reach, on faces turned every way.
TEST(AddLightToFace, FacesAtTheEdgeOfReachLightEachPointInReach) {
  // Each normal has unit length, which the cosine in the expected value relies on: 0.6 and 0.8, or
  // 0.28 and 0.96, square and sum to 1.
  const double normals[][3] = {{0, 0, 1}, {0, 0, -1}, {0.6, 0, -0.8}, {-0.28, 0.96, 0}};
  // A fixed seed repeats the same trials on each run, so a reported trial number can be
  // reproduced.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> unit(0, 1);
  int lit = 0;
  int passed = 0;
  for (const auto& n : normals) {
    // Two axes in the plane for a 5 x 5 grid of points 16 apart.
    const double helper[3] = {std::fabs(n[2]) < 0.9 ? 0.0 : 1.0, 0, std::fabs(n[2]) < 0.9 ? 1.0 : 0.0};
    // Cross product of the normal and the helper. The helper is the x axis for normals close to z
    // and the z axis otherwise, so the two are never parallel and u is never zero.
    double u[3] = {n[1] * helper[2] - n[2] * helper[1], n[2] * helper[0] - n[0] * helper[2],
                   n[0] * helper[1] - n[1] * helper[0]};
    // For tilted normals the product is shorter than 1: (0.6, 0, -0.8) with the z axis gives (0,
    // -0.6, 0). Without this the grid spacing would not be 16.
    Normalize(u);
    const double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    std::vector<std::array<double, 3>> points;
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 5; ++column)
        points.push_back({column * 16 * u[0] + row * 16 * v[0], column * 16 * u[1] + row * 16 * v[1],
                          column * 16 * u[2] + row * 16 * v[2]});
    for (int trial = 0; trial < 400; ++trial) {
      Scene scene;
      auto work = FloorWork(points);
      // The grid starts at the origin, so the plane passes through it for every normal, and
      // turning the floor into this face takes only a new normal.
      for (int i = 0; i < 3; ++i) work->planeNormal[i] = n[i];
      // A light in front, its level within a unit or two of the distance to the nearest point.
      const double side = 64 * unit(rng) - 16, across = 64 * unit(rng) - 16;
      const double height = 10 + 300 * unit(rng);
      double origin[3];
      for (int i = 0; i < 3; ++i) origin[i] = side * u[i] + across * v[i] + height * n[i];
      double nearest = 1e9;
      for (const auto& p : points) nearest = std::min(nearest, SegmentLength(origin, p.data()));
      // The offset runs from -2 to 1. With the nearest point at 100.7 the level is 98 to 101, so
      // only 101 reaches it, by 0.3.
      const int level = static_cast<int>(nearest) + static_cast<int>(4 * unit(rng)) - 2;
      // Skipped trials count as neither lit nor passed. In those that remain the light reaches the
      // plane, though perhaps none of the points.
      if (level <= height) continue;  // the plane itself out of reach
      const EntityRecord light = LightAt(origin[0], origin[1], origin[2], level);
      scene.Add(*work, light);
      bool anyInReach = false;
      for (std::size_t p = 0; p < points.size(); ++p) {
        const double length = SegmentLength(origin, points[p].data());
        double incoming[3] = {origin[0] - points[p][0], origin[1] - points[p][1], origin[2] - points[p][2]};
        Normalize(incoming);
        const double add = (level - length) * (0.5 + 0.5 * DotProduct(incoming, n));
        const double expected = add < 0 ? 0 : add;
        anyInReach = anyInReach || add >= 0;
        // The map count is left unchecked on purpose of the comparison: an add of 1 or less claims
        // no map, yet its value still stands in slot 0.
        ASSERT_EQ(work->mapLight[0][p], expected) << "trial " << trial << " point " << p;
      }
      ++(anyInReach ? lit : passed);
    }
  }
  // Guards the test itself: if the random levels drifted to one side of the edge, the loop would
  // pass while trying only one outcome.
  EXPECT_GT(lit, 200);
  EXPECT_GT(passed, 100);
}

TEST(AddLightToFace, LightsThatCannotReachThePlaneDoNothing) {
  struct Case {
    const char* name;
    EntityRecord light;
  };
  const Case cases[] = {
      {"behind the face", LightAt(0, 0, -50, 300)},
      {"on the face plane", LightAt(5, 0, 0, 300)},
      {"plane out of reach", LightAt(0, 0, 301, 300)},
  };
  for (const Case& c : cases) {
    Scene scene;
    // The first point is within 300 units in the first two cases, so distance alone can't explain
    // why nothing is added there.
    auto work = FloorWork({{0, 0, 0}, {400, 0, 0}});
    EntityRecord light = c.light;
    light.falloff = Falloff::LocalMinimum;  // not even a floor
    scene.Add(*work, light);
    EXPECT_EQ(work->mapCount, 0) << c.name;
    // No line tests means the light is turned away before visibility is looked at, which also
    // keeps it from leaving floors.
    EXPECT_EQ(work->lineTests, 0u) << c.name;
  }
}

TEST(AddLightToFace, BlockedPointsGetNeitherLightNorFloor) {
  Scene scene;
  scene.tree = tracetest::WallAtX(10);  // solid where x < 10
  auto work = FloorWork({{20, 0, 0}, {0, 0, 0}});
  EntityRecord light = LightAt(30, 0, 50, 300);
  light.falloff = Falloff::LocalMinimum;
  scene.Add(*work, light);
  ASSERT_EQ(work->mapCount, 1);
  // The light is about 51 units away and nearly overhead, so this point gets roughly 247. The
  // second point lies inside the solid part, at x = 0.
  EXPECT_GT(work->mapLight[0][0], 0);
  EXPECT_EQ(work->mapFloor[0][0], 300);
  EXPECT_EQ(work->mapLight[0][1], 0);
  EXPECT_EQ(work->mapFloor[0][1], 0);
}

TEST(AddLightToFace, LightsAddingAtMostOneClaimNoMap) {
  Scene scene;
  auto work = FloorWork({{0, 0, 0}});
  scene.Add(*work, LightAt(0, 0, 299, 300, 5));  // adds exactly 1
  EXPECT_EQ(work->mapCount, 0);
  // The next light with a new style takes the unused slot afresh.
  scene.Add(*work, LightAt(0, 0, 100, 300, 7));
  ASSERT_EQ(work->mapCount, 1);
  EXPECT_EQ(work->mapStyles[0], 7);
  // The first light left 1 in this slot without claiming it. A result of 201 would mean the slot
  // was not cleared for the new style.
  EXPECT_EQ(work->mapLight[0][0], 200);
}

TEST(AddLightToFace, SpotlightConesAreHalfTheAngleAroundTheTarget) {
  // Spotlight 200 above the floor aiming straight down; points at angles from the axis.
  struct Case {
    float angle;
    double degrees;
    bool lit;
  };
  // Angle 0 behaves like 40, with the edge 20 degrees from the axis; 90 puts it at 45. Each pair
  // of points lies one degree either side of the edge.
  const Case cases[] = {{0, 19, true},   {0, 21, false}, {90, 44, true},
                        {90, 46, false}, {40, 19, true}, {40, 21, false}};
  for (const Case& c : cases) {
    Scene scene;
    scene.entities.entities.push_back(LightAt(0, 0, 200, 1000));
    scene.entities.entities[0].angle = c.angle;
    // An index into the entity table, so the light must be entry 0 and its target entry 1.
    scene.entities.entities[0].targetEntity = 1;
    EntityRecord target;
    target.classname = "info_null";
    scene.entities.entities.push_back(target);
    const double x = 200 * std::tan(c.degrees * kPi / 180);
    // The second point is straight below the light and always in the cone. It gets the map claimed
    // even when the first point stays dark, so the count below holds in each case.
    auto work = FloorWork({{x, 0, 0}, {0, 0, 0}});
    scene.Add(*work, scene.entities.entities[0]);
    ASSERT_EQ(work->mapCount, 1);
    EXPECT_EQ(work->mapLight[0][0] > 0, c.lit) << c.angle << " " << c.degrees;
    EXPECT_GT(work->mapLight[0][1], 0);
  }
}

TEST(AddLightToFace, LocalMinimumFloorsNeedOnlyVisibility) {
  // Outside the cone and beyond the light's reach, the point still gets the floor level.
  Scene scene;
  EntityRecord light = LightAt(0, 0, 100, 300);
  light.falloff = Falloff::LocalMinimum;
  light.targetEntity = 1;
  scene.entities.entities.push_back(light);
  EntityRecord target;
  target.origin[0] = -1000;
  target.origin[2] = 100;  // aims sideways, away from every point
  scene.entities.entities.push_back(target);
  auto work = FloorWork({{0, 0, 0}, {2000, 0, 0}});
  scene.Add(*work, scene.entities.entities[0]);
  EXPECT_EQ(work->mapCount, 0);  // nothing added above 1, so no map is claimed
  EXPECT_EQ(work->mapFloor[0][0], 300);
  EXPECT_EQ(work->mapFloor[0][1], 300);
}

TEST(AddLightToFace, AFifthStyleIsRefusedWithAWarning) {
  Scene scene;
  auto work = FloorWork({{0, 0, 0}});
  // Styles 0 to 3 fill the four slots, 4 is refused, and the second 2 finds its own slot again, so
  // it neither warns nor needs a new one.
  for (int style : {0, 1, 2, 3, 4, 2}) scene.Add(*work, LightAt(0, 0, 100, 300, style));
  EXPECT_EQ(scene.warnings, 1);
  ASSERT_EQ(work->mapCount, 4);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(work->mapStyles[slot], slot);
  EXPECT_EQ(work->mapLight[2][0], 400);  // style 2 twice
}

TEST(ApplyMinimumLight, AddsAStyleZeroMapOrRaisesIt) {
  auto unlit = FloorWork({{0, 0, 0}, {1, 0, 0}});
  // The minimum is a level the style 0 map is raised to, not an amount added to it.
  ApplyMinimumLight(20, *unlit);
  ASSERT_EQ(unlit->mapCount, 1);
  EXPECT_EQ(unlit->mapStyles[0], 0);
  EXPECT_EQ(unlit->mapLight[0][1], 20);

  Scene scene;
  auto switchable = FloorWork({{0, 0, 0}});
  scene.Add(*switchable, LightAt(0, 0, 100, 300, 32));
  ApplyMinimumLight(20, *switchable);
  ASSERT_EQ(switchable->mapCount, 2);
  EXPECT_EQ(switchable->mapStyles[0], 32);
  EXPECT_EQ(switchable->mapStyles[1], 0);
  EXPECT_EQ(switchable->mapLight[0][0], 200);  // the switchable map is not raised

  auto dim = FloorWork({{0, 0, 0}, {280, 0, 0}});
  // The far point is about 297.3 units away and gets only about 1.8, so the minimum lifts it to
  // 20, while the near point keeps its 200.
  scene.Add(*dim, LightAt(0, 0, 100, 300));
  ApplyMinimumLight(20, *dim);
  ASSERT_EQ(dim->mapCount, 1);
  EXPECT_EQ(dim->mapLight[0][0], 200);
  EXPECT_EQ(dim->mapLight[0][1], 20);

  auto full = FloorWork({{0, 0, 0}});
  // Four styles other than 0 leave no slot for a style 0 map, so the minimum has nowhere to go and
  // the maps stay as they are.
  for (int style : {1, 2, 3, 4}) scene.Add(*full, LightAt(0, 0, 100, 300, style));
  ApplyMinimumLight(20, *full);
  EXPECT_EQ(full->mapCount, 4);

  auto none = FloorWork({{0, 0, 0}});
  ApplyMinimumLight(0, *none);
  EXPECT_EQ(none->mapCount, 0);
}

TEST(ApplyMinimumLight, FloorsLeftByALightThatClaimedNoMapTakeEffect) {
  Scene scene;
  auto work = FloorWork({{0, 0, 0}});
  EntityRecord light = LightAt(0, 0, 299, 300);
  light.falloff = Falloff::LocalMinimum;
  scene.Add(*work, light);
  ASSERT_EQ(work->mapCount, 0);
  // Claims slot 0, where the light left its floor of 300, and keeps that floor.
  ApplyMinimumLight(20, *work);
  ASSERT_EQ(work->mapCount, 1);
  // V = 20 x 0.5 = 10, at least 6, so the byte is the floor, 300, capped at 255.
  EXPECT_EQ(OutputLightByte(*work, 0, 0, 0, scene.settings), 255);
}

TEST(OutputLightByte, FloorsAndPlainValues) {
  struct Case {
    double value;  // before rangescale (0.5)
    int32_t floor;
    int32_t minimumLight;
    int byte;
  };
  // V is the value x 0.5. With a floor of 200, V = 0.5 gives 0, 2.5 and 3.95 give a quarter, 4 and
  // 5 give half, and 6 gives all of it. The minimum then applies, and 255 is the cap.
  const Case cases[] = {
      {1, 200, 0, 0},    {1, 200, 30, 30},  {5, 200, 0, 50},   {7.9, 200, 0, 50},   {8, 200, 0, 100},
      {10, 200, 0, 100}, {12, 200, 0, 200}, {14, 300, 0, 255}, {14, 200, 220, 220}, {200, 0, 0, 100},
      {201, 0, 0, 100},  {600, 0, 0, 255},  {20, 0, 50, 50},   {1.9, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto work = FloorWork({{0, 0, 0}});
    // Written straight into slot 0 with no map claimed, since the byte is worked out from the
    // slot's values and not from the map count.
    work->mapLight[0][0] = c.value;
    work->mapFloor[0][0] = c.floor;
    LightSettings settings;
    settings.minimumLight = c.minimumLight;
    EXPECT_EQ(OutputLightByte(*work, 0, 0, 0, settings), c.byte) << c.value << " " << c.floor << " " << c.minimumLight;
  }
}

TEST(OutputLightByte, ExtraSamplingAveragesFourPoints) {
  // A 2 x 1 light map: the point grid is 4 x 2; sample (1, 0) averages columns 2 and 3.
  auto work = FloorWork(std::vector<std::array<double, 3>>(8));
  // A grid size of 1 means two samples across, one at each end; extra sampling doubles that to
  // four point columns.
  work->gridSize[0] = 1;
  // Stored row by row, four to a row, so sample (1, 0) takes indices 2, 3, 6 and 7: (10 + 20 + 30
  // + 40) / 4 = 25.
  const double values[8] = {0, 0, 10, 20, 0, 0, 30, 40};
  const int32_t floors[8] = {0, 0, 100, 100, 0, 0, 100, 0};
  for (int i = 0; i < 8; ++i) {
    work->mapLight[0][i] = values[i];
    work->mapLight[1][i] = values[i];
  }
  // Only slot 1 gets floors, so slot 0 shows the plain average of the same values.
  for (int i = 0; i < 8; ++i) work->mapFloor[1][i] = floors[i];
  LightSettings settings;
  settings.extraSampling = true;
  EXPECT_EQ(OutputLightByte(*work, 0, 1, 0, settings), 12);  // 25 x 0.5, truncated
  EXPECT_EQ(OutputLightByte(*work, 0, 0, 0, settings), 0);
  // Floors 300 x 0.25 = 75; V = 12.5, so the byte is the floor itself.
  EXPECT_EQ(OutputLightByte(*work, 1, 1, 0, settings), 75);
}

TEST(OutputLightByte, NegativeLightStops) {
  auto work = FloorWork({{0, 0, 0}});
  work->mapLight[0][0] = 10;
  LightSettings settings;
  settings.rangescale = -1;
  // Must be alive during the call below, so that the fatal error arrives as an exception the test
  // can catch.
  ScopedFatalErrorThrows throws;
  EXPECT_THROW(OutputLightByte(*work, 0, 0, 0, settings), FatalErrorException);
}

}  // namespace
}  // namespace lumora
