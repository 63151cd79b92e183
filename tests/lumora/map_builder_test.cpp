// The test map builder makes maps that the loader accepts and whose tree and faces match
// the boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/lumora/support/map_builder.h"

namespace lumora::testmaps {
namespace {

// Walks the node tree to the leaf holding the point (points on a plane go to the front).
int32_t ContentsAt(const BspTables& t, float x, float y, float z) {
  const float p[3] = {x, y, z};
  // Node 0 is the root of the tree.
  int node = 0;
  for (;;) {
    const BspNode& n = t.nodes[node];
    const BspPlane& plane = t.planes[n.planeIndex];
    const float d = plane.normal[0] * p[0] + plane.normal[1] * p[1] + plane.normal[2] * p[2] - plane.distance;
    // Child 0 is the front side. A distance of exactly 0 goes there, which settles points that lie
    // on a plane.
    const int child = n.child[d >= 0 ? 0 : 1];
    // Negative children name leaves, shifted by one so that leaf 0 can be told from node 0: -1 is
    // leaf 0, -2 is leaf 1.
    if (child < 0) return t.leafs[-child - 1].contents;
    node = child;
  }
}

// The default room, 512 x 512 x 256, with a solid pillar of 100 x 100 from floor to ceiling. The
// area sums and face lookups below depend on these numbers.
MapSpec RoomWithPillar() {
  MapSpec spec;
  spec.boxes = {{{200, 200, 0}, {300, 300, 256}}};
  spec.entities = {Worldspawn(), Light(100, 100, 128)};
  return spec;
}

TEST(MapBuilder, TreeSeparatesOpenAndSolidSpace) {
  auto t = BuildMapTables(RoomWithPillar());
  EXPECT_EQ(t->leafs[0].contents, CONTENTS_SOLID);
  EXPECT_EQ(ContentsAt(*t, 100, 100, 100), CONTENTS_EMPTY);
  EXPECT_EQ(ContentsAt(*t, 250, 250, 100), CONTENTS_SOLID);
  // Space outside the room counts as solid, beside it as well as above it.
  EXPECT_EQ(ContentsAt(*t, -10, 100, 100), CONTENTS_SOLID);
  EXPECT_EQ(ContentsAt(*t, 100, 100, 300), CONTENTS_SOLID);
  for (int i = 0; i < t->planeCount; ++i) EXPECT_GE(t->planes[i].axisType, 0);
}

TEST(MapBuilder, FacesCoverTheBoundariesInPiecesOfAtMost240Units) {
  auto t = BuildMapTables(RoomWithPillar());
  // Floor 512 x 512 less the pillar's foot; walls 512 x 256; pillar sides 100 x 256.
  double area = 0;
  for (int f = 0; f < t->faceCount; ++f) {
    const BspFace& face = t->faces[f];
    ASSERT_EQ(face.edgeCount, 4);
    // Starts inside out, so the first vertex sets both ends on each axis.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (int e = 0; e < 4; ++e) {
      const int32_t se = t->surfedges[face.firstEdge + e];
      // The sign gives the direction in which the edge is walked, and 0 has no sign, so edge 0
      // can't be used by a face.
      ASSERT_NE(se, 0);
      // A positive entry starts at the edge's first vertex; a negative one walks the edge
      // backwards and starts at its second.
      const int v = se > 0 ? t->edges[se].vertex[0] : t->edges[-se].vertex[1];
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], t->vertexes[v].position[a]);
        hi[a] = std::max(hi[a], t->vertexes[v].position[a]);
      }
    }
    double faceArea = 1;
    for (int a = 0; a < 3; ++a) {
      EXPECT_LE(hi[a] - lo[a], 240.0f);
      // A face is flat along one axis, and its zero extent there would wipe out the product.
      if (hi[a] > lo[a]) faceArea *= hi[a] - lo[a];
    }
    area += faceArea;
    EXPECT_EQ(face.lightOffset, -1);
  }
  // Floor and ceiling give 504,288, the walls 524,288 and the pillar 102,400. A missing or doubled
  // piece would throw off the total of 1,130,976.
  const double expected = 2 * (512.0 * 512 - 100 * 100) + 4 * 512.0 * 256 + 4 * 100.0 * 256;
  EXPECT_DOUBLE_EQ(area, expected);
  EXPECT_EQ(t->modelCount, 1);
  EXPECT_EQ(t->models[0].faceCount, t->faceCount);
}

TEST(MapBuilder, EveryFaceIsListedByTheOpenLeavesItBounds) {
  auto t = BuildMapTables(RoomWithPillar());
  std::vector<int> listed(static_cast<size_t>(t->faceCount), 0);
  EXPECT_EQ(t->leafs[0].markSurfaceCount, 0);
  // Starts at 1 because leaf 0 is the solid leaf, which lists no faces.
  for (int l = 1; l < t->leafCount; ++l) {
    const BspLeaf& leaf = t->leafs[l];
    EXPECT_GT(leaf.markSurfaceCount, 0) << "leaf " << l;
    for (int m = 0; m < leaf.markSurfaceCount; ++m) {
      const int f = t->marksurfaces[leaf.firstMarkSurface + m];
      ASSERT_LT(f, t->faceCount);
      // Counts instead of marking, as a face may border more than one leaf; the last loop asks
      // only for at least one listing.
      ++listed[static_cast<size_t>(f)];
      // The face touches the leaf's box.
      float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
      for (int e = 0; e < t->faces[f].edgeCount; ++e) {
        const int32_t se = t->surfedges[t->faces[f].firstEdge + e];
        const BspVertex& v = t->vertexes[se > 0 ? t->edges[se].vertex[0] : t->edges[-se].vertex[1]];
        for (int a = 0; a < 3; ++a) {
          lo[a] = std::min(lo[a], v.position[a]);
          hi[a] = std::max(hi[a], v.position[a]);
        }
      }
      for (int a = 0; a < 3; ++a) {
        // Equality is allowed because a face lies on the border of the leaf it bounds, so the two
        // boxes may share no more than a plane.
        EXPECT_LE(lo[a], leaf.boundsMax[a]) << "face " << f << " leaf " << l;
        EXPECT_GE(hi[a], leaf.boundsMin[a]) << "face " << f << " leaf " << l;
      }
    }
  }
  for (int f = 0; f < t->faceCount; ++f) EXPECT_GE(listed[static_cast<size_t>(f)], 1) << f;
}

TEST(MapBuilder, FacesPointIntoTheOpenSpace) {
  auto t = BuildMapTables(RoomWithPillar());
  EXPECT_GE(FindFace(*t, {100, 100, 0}, {0, 0, 1}), 0);     // floor looks up
  EXPECT_GE(FindFace(*t, {100, 100, 256}, {0, 0, -1}), 0);  // ceiling looks down
  EXPECT_GE(FindFace(*t, {200, 250, 100}, {-1, 0, 0}), 0);  // pillar side toward -x
  // The same spot looked at from inside the pillar: solid space gets no face, and the lookup
  // returns -1.
  EXPECT_EQ(FindFace(*t, {200, 250, 100}, {1, 0, 0}), -1);
  EXPECT_EQ(FindFace(*t, {250, 250, 0}, {0, 0, 1}), -1);  // no floor under the pillar
}

TEST(MapBuilder, BoxFlagsReachTheirFacesTexinfo) {
  MapSpec spec = RoomWithPillar();
  spec.boxes[0].textureFlags = TEX_SPECIAL;
  auto t = BuildMapTables(spec);
  const int pillar = FindFace(*t, {200, 250, 100}, {-1, 0, 0});
  const int floor = FindFace(*t, {100, 100, 0}, {0, 0, 1});
  ASSERT_GE(pillar, 0);
  ASSERT_GE(floor, 0);
  EXPECT_EQ(t->texinfo[t->faces[pillar].texInfoIndex].flags, TEX_SPECIAL);
  // The room's own surfaces keep flags of 0, so a box's flags don't spill over to faces it didn't
  // make.
  EXPECT_EQ(t->texinfo[t->faces[floor].texInfoIndex].flags, 0);
}

TEST(MapBuilder, NonSolidBoxesMakeOpenLeavesWithoutFaces) {
  MapSpec spec;
  // Fills the lower 64 units of the whole room with contents -3, leaving open space above.
  spec.boxes = {{{0, 0, 0}, {512, 512, 64}, -3}};
  auto t = BuildMapTables(spec);
  EXPECT_EQ(ContentsAt(*t, 100, 100, 32), -3);
  EXPECT_EQ(ContentsAt(*t, 100, 100, 128), CONTENTS_EMPTY);
  // A face needs solid on one side, so the level where the two kinds of open space meet has none.
  EXPECT_EQ(FindFace(*t, {100, 100, 64}, {0, 0, 1}), -1);
}

TEST(MapBuilder, EntityTextAndTexturesDirectory) {
  auto t = BuildMapTables(RoomWithPillar());
  // Read up to the first zero byte, so the text must end in one; the size checked below counts it.
  const std::string text(reinterpret_cast<const char*>(t->entdata.data()));
  EXPECT_EQ(text,
            "{\n\"classname\" \"worldspawn\"\n}\n"
            "{\n\"classname\" \"light\"\n\"origin\" \"100 100 128\"\n\"light\" \"300\"\n}\n");
  EXPECT_EQ(t->entdatasize, static_cast<int>(text.size()) + 1);
  int32_t directory[3];
  std::memcpy(directory, t->texdata.data(), sizeof directory);
  // The directory is a count followed by one offset per texture. Two textures take 4 + 2 x 4 = 12
  // bytes, so the first begins right behind it, and the second must start inside the data.
  EXPECT_EQ(directory[0], 2);
  EXPECT_EQ(directory[1], 12);
  EXPECT_LT(directory[2], t->texdatasize);
}

}  // namespace
}  // namespace lumora::testmaps
