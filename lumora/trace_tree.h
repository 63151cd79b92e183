// Line-of-sight tracing: the world's node tree turned into a compact trace tree, and the
// segment walk that answers "does this line stay out of solid space?".
#pragma once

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
  int32_t side;   // 0 front, 1 back
  int32_t node;
};

class TraceTree {
 public:
  // Builds the tree from node 0 of the map's nodes. Stops through FatalError when the map has
  // no nodes, or when a node refers to a plane, leaf or node that does not exist, or is
  // reached twice (a loop or a shared subtree would make the walk run forever or overflow).
  void Build(const BspTables& map);

  // Takes ready-made nodes (entry 0 the root); for tests that want a tree without a map.
  // Child indices must already be valid.
  void Assign(std::vector<TraceNode> nodes);

  // True when the segment from start to end crosses no solid leaf. Thread-safe: every query
  // keeps its own stack; nothing is allocated per query.
  bool LineIsClear(const double start[3], const double end[3]) const;

  // -1 when the segment is blocked, else its length (1 for two equal points).
  double RayLength(const double start[3], const double end[3]) const;

  std::size_t NodeCount() const { return nodes_.size(); }
  const std::vector<TraceNode>& Nodes() const { return nodes_; }
  // Nodes on the longest root-to-leaf path: the most stack entries one query can need.
  int Depth() const { return depth_; }

 private:
  bool Walk(TraceStackEntry* stack, const double start[3], const double end[3]) const;
  void MeasureDepth();

  std::vector<TraceNode> nodes_;
  int depth_ = 0;
};

}  // namespace lumora
