#include "lumora/trace_tree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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
    if (!axial) generalNormals_[i] = {node.normal[0], node.normal[1], node.normal[2]};
  }
  depth_ = nodes_.empty() ? 0 : depth[0];
  root_ = nodes_.empty() || code[0] == kMixed ? 0 : code[0];
}

int32_t TraceTree::FirstSolidOrSky(const double start[3], const double end[3]) const {
  return nodes_.empty() ? CONTENTS_EMPTY : FirstSolidOrSkyBelow(0, start, end);
}

int32_t TraceTree::FirstSolidOrSkyBelow(int32_t node, const double start[3],
                                        const double end[3]) const {
  if (node < 0) {
    return node == kContentsSolid || node == CONTENTS_SKY ? node : CONTENTS_EMPTY;
  }
  const TraceNode& n = nodes_[static_cast<std::size_t>(node)];
  auto side = [&](const double* p) {
    return (n.axisType < 3 ? p[n.axisType]
                           : p[0] * n.normal[0] + p[1] * n.normal[1] + p[2] * n.normal[2]) -
           n.distance;
  };
  const double d1 = side(start);
  const double d2 = side(end);
  if (d1 >= 0 && d2 >= 0) return FirstSolidOrSkyBelow(n.child[0], start, end);
  if (d1 < 0 && d2 < 0) return FirstSolidOrSkyBelow(n.child[1], start, end);
  // Crossing the plane: the near side first, then the far one from the crossing.
  const double fraction = d1 / (d1 - d2);
  double middle[3];
  for (int i = 0; i < 3; ++i) middle[i] = start[i] + (end[i] - start[i]) * fraction;
  const int near = d1 < 0 ? 1 : 0;
  const int32_t hit = FirstSolidOrSkyBelow(n.child[near], start, middle);
  return hit != CONTENTS_EMPTY ? hit : FirstSolidOrSkyBelow(n.child[1 - near], middle, end);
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

// Walk for several segments at once, each in a lane of vectors of Lanes floats: every lane
// makes Walk's own tests with Walk's operations, so it gets Walk's answer.
struct TracePackets {
  template <int Lanes>
  struct Lane {
    // Aligned as their size says, which GCC leaves out for sizes that depend on a template.
    typedef float Floats
        __attribute__((vector_size(Lanes * sizeof(float)), aligned(Lanes * sizeof(float))));
    typedef int32_t Mask
        __attribute__((vector_size(Lanes * sizeof(int32_t)), aligned(Lanes * sizeof(int32_t))));
    typedef double Doubles
        __attribute__((vector_size(Lanes * sizeof(double)), aligned(Lanes * sizeof(double))));
    static_assert(alignof(Floats) == sizeof(Floats));
    // The parts of the lanes' segments that a child still has to walk.
    struct StackEntry {
      Floats front[3];
      Floats back[3];
      int32_t node;
      uint32_t lanes;
    };
  };

  // One bit per lane of a comparison's result, lane 0 lowest.
  template <int Lanes>
  static inline __attribute__((always_inline)) uint32_t Bits(
      const typename Lane<Lanes>::Mask& mask) {
    uint32_t bits = 0;
#if defined(__SSE2__)
    // Four lanes at a time: a loop over the lanes would go through memory.
    for (int part = 0; part < Lanes / 4; ++part) {
      __m128 four;
      std::memcpy(&four, reinterpret_cast<const char*>(&mask) + sizeof four * part, sizeof four);
      bits |= static_cast<uint32_t>(_mm_movemask_ps(four)) << (4 * part);
    }
#else
    for (int lane = 0; lane < Lanes; ++lane) {
      bits |= (static_cast<uint32_t>(mask[lane]) & 1u) << lane;
    }
#endif
    return bits;
  }

  template <int Lanes>
  static inline __attribute__((always_inline)) void LinesAreClear(const TraceTree& tree,
                                                                  const double start[3],
                                                                  const double (*points)[3],
                                                                  const int32_t* which, int count,
                                                                  int32_t from, bool* clear) {
    using Floats = typename Lane<Lanes>::Floats;
    using StackEntry = typename Lane<Lanes>::StackEntry;
    if (tree.walkNodes_.size() <= TraceTree::kLeafEntries) {
      std::fill(clear, clear + count, true);
      return;
    }
    // As in LineIsClearFrom, the tree's depth bounds the stack.
    StackEntry frameStack[kFrameStackEntries];
    StackEntry* stack = frameStack;
    if (tree.depth_ > kFrameStackEntries) {
      thread_local std::vector<StackEntry> deepStack;
      if (deepStack.size() < static_cast<std::size_t>(tree.depth_)) {
        deepStack.resize(static_cast<std::size_t>(tree.depth_));
      }
      stack = deepStack.data();
    }
    Floats front[3];
    for (int i = 0; i < 3; ++i) {
      const float coordinate = static_cast<float>(start[i]);
      for (int lane = 0; lane < Lanes; ++lane) {
        front[i][lane] = coordinate;
      }
    }
    for (int first = 0; first < count; first += Lanes) {
      const int used = std::min(Lanes, count - first);
      Floats back[3];
      for (int lane = 0; lane < Lanes; ++lane) {
        // Lanes past the last segment repeat it, so that they hold ordinary numbers.
        const double* end = points[which[first + std::min(lane, used - 1)]];
        for (int i = 0; i < 3; ++i) {
          back[i][lane] = static_cast<float>(end[i]);
        }
      }
      const uint32_t lanes = (1u << used) - 1;
      const uint32_t blocked = Walk<Lanes>(tree, stack, front, back, lanes, from);
      for (int lane = 0; lane < used; ++lane) {
        clear[first + lane] = (blocked >> lane & 1u) == 0;
      }
    }
  }

  // The lanes of lanes that are blocked.
  template <int Lanes>
  static inline __attribute__((always_inline)) uint32_t Walk(
      const TraceTree& tree, typename Lane<Lanes>::StackEntry* stack,
      const typename Lane<Lanes>::Floats start[3], const typename Lane<Lanes>::Floats end[3],
      uint32_t lanes, int32_t from) {
    using Floats = typename Lane<Lanes>::Floats;
    using Mask = typename Lane<Lanes>::Mask;
    using Doubles = typename Lane<Lanes>::Doubles;
    const TraceTree::WalkNode* const nodes = tree.walkNodes_.data() + TraceTree::kLeafEntries;
    const uint8_t* const axes = tree.walkAxes_.data() + TraceTree::kLeafEntries;
    Floats front[3] = {start[0], start[1], start[2]};
    Floats back[3] = {end[0], end[1], end[2]};
    typename Lane<Lanes>::StackEntry* top = stack;
    int32_t node = from;
    uint32_t active = lanes;
    uint32_t blocked = 0;

    for (;;) {
      if (node < 0) {
        if (node == kContentsSolid) {
          blocked |= active;
          if (blocked == lanes) {
            return blocked;
          }
        }
        // The next side still to walk for a lane not yet blocked.
        do {
          if (top == stack) {
            return blocked;
          }
          --top;
          active = top->lanes & ~blocked;
        } while (active == 0);
        for (int i = 0; i < 3; ++i) {
          front[i] = top->front[i];
          back[i] = top->back[i];
        }
        node = top->node;
        continue;
      }

      const TraceTree::WalkNode& n = nodes[node];
      const uint32_t axis = axes[node];
      Floats frontDist;
      Floats backDist;
      if (axis != TraceTree::kGeneralPlane) {
        frontDist = front[axis] - n.distance;
        backDist = back[axis] - n.distance;
      } else {
        // As in Walk: products in double with the double normal, kept in single.
        const double* normal = tree.generalNormals_[static_cast<std::size_t>(node)].data();
        const double distance = n.distance;
        frontDist = __builtin_convertvector(
            __builtin_convertvector(front[0], Doubles) * normal[0] +
                __builtin_convertvector(front[1], Doubles) * normal[1] +
                __builtin_convertvector(front[2], Doubles) * normal[2] - distance,
            Floats);
        backDist = __builtin_convertvector(
            __builtin_convertvector(back[0], Doubles) * normal[0] +
                __builtin_convertvector(back[1], Doubles) * normal[1] +
                __builtin_convertvector(back[2], Doubles) * normal[2] - distance,
            Floats);
      }
      // Walk's tests, lane by lane: in front, else behind, else split.
      const Mask inFront = (frontDist > -kOnPlane) & (backDist > -kOnPlane);
      const Mask behind = (frontDist < kOnPlane) & (backDist < kOnPlane);
      const uint32_t onFront = Bits<Lanes>(inFront) & active;
      const uint32_t onBack = Bits<Lanes>(behind) & active & ~onFront;
      const uint32_t split = active & ~onFront & ~onBack;
      const int32_t frontChild = n.child[0];
      const int32_t backChild = n.child[1];
      if (split == 0) {
        if (onBack == 0) {
          node = frontChild;
        } else if (onFront == 0) {
          node = backChild;
        } else {
          for (int i = 0; i < 3; ++i) {
            top->front[i] = front[i];
            top->back[i] = back[i];
          }
          top->node = backChild;
          top->lanes = onBack;
          ++top;
          node = frontChild;
          active = onFront;
        }
        continue;
      }

      // A split lane walks the part on its start's side, from its start to the plane, and
      // then the rest from the plane on, as Walk does; lanes that do not cross go on whole.
      // Each child gets each lane's own part.
      const Floats frac = frontDist / (frontDist - backDist);
      const Mask crosses = ~(inFront | behind);
      const Mask startBehind = frontDist < 0;
      const Mask entersBack = crosses & startBehind;
      const Mask entersFront = crosses & ~startBehind;
      // The side where most split lanes start is walked first, the other kept on the stack:
      // the light's own side is mostly open, and taking it first measured faster.
      const bool backFirst =
          2 * std::popcount(Bits<Lanes>(startBehind) & split) > std::popcount(split);
      Floats* firstFront = front;
      Floats* firstBack = back;
      Floats* laterFront = top->front;
      Floats* laterBack = top->back;
      for (int i = 0; i < 3; ++i) {
        const Floats mid = front[i] + frac * (back[i] - front[i]);
        const Floats frontSideFront = entersBack ? mid : front[i];
        const Floats frontSideBack = entersFront ? mid : back[i];
        const Floats backSideFront = entersFront ? mid : front[i];
        const Floats backSideBack = entersBack ? mid : back[i];
        firstFront[i] = backFirst ? backSideFront : frontSideFront;
        firstBack[i] = backFirst ? backSideBack : frontSideBack;
        laterFront[i] = backFirst ? frontSideFront : backSideFront;
        laterBack[i] = backFirst ? frontSideBack : backSideBack;
      }
      top->node = backFirst ? frontChild : backChild;
      top->lanes = backFirst ? onFront | split : onBack | split;
      ++top;
      node = backFirst ? backChild : frontChild;
      active = backFirst ? onBack | split : onFront | split;
    }
  }
};

namespace {

#if defined(__x86_64__)
// Eight lanes where the processor has 256-bit vectors; the lanes' arithmetic is the same.
__attribute__((target("avx2"))) void LinesAreClearWide(const TraceTree& tree, const double start[3],
                                                       const double (*points)[3],
                                                       const int32_t* which, int count,
                                                       int32_t from, bool* clear) {
  TracePackets::LinesAreClear<8>(tree, start, points, which, count, from, clear);
}
#endif

}  // namespace

void TraceTree::LinesAreClearFrom(const double start[3], const double (*points)[3],
                                  const int32_t* which, int count, int32_t from, bool* clear,
                                  Lanes lanes) const {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide && lanes == Lanes::Widest) {
    LinesAreClearWide(*this, start, points, which, count, from, clear);
    return;
  }
#endif
  TracePackets::LinesAreClear<4>(*this, start, points, which, count, from, clear);
}

double TraceTree::RayLength(const double start[3], const double end[3]) const {
  return LineIsClear(start, end) ? SegmentLength(start, end) : -1;
}

}  // namespace lumora
