// Line-of-sight tracing: the trace tree built from a map's nodes, and the segment walk.
#include "lumora/trace_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lumora/bsp_file.h"
#include "tests/lumora/trace_test_trees.h"

namespace lumora {
namespace {

using tracetest::Axial;
using tracetest::TreeOf;

constexpr int32_t kEmpty = CONTENTS_EMPTY;
constexpr int32_t kSolid = CONTENTS_SOLID;
constexpr int32_t kWater = -3;

struct Segment {
  const char* name;
  double start[3];
  double end[3];
  bool clear;
};

// Solid between x = 0 and x = 5 (root x = 0: back empty; front: x = 5, front empty, back solid).
TEST(LineIsClear, SolidSlabBetweenEmptySpace) {
  const TraceTree tree = TreeOf({Axial(0, 0, 1, kEmpty), Axial(0, 5, kEmpty, kSolid)});
  const Segment cases[] = {
      {"both ends in one empty leaf", {-3, 0, 0}, {-1, 7, 2}, true},
      {"both ends beyond the slab", {6, 0, 0}, {9, -4, 1}, true},
      {"ends inside the slab", {-1, 0, 0}, {2, 0, 0}, false},
      {"starts inside the slab", {3, 0, 0}, {8, 0, 0}, false},
      {"passes through the slab", {-1, 0, 0}, {6, 0, 0}, false},
      {"passes through it the other way", {6, 1, 1}, {-1, 1, 1}, false},
  };
  for (const Segment& segment : cases) {
    EXPECT_EQ(tree.LineIsClear(segment.start, segment.end), segment.clear) << segment.name;
  }
}

TEST(LineIsClear, SegmentsOnAPlaneFollowTheFrontSide) {
  // Front of x = 0 empty, back solid: within 0.1 of the plane only the front counts.
  const TraceTree tree = TreeOf({Axial(0, 0, kEmpty, kSolid)});
  const Segment cases[] = {
      {"in the plane", {0, 0, 0}, {0, 5, 0}, true},
      {"just behind the plane", {-0.05, 0, 0}, {-0.09, 5, 0}, true},
      {"one end further behind", {-0.05, 0, 0}, {-0.2, 5, 0}, false},
      {"fully behind", {-0.2, 0, 0}, {-0.3, 5, 0}, false},
  };
  for (const Segment& segment : cases) {
    EXPECT_EQ(tree.LineIsClear(segment.start, segment.end), segment.clear) << segment.name;
  }
}

TEST(LineIsClear, OnlySolidLeavesBlock) {
  for (int32_t contents : {kEmpty, kWater, -4, -5, -6}) {
    const TraceTree tree = TreeOf({Axial(2, 0, kEmpty, contents)});
    const double above[3] = {0, 0, 10};
    const double below[3] = {0, 0, -10};
    EXPECT_TRUE(tree.LineIsClear(above, below)) << contents;
  }
}

TEST(LineIsClear, GeneralPlanesUseTheirNormal) {
  // The plane x + y = 0 (normal of length 1), solid behind it.
  TraceNode node = Axial(0, 0, kEmpty, kSolid);
  node.axisType = 3;
  node.normal[0] = node.normal[1] = 0.70710678118654752;
  const TraceTree tree = TreeOf({node});
  const double a[3] = {1, 1, 0};
  const double b[3] = {2, -1.5, 0};  // still in front: x + y = 0.5
  const double c[3] = {1, -2, 0};    // behind
  EXPECT_TRUE(tree.LineIsClear(a, b));
  EXPECT_FALSE(tree.LineIsClear(a, c));
}

// A chain of 200 planes x = 0 .. 199; a segment from far in front to behind all of them splits
// at every plane, so its stack holds one entry per plane.
TEST(LineIsClear, DeepTreesGetAStackAsDeepAsTheTree) {
  std::vector<TraceNode> chain;
  const int depth = 200;
  for (int i = 0; i < depth; ++i) {
    const int32_t front = i + 1 < depth ? i + 1 : kEmpty;
    chain.push_back(Axial(0, static_cast<float>(i), front, i == 0 ? kSolid : kEmpty));
  }
  const TraceTree tree = TreeOf(std::move(chain));
  EXPECT_EQ(tree.Depth(), depth);
  const double far[3] = {1000, 0, 0};
  const double behindAll[3] = {-1, 0, 0};
  const double justInFront[3] = {0.5, 0, 0};
  EXPECT_FALSE(tree.LineIsClear(far, behindAll));
  EXPECT_TRUE(tree.LineIsClear(far, justInFront));
  EXPECT_TRUE(tree.LineIsClear(justInFront, far));
  // Side by side, lanes splitting at every plane.
  const double ends[][3] = {{-1, 0, 0}, {0.5, 0, 0}, {-1, 1, 0}, {150.5, 0, 0}, {-3, 0, 0}};
  const int32_t which[] = {0, 1, 2, 3, 4};
  for (TraceTree::Lanes lanes : {TraceTree::Lanes::Widest, TraceTree::Lanes::Four}) {
    bool clear[5];
    tree.LinesAreClearFrom(far, ends, which, 5, 0, clear, lanes);
    EXPECT_FALSE(clear[0]);
    EXPECT_TRUE(clear[1]);
    EXPECT_FALSE(clear[2]);
    EXPECT_TRUE(clear[3]);
    EXPECT_FALSE(clear[4]);
  }
}

// The walks of one light to the points of a face share their start; from there every segment
// must get the answer of a whole walk, on or near planes too.
TEST(LineIsClear, SharedStartGivesTheWholeWalksAnswer) {
  const TraceTree tree = TreeOf({Axial(0, 0, 1, kEmpty), Axial(1, 0, 2, kSolid), Axial(2, 8, kEmpty, 3),
                                 Axial(0, 16, 4, kSolid), Axial(1, 16, kSolid, kEmpty)});
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> where(-4, 24);
  std::uniform_real_distribution<double> spread(0, 3);
  std::uniform_int_distribution<int> snap(0, 3);
  int sharedBelowRoot = 0;
  for (int group = 0; group < 2000; ++group) {
    double start[3], centre[3];
    for (int i = 0; i < 3; ++i) {
      start[i] = where(rng);
      centre[i] = snap(rng) == 0 ? std::round(where(rng) / 8) * 8 : where(rng);  // often on a plane
    }
    std::vector<std::array<double, 3>> ends(12);
    float low[3], high[3];
    for (int i = 0; i < 3; ++i) low[i] = high[i] = static_cast<float>(centre[i]);
    const double size = spread(rng);
    for (auto& end : ends) {
      for (int i = 0; i < 3; ++i) {
        end[static_cast<size_t>(i)] = centre[i] + size * (spread(rng) / 3 - 0.5);
        low[i] = std::min(low[i], static_cast<float>(end[static_cast<size_t>(i)]));
        high[i] = std::max(high[i], static_cast<float>(end[static_cast<size_t>(i)]));
      }
    }
    const int32_t from = tree.SharedStart(start, low, high);
    if (from != 0) ++sharedBelowRoot;
    for (const auto& end : ends)
      ASSERT_EQ(tree.LineIsClearFrom(start, end.data(), from), tree.LineIsClear(start, end.data()))
          << "group " << group;
  }
  EXPECT_GT(sharedBelowRoot, 100);
}

// The line tests of a light on a face, walked side by side in lanes: each segment gets the
// answer of its own whole walk, in groups of any size (partly filled vectors), on or next to
// planes, axial and general, with either vector width.
TEST(LineIsClear, SideBySideWalksGiveEachSegmentsOwnAnswer) {
  TraceNode slanted = Axial(0, 6, 3, kSolid);
  slanted.axisType = 4;
  slanted.normal[0] = 0.6;
  slanted.normal[1] = 0.8;
  const TraceTree tree = TreeOf({Axial(0, 0, 1, kEmpty), Axial(1, 0, 2, kSolid), slanted, Axial(2, 8, kEmpty, 4),
                                 Axial(0, 16, 5, kSolid), Axial(1, 16, kSolid, kEmpty)});
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> where(-4, 24);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> counts(1, 27);
  std::uniform_int_distribution<int> snap(0, 3);
  int blocked = 0;
  int clear = 0;
  for (int group = 0; group < 3000; ++group) {
    double start[3], centre[3];
    for (int i = 0; i < 3; ++i) {
      start[i] = snap(rng) == 0 ? std::round(where(rng) / 8) * 8 : where(rng);
      centre[i] = snap(rng) == 0 ? std::round(where(rng) / 8) * 8 : where(rng);
    }
    const int count = counts(rng);
    const double size = 6 * unit(rng);
    double points[30][3];
    int32_t which[27];
    for (int k = 0; k < count; ++k) {
      which[k] = k + 3;  // not every point is tested
      for (int i = 0; i < 3; ++i) {
        // Some ends a hair from a plane.
        const double offset = snap(rng) == 0 ? 0.1 * (unit(rng) - 0.5) : size * (unit(rng) - 0.5);
        points[which[k]][i] = centre[i] + offset;
      }
    }
    float low[3], high[3];
    for (int i = 0; i < 3; ++i) {
      low[i] = high[i] = static_cast<float>(points[which[0]][i]);
      for (int k = 1; k < count; ++k) {
        low[i] = std::min(low[i], static_cast<float>(points[which[k]][i]));
        high[i] = std::max(high[i], static_cast<float>(points[which[k]][i]));
      }
    }
    const int32_t from = tree.SharedStart(start, low, high);
    for (TraceTree::Lanes lanes : {TraceTree::Lanes::Widest, TraceTree::Lanes::Four}) {
      bool answers[27];
      tree.LinesAreClearFrom(start, points, which, count, from, answers, lanes);
      for (int k = 0; k < count; ++k) {
        const bool whole = tree.LineIsClear(start, points[which[k]]);
        ASSERT_EQ(answers[k], whole) << "group " << group << " segment " << k;
        ++(whole ? clear : blocked);
      }
    }
  }
  EXPECT_GT(blocked, 10000);
  EXPECT_GT(clear, 10000);
}

TEST(RayLength, DistanceOrMinusOneWhenBlocked) {
  const TraceTree tree = TreeOf({Axial(0, 0, 1, kEmpty), Axial(0, 5, kEmpty, kSolid)});
  const double origin[3] = {-10, 0, 0};
  const double other[3] = {-7, 4, 0};
  const double through[3] = {10, 0, 0};
  EXPECT_EQ(tree.RayLength(origin, origin), 1);
  EXPECT_EQ(tree.RayLength(origin, other), 5);
  EXPECT_EQ(tree.RayLength(origin, through), -1);
}

// Tables with planes x = 0 (0), y = 0 (1) and the given nodes and leaf contents.
std::unique_ptr<BspTables> TablesWith(const std::vector<BspNode>& nodes, const std::vector<int32_t>& leafContents) {
  auto tables = AllocateBspTables();
  tables->planes = {{{1, 0, 0}, 0, 0}, {{0, 1, 0}, 4, 1}};
  tables->planeCount = 2;
  tables->nodes = nodes;
  tables->nodeCount = static_cast<int32_t>(nodes.size());
  tables->leafs.resize(leafContents.size());
  for (std::size_t i = 0; i < leafContents.size(); ++i) {
    tables->leafs[i].contents = leafContents[i];
  }
  tables->leafCount = static_cast<int32_t>(leafContents.size());
  return tables;
}

BspNode Node(int32_t plane, int16_t front, int16_t back) {
  BspNode node{};
  node.planeIndex = plane;
  node.child[0] = front;
  node.child[1] = back;
  return node;
}

TEST(BuildTraceTree, NumbersNodesDepthFirstFrontFirstAndFoldsInLeaves) {
  // Node 0's front is node 2, its back node 1; node 3 belongs to another model. Leaf 0 is
  // solid, leaf 1 empty, leaf 2 has the code 0, which blocks nothing.
  const auto tables =
      TablesWith({Node(0, 2, 1), Node(1, -1, -2), Node(1, -2, -3), Node(0, -1, -1)}, {kSolid, kEmpty, 0});
  TraceTree tree;
  tree.Build(*tables);
  ASSERT_EQ(tree.NodeCount(), 3u);
  const std::vector<TraceNode>& nodes = tree.Nodes();
  EXPECT_EQ(nodes[0].child[0], 1);  // file node 2, visited first
  EXPECT_EQ(nodes[0].child[1], 2);  // file node 1
  EXPECT_EQ(nodes[1].child[0], kEmpty);
  EXPECT_EQ(nodes[1].child[1], kEmpty);  // code 0 folded into the empty code
  EXPECT_EQ(nodes[2].child[0], kSolid);
  EXPECT_EQ(nodes[2].child[1], kEmpty);
  EXPECT_EQ(nodes[1].axisType, 1);
  EXPECT_EQ(nodes[1].distance, 4.0f);
  EXPECT_EQ(nodes[1].normal[1], 1.0);
  EXPECT_EQ(tree.Depth(), 2);
}

TEST(BuildTraceTree, RefusesMapsItCannotTrace) {
  struct Case {
    const char* name;
    std::vector<BspNode> nodes;
    std::string message;
  };
  const Case cases[] = {
      {"no nodes", {}, "BuildTraceTree: the map has no nodes, so light cannot be traced"},
      {"missing plane", {Node(7, -1, -1)}, "BuildTraceTree: node 0 refers to plane 7, which does not exist"},
      {"missing leaf", {Node(0, -1, -9)}, "BuildTraceTree: node 0 refers to leaf 8, which does not exist"},
      {"missing node", {Node(0, 5, -1)}, "BuildTraceTree: node 0 refers to node 5, which does not exist"},
      {"a loop", {Node(0, 1, -1), Node(0, 0, -1)}, "BuildTraceTree: node 0 is reached twice"},
  };
  for (const Case& c : cases) {
    const auto tables = TablesWith(c.nodes, {kSolid, kEmpty});
    ScopedFatalErrorThrows throws;
    TraceTree tree;
    try {
      tree.Build(*tables);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const FatalErrorException& error) {
      EXPECT_EQ(error.what(), c.message) << c.name;
    }
  }
}

TEST(TraceTree, FirstSolidOrSkyNamesTheFirstSuchLeafAlongTheSegment) {
  // Along x: open below 100, sky from 100 to 200, solid from 200 on; water below 0.
  constexpr int32_t water = -3;
  const TraceTree tree =
      tracetest::TreeOf({tracetest::Axial(0, 100, 1, 2), tracetest::Axial(0, 200, CONTENTS_SOLID, CONTENTS_SKY),
                         tracetest::Axial(0, 0, CONTENTS_EMPTY, water)});
  struct Case {
    double from, to;
    int32_t first;
  };
  const Case cases[] = {{50, 150, CONTENTS_SKY},  {50, 300, CONTENTS_SKY},   {250, 50, CONTENTS_SOLID},
                        {50, 90, CONTENTS_EMPTY}, {-50, 60, CONTENTS_EMPTY}, {150, 160, CONTENTS_SKY}};
  for (const Case& c : cases) {
    const double start[3] = {c.from, 0, 0};
    const double end[3] = {c.to, 0, 0};
    EXPECT_EQ(tree.FirstSolidOrSky(start, end), c.first) << c.from << " to " << c.to;
  }
}

}  // namespace
}  // namespace lumora
