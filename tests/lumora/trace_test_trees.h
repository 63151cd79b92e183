// Small hand-made trace trees for the tests that need solid space without a whole map.
#pragma once

#include <vector>

#include "lumora/bsp_file.h"
#include "lumora/trace_tree.h"

namespace lumora::tracetest {

// A node on the axial plane coordinate[axis] = distance.
inline TraceNode Axial(int axis, float distance, int32_t front, int32_t back) {
  TraceNode node{};
  node.axisType = axis;
  node.normal[axis] = 1;
  node.distance = distance;
  node.child[0] = front;
  node.child[1] = back;
  return node;
}

inline TraceTree TreeOf(std::vector<TraceNode> nodes) {
  TraceTree tree;
  tree.Assign(std::move(nodes));
  return tree;
}

// Open where x >= wallX, the given contents where x < wallX.
inline TraceTree WallAtX(float wallX, int32_t behind = CONTENTS_SOLID) {
  return TreeOf({Axial(0, wallX, CONTENTS_EMPTY, behind)});
}

// Open everywhere.
inline TraceTree OpenSpace() { return WallAtX(-100000, CONTENTS_EMPTY); }

}  // namespace lumora::tracetest
