// Line-of-sight tracing: the world's node tree turned into a compact trace tree, and the
// segment walk that answers "does this line stay out of solid space?".
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora {

struct BspTables;

// Content code of a solid leaf; every other leaf lets a line through.
constexpr int32_t kContentsSolid = -2;

struct TraceNode {
  int32_t axisType;  // 0, 1, 2: axial x, y, z; other: general
  double normal[3];  // widened from the plane's single precision
  float distance;
  int32_t child[2];  // front, back: >= 0 a trace node index, < 0 a leaf's content code
};

struct TraceStackEntry {
  float back[3];  // the walk holds its points in single precision
  int32_t node;   // the other side's child, walked once this side is clear
};

// The distance between two points as RayLength gives it for a clear segment: the square root
// of the summed squared coordinate differences, where a sum of exactly 0 counts as 1.
inline double SegmentLength(const double start[3], const double end[3]) {
  // Written out: the compiler keeps three-step loops as loops, and the lighting measures
  // every sample point against every light that reaches its plane.
  const double d0 = end[0] - start[0];
  const double d1 = end[1] - start[1];
  const double d2 = end[2] - start[2];
  double sum = 0;
  sum += d0 * d0;
  sum += d1 * d1;
  sum += d2 * d2;
  if (sum == 0) {
    sum = 1;
  }
  return std::sqrt(sum);
}

class TraceTree {
 public:
  // Builds the tree from node 0 of the map's nodes. Stops through FatalError when the map has
  // no nodes, or when a node refers to a plane, leaf or node that does not exist, or is
  // reached twice (a loop or a shared subtree would make the walk run forever or overflow).
  void Build(const BspTables& map);

  // Takes ready-made nodes (entry 0 the root); for tests that want a tree without a map.
  // As in a built tree, every child index must come after its parent's (std::invalid_argument
  // otherwise).
  void Assign(std::vector<TraceNode> nodes);

  // True when the segment from start to end crosses no solid leaf. Thread-safe: every query
  // keeps its own stack; nothing is allocated per query.
  bool LineIsClear(const double start[3], const double end[3]) const;

  // Where the walks of all segments from start to ends whose single-precision coordinates lie
  // within [low, high] part ways: above it every such walk takes the same side at each node
  // without a split, so LineIsClearFrom from here gives each of them LineIsClear's answer.
  int32_t SharedStart(const double start[3], const float low[3], const float high[3]) const;
  // LineIsClear for an end within the bounds SharedStart was given, from its node.
  bool LineIsClearFrom(const double start[3], const double end[3], int32_t from) const;

  // LineIsClearFrom for the segments from start to points[which[k]], k below count, each
  // answer into clear[k]. The segments are walked several side by side: the line tests of one
  // light on one face take nearly the same way down the tree, so they take each node together.
  // Lanes::Four keeps to the four lanes every x86-64 processor has (for tests: the widest is
  // taken where the processor has it).
  enum class Lanes { Widest, Four };
  void LinesAreClearFrom(const double start[3], const double (*points)[3], const int32_t* which,
                         int count, int32_t from, bool* clear, Lanes lanes = Lanes::Widest) const;

  // The contents of the first solid or sky leaf the segment enters from start, or -1 (empty)
  // when it enters neither: what tells whether a line toward the sun reaches the sky.
  int32_t FirstSolidOrSky(const double start[3], const double end[3]) const;

  // -1 when the segment is blocked, else its length (1 for two equal points).
  double RayLength(const double start[3], const double end[3]) const;

  std::size_t NodeCount() const { return nodes_.size(); }
  const std::vector<TraceNode>& Nodes() const { return nodes_; }
  // Nodes on the longest root-to-leaf path: the most stack entries one query can need.
  int Depth() const { return depth_; }

 private:
  friend struct TracePackets;  // the side-by-side walks

  // What the walk reads of a node: 8 bytes, so that the trees of most maps stay in the
  // processor's nearest cache. Children fit 16 bits (at most 32767 nodes), and leaves are
  // folded into the only two codes the walk tells apart: solid, and anything else (-1). The
  // axis lies apart, and the double normals of general planes further apart still, since axial
  // planes (nearly all of them) never need them.
  struct WalkNode {
    float distance;
    int16_t child[2];
  };
  static constexpr uint8_t kGeneralPlane = 3;
  // Placeholder entries ahead of the nodes, one per leaf code (-1 and -2), so that the walk
  // can read a child's entry before it knows whether the child is a leaf.
  static constexpr std::size_t kLeafEntries = 2;

  bool Walk(TraceStackEntry* stack, const double start[3], const double end[3], int32_t from) const;
  void Prepare();
  int32_t FirstSolidOrSkyBelow(int32_t node, const double start[3], const double end[3]) const;

  std::vector<TraceNode> nodes_;
  std::vector<WalkNode> walkNodes_;                    // kLeafEntries, then the nodes
  std::vector<uint8_t> walkAxes_;                      // 0, 1, 2, or kGeneralPlane; likewise
  std::vector<std::array<double, 3>> generalNormals_;  // indexed like the nodes
  int depth_ = 0;
  int32_t root_ = 0;  // 0, or the leaf code the whole tree folds to
};

}  // namespace lumora
