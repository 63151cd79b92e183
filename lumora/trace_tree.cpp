#include "lumora/trace_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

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
  Prepare();
}

void TraceTree::Assign(std::vector<TraceNode> nodes) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    for (int32_t child : nodes[i].child) {
      if (child >= 0 && (static_cast<std::size_t>(child) <= i ||
                         static_cast<std::size_t>(child) >= nodes.size())) {
        throw std::invalid_argument("trace tree child out of order");
      }
    }
  }
  nodes_ = std::move(nodes);
  Prepare();
}

void TraceTree::Prepare() {
  if (nodes_.size() > static_cast<std::size_t>(INT16_MAX)) {
    throw std::length_error("trace tree larger than a map's node table");
  }
  walkNodes_.assign(nodes_.size() + kLeafEntries, WalkNode{0, {CONTENTS_EMPTY, CONTENTS_EMPTY}});
  walkAxes_.assign(nodes_.size() + kLeafEntries, 0);
  generalNormals_.assign(nodes_.size(), {0, 0, 0});
  // Depth first numbering puts every child after its parent, so one backward pass finds the
  // depth, and what the walk takes each child for: a subtree whose leaves are all solid, or
  // all open, gives the walk the same answer as one such leaf, whatever the segment.
  std::vector<int> depth(nodes_.size(), 1);
  std::vector<int16_t> code(nodes_.size());  // kMixed, or the code the whole subtree folds to
  constexpr int16_t kMixed = 0;
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const TraceNode& node = nodes_[i];
    WalkNode& walkNode = walkNodes_[i + kLeafEntries];
    int16_t childCode[2];
    for (int side = 0; side < 2; ++side) {
      const int32_t child = node.child[side];
      if (child >= 0) {
        depth[i] = std::max(depth[i], depth[static_cast<std::size_t>(child)] + 1);
        const int16_t folded = code[static_cast<std::size_t>(child)];
        walkNode.child[side] = folded == kMixed ? static_cast<int16_t>(child) : folded;
        childCode[side] = folded;
      } else {
        walkNode.child[side] =
            static_cast<int16_t>(child == kContentsSolid ? kContentsSolid : CONTENTS_EMPTY);
        childCode[side] = walkNode.child[side];
      }
    }
    code[i] = childCode[0] == childCode[1] ? childCode[0] : kMixed;
    const bool axial = node.axisType >= 0 && node.axisType <= 2;
    walkNode.distance = node.distance;
    walkAxes_[i + kLeafEntries] = axial ? static_cast<uint8_t>(node.axisType) : kGeneralPlane;
    if (!axial)
      generalNormals_[i] = {node.normal[0], node.normal[1], node.normal[2]};
  }
  depth_ = nodes_.empty() ? 0 : depth[0];
  root_ = nodes_.empty() || code[0] == kMixed ? 0 : code[0];
}

bool TraceTree::LineIsClear(const double start[3], const double end[3]) const {
  return LineIsClearFrom(start, end, root_);
}

int32_t TraceTree::SharedStart(const double start[3], const float low[3],
                               const float high[3]) const {
  if (walkNodes_.size() <= kLeafEntries) {
    return root_;
  }
  const WalkNode* const nodes = walkNodes_.data() + kLeafEntries;
  const uint8_t* const axes = walkAxes_.data() + kLeafEntries;
  const float front[3] = {static_cast<float>(start[0]), static_cast<float>(start[1]),
                          static_cast<float>(start[2])};
  int32_t node = root_;
  // The walk's own tests on an axial plane; a float difference grows with its first operand,
  // so the bounds decide them for every end at once. General planes end the shared part.
  while (node >= 0 && axes[node] != kGeneralPlane) {
    const WalkNode& n = nodes[node];
    const uint32_t axis = axes[node];
    const float frontDist = front[axis] - n.distance;
    const float lowDist = low[axis] - n.distance;
    const float highDist = high[axis] - n.distance;
    const bool startFront = frontDist > -kOnPlane;
    if (startFront && lowDist > -kOnPlane) {
      node = n.child[0];
    } else if (frontDist < kOnPlane && highDist < kOnPlane &&
               !(startFront && highDist > -kOnPlane)) {
      node = n.child[1];  // every end behind, and none in front with the start
    } else {
      break;
    }
  }
  return node;
}

bool TraceTree::LineIsClearFrom(const double start[3], const double end[3], int32_t from) const {
  // The stack only ever holds ancestors of the node being looked at, so the tree's depth
  // bounds it.
  if (depth_ <= kFrameStackEntries) {
    TraceStackEntry stack[kFrameStackEntries];
    return Walk(stack, start, end, from);
  }
  thread_local std::vector<TraceStackEntry> deepStack;
  if (deepStack.size() < static_cast<std::size_t>(depth_)) {
    deepStack.resize(static_cast<std::size_t>(depth_));
  }
  return Walk(deepStack.data(), start, end, from);
}

bool TraceTree::Walk(TraceStackEntry* stack, const double start[3], const double end[3],
                     int32_t from) const {
  if (walkNodes_.size() <= kLeafEntries) {
    return true;
  }
  // Indexed by node or leaf code.
  const WalkNode* const nodes = walkNodes_.data() + kLeafEntries;
  const uint8_t* const axes = walkAxes_.data() + kLeafEntries;
  // Arrays rather than named coordinates: an axial plane then picks its coordinate by index,
  // without a branch on the axis that the processor could not predict.
  float front[3] = {static_cast<float>(start[0]), static_cast<float>(start[1]),
                    static_cast<float>(start[2])};
  float back[3] = {static_cast<float>(end[0]), static_cast<float>(end[1]),
                   static_cast<float>(end[2])};
  TraceStackEntry* top = stack;
  int32_t node = from;
  // A node's entry and axis are read while its parent is weighed, both children's at once,
  // so that the next step has its plane at hand whichever side the segment takes.
  WalkNode n = nodes[node];
  uint32_t axis = axes[node];

  for (;;) {
    if (node < 0) {
      if (node == kContentsSolid) {
        return false;
      }
      if (top == stack) {
        return true;
      }
      --top;
      // Written out: the compiler keeps three-step loops as loops, on the walk's hottest path.
      front[0] = back[0];
      front[1] = back[1];
      front[2] = back[2];
      back[0] = top->back[0];
      back[1] = top->back[1];
      back[2] = top->back[2];
      node = top->node;
      n = nodes[node];
      axis = axes[node];
      continue;
    }

    float frontDist;
    float backDist;
    if (axis != kGeneralPlane) {
      frontDist = front[axis] - n.distance;
      backDist = back[axis] - n.distance;
    } else {
      // The products are formed in double with the double normal, then kept in single.
      const double* normal = generalNormals_[static_cast<std::size_t>(node)].data();
      frontDist = static_cast<float>(front[0] * normal[0] + front[1] * normal[1] +
                                     front[2] * normal[2] - n.distance);
      backDist = static_cast<float>(back[0] * normal[0] + back[1] * normal[1] +
                                    back[2] * normal[2] - n.distance);
    }
    const int32_t frontChild = n.child[0];
    const int32_t backChild = n.child[1];
    const WalkNode frontNode = nodes[frontChild];
    const WalkNode backNode = nodes[backChild];
    const uint32_t frontAxis = axes[frontChild];
    const uint32_t backAxis = axes[backChild];

    // One branch per side rather than one per point: fewer branches for the processor to
    // guess, where the side of a plane is hard to foretell.
    const bool onFront = (frontDist > -kOnPlane) & (backDist > -kOnPlane);
    const bool onBack = (frontDist < kOnPlane) & (backDist < kOnPlane);
    if (onFront) {
      node = frontChild;
      n = frontNode;
      axis = frontAxis;
    } else if (onBack) {
      node = backChild;
      n = backNode;
      axis = backAxis;
    } else {
      const float frac = frontDist / (frontDist - backDist);
      top->back[0] = back[0];
      top->back[1] = back[1];
      top->back[2] = back[2];
      if (frontDist < 0) {
        top->node = frontChild;
        node = backChild;
        n = backNode;
        axis = backAxis;
      } else {
        top->node = backChild;
        node = frontChild;
        n = frontNode;
        axis = frontAxis;
      }
      ++top;
      back[0] = front[0] + frac * (back[0] - front[0]);
      back[1] = front[1] + frac * (back[1] - front[1]);
      back[2] = front[2] + frac * (back[2] - front[2]);
    }
  }
}

double TraceTree::RayLength(const double start[3], const double end[3]) const {
  return LineIsClear(start, end) ? SegmentLength(start, end) : -1;
}

}  // namespace lumora
