// Face lightmap geometry: face plane, texture vectors, extents and sample point placement.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lumora/bsp_file.h"
#include "lumora/face_geometry.h"
#include "lumora/trace_tree.h"
#include "tests/lumora/trace_test_trees.h"

namespace lumora {
namespace {

using tracetest::OpenSpace;
using tracetest::WallAtX;

struct Corner {
  float x, y, z;
};

// Tables holding one face: a polygon through the corners on plane 0, with texinfo 0.
std::unique_ptr<BspTables> OneFace(const BspPlane& plane, int16_t side, const float axisS[4], const float axisT[4],
                                   const std::vector<Corner>& corners) {
  auto tables = AllocateBspTables();
  const size_t n = corners.size();
  tables->planes = {plane};
  tables->planeCount = 1;
  tables->texinfo.resize(1);
  BspTexInfo& tex = tables->texinfo[0];
  for (int i = 0; i < 4; ++i) {
    tex.axisS[i] = axisS[i];
    tex.axisT[i] = axisT[i];
  }
  tables->texinfoCount = 1;
  tables->vertexes.resize(n);
  tables->edges.resize(n + 1);
  tables->surfedges.resize(n);
  for (size_t i = 0; i < n; ++i) {
    tables->vertexes[i] = {{corners[i].x, corners[i].y, corners[i].z}};
    // Edge i + 1 runs from corner i to corner i + 1; odd faces walk it backwards to check
    // that the second vertex of a negated edge is taken.
    const uint16_t from = static_cast<uint16_t>(i);
    const uint16_t to = static_cast<uint16_t>((i + 1) % n);
    const int32_t edge = static_cast<int32_t>(i) + 1;
    if (i % 2 == 0) {
      tables->edges[i + 1] = {{from, to}};
      tables->surfedges[i] = edge;
    } else {
      tables->edges[i + 1] = {{to, from}};
      tables->surfedges[i] = -edge;
    }
  }
  tables->vertexCount = static_cast<int32_t>(n);
  tables->edgeCount = static_cast<int32_t>(n) + 1;
  tables->surfedgeCount = static_cast<int32_t>(n);
  tables->faces.resize(1);
  BspFace& face = tables->faces[0];
  face.planeIndex = 0;
  face.side = side;
  face.firstEdge = 0;
  face.edgeCount = static_cast<int16_t>(n);
  face.texInfoIndex = 0;
  tables->faceCount = 1;
  return tables;
}

constexpr float kAxisX[4] = {1, 0, 0, 0};
constexpr float kAxisY[4] = {0, 1, 0, 0};
constexpr float kAxisMinusZ[4] = {0, 0, -1, 0};
constexpr float kNoAxis[4] = {0, 0, 0, 0};

// A wall on y = 0 facing -y (plane normal +y, face side 1), s = x and t = -z.
std::unique_ptr<BspTables> Wall(float s0, float s1, float t0, float t1, const float* axisS = kAxisX) {
  return OneFace({{0, 1, 0}, 0, 1}, 1, axisS, kAxisMinusZ, {{s0, 0, -t0}, {s1, 0, -t0}, {s1, 0, -t1}, {s0, 0, -t1}});
}

// A floor on z = 0 facing up, s = x and t = y.
std::unique_ptr<BspTables> Floor(float size) {
  return OneFace({{0, 0, 1}, 0, 2}, 0, kAxisX, kAxisY, {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}});
}

std::unique_ptr<FaceLightWork> Measured(const BspTables& tables) {
  auto work = std::make_unique<FaceLightWork>();
  StartFaceLightWork(tables, 0, *work);
  SetFacePlane(tables, *work);
  SetupFaceVectors(tables, *work);
  MeasureFaceExtents(tables, *work);
  return work;
}

void ExpectVector(const double* actual, double x, double y, double z, const char* what) {
  EXPECT_EQ(actual[0], x) << what;
  EXPECT_EQ(actual[1], y) << what;
  EXPECT_EQ(actual[2], z) << what;
}

std::string FailureOf(const BspTables& tables) {
  ScopedFatalErrorThrows throws;
  try {
    Measured(tables);
  } catch (const FatalErrorException& error) {
    return error.what();
  }
  return "";
}

TEST(FaceGeometry, WallFaceGetsStepsEqualToItsAxesAndAnOriginOneUnitInFront) {
  const auto tables = Wall(0, 64, 0, 64);
  const auto work = Measured(*tables);
  ExpectVector(work->planeNormal, 0, -1, 0, "normal");
  ExpectVector(work->sampleSteps[0], 1, 0, 0, "s step");
  ExpectVector(work->sampleSteps[1], 0, 0, -1, "t step");
  ExpectVector(work->gridOrigin, 0, -1, 0, "origin");
}

TEST(FaceGeometry, StepsStayInTheFacePlaneForSlantedTextureAxes) {
  // Texture axes at an angle to the wall and scaled by 2: every step keeps its distance to
  // the plane, and one unit of s still moves s by one (to within the single precision in
  // which the ratio of the two normals is kept).
  const float axisS[4] = {2, 1, 0, 8};
  const float axisT[4] = {0, 0.5f, -2, 4};
  const auto tables = OneFace({{0, 1, 0}, 0, 1}, 1, axisS, axisT, {{0, 0, 0}, {32, 0, 0}, {32, 0, -32}});
  const auto work = Measured(*tables);
  for (int axis = 0; axis < 2; ++axis) {
    EXPECT_NEAR(work->sampleSteps[axis][1], 0, 1e-7) << axis;
    const float* texAxis = axis == 0 ? axisS : axisT;
    const double moved = work->sampleSteps[axis][0] * texAxis[0] + work->sampleSteps[axis][1] * texAxis[1] +
                         work->sampleSteps[axis][2] * texAxis[2];
    EXPECT_NEAR(moved, 1, 1e-12) << axis;
  }
  EXPECT_NEAR(work->gridOrigin[1], -1, 1e-7);
}

TEST(FaceGeometry, ExtentsGiveTheGrid) {
  struct Case {
    float s0, s1;
    int gridMin, gridSize;
  };
  const Case cases[] = {{0, 256, 0, 16}, {-8, 8, -1, 2}, {16, 32, 1, 1}, {-40, -17, -3, 2}};
  for (const Case& c : cases) {
    const auto work = Measured(*Wall(c.s0, c.s1, 0, 64));
    EXPECT_EQ(work->gridMin[0], c.gridMin) << c.s0 << ".." << c.s1;
    EXPECT_EQ(work->gridSize[0], c.gridSize) << c.s0 << ".." << c.s1;
    EXPECT_EQ(work->gridMin[1], 0);
    EXPECT_EQ(work->gridSize[1], 4);
    EXPECT_EQ(work->coordMin[0], c.s0);
    EXPECT_EQ(work->coordMax[0], c.s1);
  }
}

TEST(FaceGeometry, RefusesFacesItCannotMap) {
  EXPECT_EQ(FailureOf(*Wall(0, 288, 0, 64)), "Bad surface extents");
  EXPECT_EQ(FailureOf(*Wall(0, 64, 0, 300)), "Bad surface extents");
  EXPECT_EQ(FailureOf(*Wall(0, 64, 0, 64, kNoAxis)), "Texture axis perpendicular to face");

  // A face without edges keeps the start values, and its extent comes out negative.
  auto noEdges = Wall(0, 64, 0, 64);
  noEdges->faces[0].edgeCount = 0;
  EXPECT_EQ(FailureOf(*noEdges), "Bad surface extents");

  auto missingEdge = Wall(0, 64, 0, 64);
  missingEdge->surfedges[2] = 77;
  EXPECT_EQ(FailureOf(*missingEdge), "Face 0 refers to edge 77, which does not exist");
}

TEST(PlaceSamplePoints, PointsThatSeeTheMiddleLieOnTheGrid) {
  const auto tables = Floor(64);
  auto work = Measured(*tables);
  PlaceSamplePoints(OpenSpace(), false, *work);
  ASSERT_EQ(work->pointCount, 25);
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 5; ++column) {
      ExpectVector(work->points[row * 5 + column], 16.0 * column, 16.0 * row, 1, "grid point");
    }
  }
  EXPECT_EQ(work->lineTests, 25u);
}

TEST(PlaceSamplePoints, ExtraSamplingDoublesTheGridAtHalfSteps) {
  const auto tables = Wall(0, 256, 0, 256);
  auto work = Measured(*tables);
  PlaceSamplePoints(OpenSpace(), true, *work);
  ASSERT_EQ(work->pointCount, 34 * 34);
  // Texture coordinates (-8, -8) are x = -8 and z = 8, one unit in front at y = -1.
  ExpectVector(work->points[0], -8, -1, 8, "first point");
  ExpectVector(work->points[1], 0, -1, 8, "second point");
  ExpectVector(work->points[34], -8, -1, 0, "second row");
}

TEST(PlaceSamplePoints, HiddenPointsArePulledTowardTheMiddle) {
  const auto tables = Floor(64);  // middle at s = t = 32, world (32, 32, 1)

  // Solid where x < 8: the corner point fails its first two tries (t moves first, then s)
  // and is placed at (8, 8), which lies on the wall's plane and so sees the middle.
  auto work = Measured(*tables);
  PlaceSamplePoints(WallAtX(8), false, *work);
  ExpectVector(work->points[0], 8, 8, 1, "corner");
  ExpectVector(work->points[1], 16, 0, 1, "visible neighbour");
  EXPECT_EQ(work->lineTests, 25u + 2u + 2u * 4u);  // rows 1 to 4 need two extra tries too

  // Solid where x < 30: the corner fails all six tries and keeps its last try, (16, 24),
  // moved 8 units toward the middle.
  work = Measured(*tables);
  PlaceSamplePoints(WallAtX(30), false, *work);
  const double length = std::sqrt(16.0 * 16.0 + 8.0 * 8.0);
  ExpectVector(work->points[0], 16 + 8 * (16 / length), 24 + 8 * (8 / length), 1, "corner");
}

}  // namespace
}  // namespace lumora
