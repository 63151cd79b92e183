#include "lumora/trace_tree.h"

#include <algorithm>
#include <cmath>

#include "lumora/bsp_file.h"

namespace lumora {

namespace {

// A segment within this distance of a plane is followed on one side only, front first.
constexpr float kOnPlane = 0.1f;

// Queries on trees no deeper than this keep their stack in the query's own frame.
constexpr int kFrameStackEntries = 64;

}  // namespace

void TraceTree::Build(const BspTables& map) {
  const int nodeCount = map.nodeCount;
  if (nodeCount <= 0) {
    FatalError("BuildTraceTree: the map has no nodes, so light cannot be traced");
  }

  nodes_.clear();
  nodes_.reserve(static_cast<std::size_t>(nodeCount));
  std::vector<bool> visited(static_cast<std::size_t>(nodeCount), false);

  // Depth first, front before back, each node numbered when it is visited. An explicit list
  // of pending nodes keeps a chain of 32767 nodes from exhausting the call stack.
  struct Pending {
    int node;
    int parent;      // trace entry whose child slot waits for this node, -1 for the root
    int parentNode;  // the node that names it, for messages
    int side;
  };
  std::vector<Pending> pending;
  pending.push_back({0, -1, 0, 0});
  while (!pending.empty()) {
    const Pending item = pending.back();
    pending.pop_back();
    if (item.node < 0 || item.node >= nodeCount) {
      FatalError("BuildTraceTree: node %i refers to node %i, which does not exist", item.parentNode,
                 item.node);
    }
    if (visited[static_cast<std::size_t>(item.node)]) {
      FatalError("BuildTraceTree: node %i is reached twice", item.node);
    }
    visited[static_cast<std::size_t>(item.node)] = true;

    const int entry = static_cast<int>(nodes_.size());
    if (item.parent >= 0) {
      nodes_[static_cast<std::size_t>(item.parent)].child[item.side] = entry;
    }
    const BspNode& source = map.nodes[item.node];
    if (source.planeIndex < 0 || source.planeIndex >= map.planeCount) {
      FatalError("BuildTraceTree: node %i refers to plane %i, which does not exist", item.node,
                 source.planeIndex);
    }
    const BspPlane& plane = map.planes[source.planeIndex];
    TraceNode node{};
    node.axisType = plane.axisType;
    for (int i = 0; i < 3; ++i) {
      node.normal[i] = plane.normal[i];
    }
    node.distance = plane.distance;
    for (int side = 0; side < 2; ++side) {
      const int child = source.child[side];
      if (child >= 0) {
        node.child[side] = 0;  // filled in when the child is visited
        continue;
      }
      const int leaf = -child - 1;
      if (leaf >= map.leafCount) {
        FatalError("BuildTraceTree: node %i refers to leaf %i, which does not exist", item.node,
                   leaf);
      }
      // Content codes of 0 and above would read as node indices; they block nothing, so
      // they are folded into the empty code.
      const int32_t contents = map.leafs[leaf].contents;
      node.child[side] = contents < 0 ? contents : -1;
    }
    nodes_.push_back(node);
    // Back first onto the list, so that the front subtree is numbered before it.
    if (source.child[1] >= 0) {
      pending.push_back({source.child[1], entry, item.node, 1});
    }
    if (source.child[0] >= 0) {
      pending.push_back({source.child[0], entry, item.node, 0});
    }
  }
  MeasureDepth();
}

void TraceTree::Assign(std::vector<TraceNode> nodes) {
  nodes_ = std::move(nodes);
  MeasureDepth();
}

void TraceTree::MeasureDepth() {
  // Depth-first numbering puts every child after its parent, so one backward pass suffices.
  std::vector<int> depth(nodes_.size(), 1);
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    for (int side = 0; side < 2; ++side) {
      const int child = nodes_[i].child[side];
      if (child >= 0) {
        depth[i] = std::max(depth[i], depth[static_cast<std::size_t>(child)] + 1);
      }
    }
  }
  depth_ = nodes_.empty() ? 0 : depth[0];
}

bool TraceTree::LineIsClear(const double start[3], const double end[3]) const {
  // The stack only ever holds ancestors of the node being looked at, so the tree's depth
  // bounds it.
  if (depth_ <= kFrameStackEntries) {
    TraceStackEntry stack[kFrameStackEntries];
    return Walk(stack, start, end);
  }
  thread_local std::vector<TraceStackEntry> deepStack;
  if (deepStack.size() < static_cast<std::size_t>(depth_)) {
    deepStack.resize(static_cast<std::size_t>(depth_));
  }
  return Walk(deepStack.data(), start, end);
}

bool TraceTree::Walk(TraceStackEntry* stack, const double start[3], const double end[3]) const {
  if (nodes_.empty()) {
    return true;
  }
  const TraceNode* const nodes = nodes_.data();
  float frontX = static_cast<float>(start[0]);
  float frontY = static_cast<float>(start[1]);
  float frontZ = static_cast<float>(start[2]);
  float backX = static_cast<float>(end[0]);
  float backY = static_cast<float>(end[1]);
  float backZ = static_cast<float>(end[2]);
  TraceStackEntry* top = stack;
  int32_t node = 0;

  for (;;) {
    while (node < 0 && node != kContentsSolid) {
      if (top == stack) {
        return true;
      }
      --top;
      frontX = backX;
      frontY = backY;
      frontZ = backZ;
      backX = top->back[0];
      backY = top->back[1];
      backZ = top->back[2];
      node = nodes[top->node].child[top->side ^ 1];
    }
    if (node == kContentsSolid) {
      return false;
    }

    const TraceNode& n = nodes[node];
    float frontDist;
    float backDist;
    switch (n.axisType) {
      case 0:
        frontDist = frontX - n.distance;
        backDist = backX - n.distance;
        break;
      case 1:
        frontDist = frontY - n.distance;
        backDist = backY - n.distance;
        break;
      case 2:
        frontDist = frontZ - n.distance;
        backDist = backZ - n.distance;
        break;
      default:
        // The products are formed in double with the double normal, then kept in single.
        frontDist = static_cast<float>(frontX * n.normal[0] + frontY * n.normal[1] +
                                       frontZ * n.normal[2] - n.distance);
        backDist = static_cast<float>(backX * n.normal[0] + backY * n.normal[1] +
                                      backZ * n.normal[2] - n.distance);
        break;
    }

    if (frontDist > -kOnPlane && backDist > -kOnPlane) {
      node = n.child[0];
      continue;
    }
    if (frontDist < kOnPlane && backDist < kOnPlane) {
      node = n.child[1];
      continue;
    }

    const int32_t side = frontDist < 0 ? 1 : 0;
    const float frac = frontDist / (frontDist - backDist);
    top->back[0] = backX;
    top->back[1] = backY;
    top->back[2] = backZ;
    top->side = side;
    top->node = node;
    ++top;
    backX = frontX + frac * (backX - frontX);
    backY = frontY + frac * (backY - frontY);
    backZ = frontZ + frac * (backZ - frontZ);
    node = n.child[side];
  }
}

double TraceTree::RayLength(const double start[3], const double end[3]) const {
  if (!LineIsClear(start, end)) {
    return -1;
  }
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    const double d = end[i] - start[i];
    sum += d * d;
  }
  if (sum == 0) {
    sum = 1;
  }
  return std::sqrt(sum);
}

}  // namespace lumora
