/*
 * Builds small maps in memory from a list of axis-aligned boxes and entities, and writes, reads
 * and searches them for the tests. The box coordinates cut the world into a grid of cells; Builder
 * splits that grid into a tree of nodes and leaves, lays faces where solid meets open space, and
 * packs its tables into lumps. The tree has to come before the faces, because each face is listed
 * in the leaves its open cells were given. AssembleMap joins the lumps into the bytes of a file,
 * while BuildMapTables copies the same lumps into the tables the program works on. Bad input and
 * exceeded limits are reported by exceptions.
 */
#include "tests/lumora/support/map_builder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <stdexcept>
#include <tuple>

namespace lumora::testmaps {

// AppendRecord and the header copy in AssembleMap take structs byte for byte, so on a big-endian
// machine the numbers would come out reversed.
static_assert(std::endian::native == std::endian::little, "the map builder writes its records as they lie in memory");

namespace {

// Both marks are negative, so they cannot be mistaken for a box index, which starts at 0.
constexpr int kSolidOwnerOuter = -1;
constexpr int kNotSolid = -2;

struct Cell {
  int32_t contents = CONTENTS_EMPTY;
  int owner = kNotSolid;  // box index for solid cells, kSolidOwnerOuter for the outside
  // Set by MakeLeaf once the tree reaches the region of this cell. 0 is the solid leaf that all
  // solid cells share.
  int leaf = 0;
};

// A grid with uneven spacing: its lines lie where boxes or the world begin or end. With x
// coordinates 0, 200, 260 and 1024 there are five cells, of which cell 1 covers 0 to 200 and cells
// 0 and 4 lie outside the world.
struct Grid {
  std::array<std::vector<float>, 3> coords;  // sorted, unique
  std::array<int, 3> cells;                  // coords.size() + 1: two outside cells per axis
  std::vector<Cell> data;

  // x runs fastest, then y, then z. The overload below must use the same formula.
  Cell& At(int x, int y, int z) { return data[(static_cast<size_t>(z) * cells[1] + y) * cells[0] + x]; }
  const Cell& At(const std::array<int, 3>& c) const {
    return data[(static_cast<size_t>(c[2]) * cells[1] + c[1]) * cells[0] + c[0]];
  }
  // Lower and upper coordinate of cell k on an axis; the outside cells reach a little past
  // the world so that bounds stay finite.
  float Low(int axis, int k) const { return k == 0 ? coords[axis].front() - 16 : coords[axis][k - 1]; }
  // For inner cells this is the same grid line as Low(axis, k + 1), so neighbours meet without a
  // gap.
  float High(int axis, int k) const { return k == cells[axis] - 1 ? coords[axis].back() + 16 : coords[axis][k]; }
};

// A point on the surface of the box counts as outside. MakeGrid asks about cell centres, which lie
// between grid lines and not on them.
bool Inside(const Box& box, const float point[3]) {
  for (int a = 0; a < 3; ++a)
    if (point[a] <= box.min[a] || point[a] >= box.max[a]) return false;
  return true;
}

Grid MakeGrid(const MapSpec& spec) {
  Grid grid;
  for (int a = 0; a < 3; ++a) {
    // Written as a negated comparison so that NaN bounds are refused as well.
    if (!(spec.worldMin[a] < spec.worldMax[a])) throw std::invalid_argument("empty world box");
    auto& c = grid.coords[a];
    c.push_back(spec.worldMin[a]);
    c.push_back(spec.worldMax[a]);
    for (const Box& box : spec.boxes) {
      // Parts of a box beyond the world are cut off here, so no grid line falls outside the two
      // world coordinates.
      for (float v : {box.min[a], box.max[a]}) c.push_back(std::clamp(v, spec.worldMin[a], spec.worldMax[a]));
    }
    std::sort(c.begin(), c.end());
    // unique drops neighbouring duplicates only, hence the sort before it. Boxes that touch would
    // otherwise leave cells of no thickness between them.
    c.erase(std::unique(c.begin(), c.end()), c.end());
    // n lines enclose n - 1 cells inside the world, and one outside cell at each end makes n + 1.
    grid.cells[a] = static_cast<int>(c.size()) + 1;
  }
  grid.data.resize(static_cast<size_t>(grid.cells[0]) * grid.cells[1] * grid.cells[2]);
  for (int z = 0; z < grid.cells[2]; ++z)
    for (int y = 0; y < grid.cells[1]; ++y)
      for (int x = 0; x < grid.cells[0]; ++x) {
        Cell& cell = grid.At(x, y, z);
        const int k[3] = {x, y, z};
        bool outside = false;
        float center[3];
        for (int a = 0; a < 3; ++a) {
          outside = outside || k[a] == 0 || k[a] == grid.cells[a] - 1;
          // The centre can stand for the whole cell because box sides are grid lines: no box
          // boundary inside the world runs through a cell.
          center[a] = (grid.Low(a, k[a]) + grid.High(a, k[a])) * 0.5f;
        }
        // The outer layer is solid whatever the boxes say, which closes the map on all six sides
        // and gives the outer walls their faces.
        if (outside) {
          cell.contents = CONTENTS_SOLID;
          cell.owner = kSolidOwnerOuter;
          continue;
        }
        for (size_t b = 0; b < spec.boxes.size(); ++b) {
          const Box& box = spec.boxes[b];
          if (!Inside(box, center)) continue;
          // The first solid box in the list owns the cell and later supplies the texture flags of
          // its faces. A solid box also overrides contents set by an earlier box, such as water.
          if (box.contents == CONTENTS_SOLID) {
            cell.contents = CONTENTS_SOLID;
            cell.owner = static_cast<int>(b);
            break;
          }
          // Of several boxes that are not solid the first one counts. The loop still goes on,
          // since a later solid box may take the cell.
          if (cell.contents == CONTENTS_EMPTY) cell.contents = box.contents;
        }
      }
  return grid;
}

// Copies the record as it lies in memory, so it suits plain structs and integers whose layout is
// that of the file. Types with pointers or hidden members must not be passed.
template <typename T>
void AppendRecord(std::vector<uint8_t>& out, const T& record) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

int16_t ClampToInt16(float v) { return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f)); }

class Builder {
 public:
  // The spec is kept by reference and has to outlive the builder. BuildMapLumps uses the builder
  // within one expression, which meets that.
  explicit Builder(const MapSpec& spec) : spec_(spec), grid_(MakeGrid(spec)) {}

  // The order is fixed: BuildNode creates the leaves and numbers the cells, MakeFaces fills one
  // face list per leaf, and Lumps writes the face ranges into the leaves.
  MapLumps Build() {
    // Leaf 0 is the one solid leaf every solid region shares.
    BspLeaf solid{};
    solid.contents = CONTENTS_SOLID;
    solid.visOffset = -1;
    leafs_.push_back(solid);
    std::array<int, 3> lo{0, 0, 0};
    std::array<int, 3> hi = grid_.cells;
    // The root's index can be ignored because BuildNode takes its slot before it recurses, which
    // makes the root node 0.
    BuildNode(lo, hi);
    // A world filled completely by solid boxes is one uniform region, so the root becomes a leaf
    // and no node exists.
    if (nodes_.empty()) throw std::logic_error("the map has no split");
    MakeFaces();
    return Lumps();
  }

 private:
  // Returns the stored plane for an axis and distance, adding it on first use, so nodes and faces
  // at the same place share one record. Normals always point along the positive axis; a face that
  // looks the other way says so in its side field.
  int PlaneIndex(int axis, float distance) {
    const auto key = std::make_pair(axis, distance);
    auto found = planeIndex_.find(key);
    if (found != planeIndex_.end()) return found->second;
    BspPlane plane{};
    plane.normal[axis] = 1;
    plane.distance = distance;
    plane.axisType = axis;
    planes_.push_back(plane);
    return planeIndex_[key] = static_cast<int>(planes_.size()) - 1;
  }

  // Returns the child value of the region: a node index, or -(leaf + 1).
  int BuildNode(const std::array<int, 3>& lo, const std::array<int, 3>& hi) {
    const Cell& first = grid_.At(lo);
    // Only the contents are compared, not the owner, so solid boxes that touch each other or the
    // outer walls can fall into one region.
    bool uniform = true;
    for (int z = lo[2]; z < hi[2] && uniform; ++z)
      for (int y = lo[1]; y < hi[1] && uniform; ++y)
        for (int x = lo[0]; x < hi[0] && uniform; ++x) uniform = grid_.At(x, y, z).contents == first.contents;
    // Leaf 0 becomes -1 and leaf 3 becomes -4. The extra 1 keeps leaf 0 apart from node 0.
    if (uniform) return -(MakeLeaf(lo, hi, first.contents) + 1);

    // Split only where the content changes between neighbouring slabs, as near the middle
    // of the region as possible: fewer nodes than cutting at every grid line.
    int axis = -1, split = 0;
    // The balance of a cut stays below 1, so 2 lets the first usable cut win. For cells 0 to 5 a
    // cut at 1 scores |1 - 4| / 5 = 0.6 and one at 2 scores |2 - 3| / 5 = 0.2; a cut at 3 also
    // scores 0.2 and loses the tie to the earlier one.
    double bestBalance = 2;
    for (int a = 0; a < 3; ++a) {
      for (int k = lo[a] + 1; k < hi[a]; ++k) {
        const double balance = std::abs((k - lo[a]) - (hi[a] - k)) / static_cast<double>(hi[a] - lo[a]);
        // The cheap comparison comes first, so the slabs are scanned only for a cut that would be
        // an improvement.
        if (balance >= bestBalance || !SlabsDiffer(lo, hi, a, k)) continue;
        bestBalance = balance;
        axis = a;
        split = k;  // cells below split go to the back
      }
    }
    // A mixed region must hold two neighbouring cells with different contents, so the search finds
    // a cut unless the grid or the loop above is broken.
    if (axis < 0) throw std::logic_error("a mixed region without a content change");
    const int index = static_cast<int>(nodes_.size());
    if (index >= MAX_MAP_NODES) throw std::length_error("too many nodes for the map format");
    // Takes the slot before the recursion adds further nodes. The record is filled in a local copy
    // and stored at the end, because growth of nodes_ during the recursion would invalidate a
    // reference into it.
    nodes_.emplace_back();
    BspNode node{};
    // The boundary between cells split - 1 and split is grid line split - 1, as the outside cell
    // at the front shifts the numbering by one.
    node.planeIndex = PlaneIndex(axis, grid_.coords[axis][split - 1]);
    for (int a = 0; a < 3; ++a) {
      // Rounded outward, so the whole-number bounds never cut into the region. hi is exclusive,
      // hence the - 1 for its last cell.
      node.boundsMin[a] = ClampToInt16(std::floor(grid_.Low(a, lo[a])));
      node.boundsMax[a] = ClampToInt16(std::ceil(grid_.High(a, hi[a] - 1)));
    }
    std::array<int, 3> frontLo = lo, backHi = hi;
    frontLo[axis] = split;
    backHi[axis] = split;
    // Child 0 is the side the plane's normal points to, which holds the cells from split upward.
    node.child[0] = static_cast<int16_t>(BuildNode(frontLo, hi));
    node.child[1] = static_cast<int16_t>(BuildNode(lo, backHi));
    nodes_[static_cast<size_t>(index)] = node;
    return index;
  }

  // Tells whether the layers of cells on the two sides of a cut differ in contents anywhere within
  // the region. A cut between equal layers would separate nothing.
  bool SlabsDiffer(const std::array<int, 3>& lo, const std::array<int, 3>& hi, int axis, int k) {
    const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
    for (int v = lo[va]; v < hi[va]; ++v)
      for (int u = lo[ua]; u < hi[ua]; ++u) {
        std::array<int, 3> below{}, above{};
        below[axis] = k - 1;
        above[axis] = k;
        below[ua] = above[ua] = u;
        below[va] = above[va] = v;
        if (grid_.At(below).contents != grid_.At(above).contents) return true;
      }
    return false;
  }

  // Adds a leaf for an open region, or uses leaf 0 for a solid one, and records the number in the
  // cells so that AddCutFace can later find the leaf in front of a face.
  int MakeLeaf(const std::array<int, 3>& lo, const std::array<int, 3>& hi, int32_t contents) {
    int leaf = 0;
    if (contents != CONTENTS_SOLID) {
      BspLeaf l{};
      l.contents = contents;
      // -1 stands for no visibility data, in keeping with the visibility lump, which this builder
      // leaves empty.
      l.visOffset = -1;
      for (int a = 0; a < 3; ++a) {
        l.boundsMin[a] = ClampToInt16(std::floor(grid_.Low(a, lo[a])));
        l.boundsMax[a] = ClampToInt16(std::ceil(grid_.High(a, hi[a] - 1)));
      }
      leaf = static_cast<int>(leafs_.size());
      if (leaf >= MAX_MAP_LEAFS) throw std::length_error("too many leafs for the map format");
      leafs_.push_back(l);
    }
    for (int z = lo[2]; z < hi[2]; ++z)
      for (int y = lo[1]; y < hi[1]; ++y)
        for (int x = lo[0]; x < hi[0]; ++x) grid_.At(x, y, z).leaf = leaf;
    return leaf;
  }

  // Faces with the same axis, flags and turn share one record. A turn of -1 means that the spec
  // lists no turns, and the texture then lies straight along the world axes.
  int TexInfoIndex(int axis, int32_t flags, int turn) {
    const auto key = std::make_tuple(axis, flags, turn);
    auto found = texinfoIndex_.find(key);
    if (found != texinfoIndex_.end()) return found->second;
    // Axes whose texture normal (T x S) is the face axis, as map compilers lay them.
    double s[3] = {0, 0, 0}, t[3] = {0, 0, 0};
    if (axis == 0) {
      s[1] = 1;
      t[2] = -1;
    } else if (axis == 1) {
      s[0] = 1;
      t[2] = -1;
    } else {
      s[0] = 1;
      t[1] = -1;
    }
    BspTexInfo ti{};
    const double angle = turn < 0 ? 0 : spec_.textureTurns[static_cast<size_t>(turn)] * 3.14159265358979323846 / 180;
    const double scale = spec_.textureScale;
    for (int i = 0; i < 3; ++i) {
      // Turns S and T within the plane of the face, so their cross product keeps its direction. At
      // 90 degrees S becomes the old T, and T becomes the old S negated.
      ti.axisS[i] = static_cast<float>((std::cos(angle) * s[i] + std::sin(angle) * t[i]) * scale);
      ti.axisT[i] = static_cast<float>((std::cos(angle) * t[i] - std::sin(angle) * s[i]) * scale);
    }
    if (turn >= 0) {
      // Shifts the texture by a different amount for each turn: 5 and -3 for the first, 10 and -6
      // for the second.
      ti.axisS[3] = static_cast<float>(5 * (turn + 1));
      ti.axisT[3] = static_cast<float>(-3 * (turn + 1));
    }
    // The index refers to the order in Textures(): 0 is "wall" and 1 is "sky".
    ti.textureIndex = (flags & TEX_SPECIAL) ? 1 : 0;
    ti.flags = flags;
    texinfo_.push_back(ti);
    return texinfoIndex_[key] = static_cast<int>(texinfo_.size()) - 1;
  }

  // One map of style 0 for a lit face, sized from its texture extents the compilers' way.
  void LayOutLightMap(BspFace& face, const std::array<std::array<float, 3>, 4>& corners) {
    const BspTexInfo& ti = texinfo_[static_cast<size_t>(face.texInfoIndex)];
    // Special faces keep the light offset of -1 and the unused styles that AddFace has set.
    if (ti.flags & TEX_SPECIAL) return;
    int samples = 1;
    for (const float* axis : {ti.axisS, ti.axisT}) {
      float low = std::numeric_limits<float>::max(), high = -low;
      for (const auto& c : corners) {
        const float value =
            static_cast<float>(static_cast<double>(c[0]) * axis[0] + static_cast<double>(c[1]) * axis[1] +
                               static_cast<double>(c[2]) * axis[2] + axis[3]);
        low = std::min(low, value);
        high = std::max(high, value);
      }
      // One sample lies at each multiple of 16 that the face reaches, with both ends included. An
      // extent of 0 to 100 gives 7 - 0 + 1 = 8 samples and one of 0 to 64 gives 5, so that face
      // takes 8 x 5 = 40 bytes.
      samples *= static_cast<int>(std::ceil(high / 16) - std::floor(low / 16)) + 1;
    }
    face.styles[0] = 0;
    face.lightOffset = static_cast<int32_t>(lighting_.size());
    // The fill value runs from 64 to 191 with the face's index, so neighbouring faces hold
    // different bytes. The face is not yet in faces_, so the size is its own index: face 2 is
    // filled with 66.
    lighting_.resize(lighting_.size() + static_cast<size_t>(samples), static_cast<uint8_t>(64 + faces_.size() % 128));
  }

  // Corners are matched by exact coordinates. That works because they are copied from grid lines
  // or reached by the same span steps, and it lets adjoining faces share vertexes and so edges.
  int VertexIndex(const std::array<float, 3>& p) {
    auto found = vertexIndex_.find(p);
    if (found != vertexIndex_.end()) return found->second;
    if (vertexes_.size() >= static_cast<size_t>(MAX_MAP_VERTS))
      throw std::length_error("too many vertexes for the map format");
    BspVertex v{};
    for (int a = 0; a < 3; ++a) v.position[a] = p[a];
    vertexes_.push_back(v);
    return vertexIndex_[p] = static_cast<int>(vertexes_.size()) - 1;
  }

  // Two faces that meet run along their common edge in opposite directions. The first stores it,
  // say as edge 5 from vertex 2 to 3, and gets 5; the other asks for 3 to 2 and gets -5.
  int32_t SurfEdge(int from, int to) {
    // The smaller vertex number goes first in the key, so both directions find the same edge.
    auto found = edgeIndex_.find({std::min(from, to), std::max(from, to)});
    if (found != edgeIndex_.end()) {
      const BspEdge& e = edges_[static_cast<size_t>(found->second)];
      return e.vertex[0] == from ? found->second : -found->second;
    }
    BspEdge e{};
    e.vertex[0] = static_cast<uint16_t>(from);
    e.vertex[1] = static_cast<uint16_t>(to);
    edges_.push_back(e);
    const int index = static_cast<int>(edges_.size()) - 1;
    edgeIndex_[{std::min(from, to), std::max(from, to)}] = index;
    return index;
  }

  int AddFace(int axis, float distance, bool towardPlus, int32_t flags, float u0, float u1, float v0, float v1) {
    const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
    std::array<std::array<float, 3>, 4> corners;
    // The four corners go round the rectangle: (u0, v0), (u1, v0), (u1, v1), (u0, v1).
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
      corners[static_cast<size_t>(i)][static_cast<size_t>(axis)] = distance;
      corners[static_cast<size_t>(i)][static_cast<size_t>(ua)] = us[i];
      corners[static_cast<size_t>(i)][static_cast<size_t>(va)] = vs[i];
    }
    // This order runs counter-clockwise seen from +axis; faces are wound clockwise seen
    // from their front.
    if (towardPlus) std::reverse(corners.begin(), corners.end());
    BspFace face{};
    face.planeIndex = static_cast<int16_t>(PlaneIndex(axis, distance));
    face.side = towardPlus ? 0 : 1;
    // Noted before the four edges are appended further down, so it points at the first of them.
    face.firstEdge = static_cast<int32_t>(surfedges_.size());
    face.edgeCount = 4;
    // Faces take the turns in rotation: with three turns, face 4 uses turn 1.
    const int turn = spec_.textureTurns.empty() ? -1 : static_cast<int>(faces_.size() % spec_.textureTurns.size());
    face.texInfoIndex = static_cast<int16_t>(TexInfoIndex(axis, flags, turn));
    // 255 marks a style slot as unused. LayOutLightMap, which also needs the texture info set
    // above, replaces the first slot of a lit face with style 0.
    std::memset(face.styles, 255, sizeof face.styles);
    face.lightOffset = -1;
    if (spec_.laysOutLighting) LayOutLightMap(face, corners);
    int ids[4];
    for (int i = 0; i < 4; ++i) ids[i] = VertexIndex(corners[static_cast<size_t>(i)]);
    // The remainder closes the loop: the last edge runs from corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i) surfedges_.push_back(SurfEdge(ids[i], ids[(i + 1) % 4]));
    if (faces_.size() >= static_cast<size_t>(MAX_MAP_FACES))
      throw std::length_error("too many faces for the map format");
    faces_.push_back(face);
    return static_cast<int>(faces_.size()) - 1;
  }

  // Cuts a rectangle so no piece spans more than the allowed texture units per axis, and
  // lists every piece in the leaves of the open cells it bounds (cells u..u1, v..v1 of the
  // slab open at index open along axis).
  void AddCutFace(int axis, float distance, bool towardPlus, int32_t flags, int open, int u, int u1, int v, int v1) {
    const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
    // The step of both loops below, so it has to be above zero. A side from 0 to 500 with a span
    // of 240 is cut into 0 to 240, 240 to 480 and 480 to 500.
    const float span = spec_.maxFaceSpan;
    const float pu0 = grid_.Low(ua, u), pu1 = grid_.High(ua, u1);
    const float pv0 = grid_.Low(va, v), pv1 = grid_.High(va, v1);
    for (float a = pu0; a < pu1; a += span)
      for (float b = pv0; b < pv1; b += span) {
        const float a1 = std::min(a + span, pu1), b1 = std::min(b + span, pv1);
        const int face = AddFace(axis, distance, towardPlus, flags, a, a1, b, b1);
        for (int y = v; y <= v1; ++y)
          for (int x = u; x <= u1; ++x) {
            // Cells that merely touch the piece along an edge are passed over, so a leaf lists
            // just the pieces that really border it.
            if (grid_.High(ua, x) <= a || grid_.Low(ua, x) >= a1) continue;
            if (grid_.High(va, y) <= b || grid_.Low(va, y) >= b1) continue;
            std::array<int, 3> cell{};
            cell[axis] = open;
            cell[ua] = x;
            cell[va] = y;
            auto& list = leafFaces_[static_cast<size_t>(grid_.At(cell).leaf)];
            // Several cells under one piece often belong to the same leaf. Faces are added in
            // rising order, so a repeat can only be the last entry and no search is needed.
            if (list.empty() || list.back() != face) list.push_back(face);
          }
      }
  }

  void MakeFaces() {
    edges_.push_back(BspEdge{});  // edge 0 cannot carry a sign
    // Needs the final number of leaves, and therefore a finished tree.
    leafFaces_.assign(leafs_.size(), {});
    for (int axis = 0; axis < 3; ++axis) {
      const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
      const int nu = grid_.cells[ua], nv = grid_.cells[va];
      for (int k = 0; k + 1 < grid_.cells[axis]; ++k) {
        // Between cell k and k + 1 along axis lies coordinate coords[axis][k].
        // Label each (u, v) cell pair: 0 no face, else side and flags.
        std::vector<int64_t> label(static_cast<size_t>(nu) * nv, 0);
        // The outside cells at both ends are left out: they are solid on either side of the
        // boundary and would give no face.
        for (int v = 1; v < nv - 1; ++v)
          for (int u = 1; u < nu - 1; ++u) {
            std::array<int, 3> lower{}, upper{};
            lower[axis] = k;
            upper[axis] = k + 1;
            lower[ua] = upper[ua] = u;
            lower[va] = upper[va] = v;
            const Cell& a = grid_.At(lower);
            const Cell& b = grid_.At(upper);
            const bool aSolid = a.contents == CONTENTS_SOLID, bSolid = b.contents == CONTENTS_SOLID;
            // Faces arise only between solid and not solid. A boundary between two kinds of open
            // contents, such as water and air, gets none.
            if (aSolid == bSolid) continue;
            // The texture flags come from the solid side, whose box or outer wall is the surface
            // that is seen.
            const Cell& solid = aSolid ? a : b;
            const int32_t flags = solid.owner == kSolidOwnerOuter
                                      ? spec_.outerTextureFlags
                                      : spec_.boxes[static_cast<size_t>(solid.owner)].textureFlags;
            // Open space above the boundary: the face looks toward +axis.
            label[static_cast<size_t>(v) * nu + u] = (aSolid ? 1 : 2) + (int64_t{flags} << 2);
          }
        // Greedy merge into rectangles of one label.
        for (int v = 1; v < nv - 1; ++v)
          for (int u = 1; u < nu - 1; ++u) {
            const int64_t l = label[static_cast<size_t>(v) * nu + u];
            if (l == 0) continue;
            // Grows the rectangle along u first, then row by row along v, and stops at the first
            // row that does not match over the full width.
            int u1 = u;
            while (u1 + 1 < nu - 1 && label[static_cast<size_t>(v) * nu + u1 + 1] == l) ++u1;
            int v1 = v;
            for (;;) {
              if (v1 + 1 >= nv - 1) break;
              bool rowMatches = true;
              for (int x = u; x <= u1 && rowMatches; ++x) rowMatches = label[static_cast<size_t>(v1 + 1) * nu + x] == l;
              if (!rowMatches) break;
              ++v1;
            }
            // Cleared cells count as done, so the scan neither starts a rectangle there nor runs
            // another one across them.
            for (int y = v; y <= v1; ++y)
              for (int x = u; x <= u1; ++x) label[static_cast<size_t>(y) * nu + x] = 0;
            // The low two bits hold the direction and the rest the flags: flags 1 on a face toward
            // the positive axis give the label 1 + (1 << 2) = 5, and 5 & 3 is 1 while 5 >> 2 is 1.
            const bool towardPlus = (l & 3) == 1;
            AddCutFace(axis, grid_.coords[axis][static_cast<size_t>(k)], towardPlus, static_cast<int32_t>(l >> 2),
                       towardPlus ? k + 1 : k, u, u1, v, v1);
          }
      }
    }
  }

  std::vector<uint8_t> Textures() const {
    // Two 16 x 16 textures with four mip levels each.
    const int header = 40, pixels = 256 + 64 + 16 + 4;
    std::vector<uint8_t> out;
    const int32_t count = 2;
    AppendRecord(out, count);
    // Offsets count from the start of the lump. The count and the two offsets take 12 bytes, so
    // the records begin at 12 and at 12 + 380 = 392.
    for (int32_t i = 0; i < count; ++i) AppendRecord(out, int32_t{12 + i * (header + pixels)});
    const char* names[2] = {"wall", "sky"};
    for (int i = 0; i < count; ++i) {
      char name[16] = {};
      std::strncpy(name, names[i], sizeof name - 1);
      out.insert(out.end(), name, name + 16);
      // Width and height, then where each mip level starts within the record: 40, 296, 360 and
      // 376.
      for (uint32_t v : {16u, 16u, 40u, 40u + 256u, 40u + 256u + 64u, 40u + 256u + 64u + 16u}) AppendRecord(out, v);
      for (int p = 0; p < pixels; ++p) out.push_back(static_cast<uint8_t>(i * 16 + p % 16));
    }
    return out;
  }

  std::string EntityText() const {
    // Raw text from the spec replaces the entity list entirely, which lets tests supply text that
    // is not well formed.
    if (spec_.entityText) return *spec_.entityText;
    std::string text;
    for (const MapEntity& e : spec_.entities) {
      text += "{\n";
      for (const auto& [key, value] : e.pairs) text += "\"" + key + "\" \"" + value + "\"\n";
      text += "}\n";
    }
    return text;
  }

  MapLumps Lumps() {
    MapLumps out;
    auto records = [](const auto& table) {
      std::vector<uint8_t> bytes;
      for (const auto& r : table) AppendRecord(bytes, r);
      return bytes;
    };
    std::vector<BspClipNode> clipnodes;
    for (const BspNode& n : nodes_) {
      // The clip nodes mirror the drawing nodes one for one, so node children keep their index. A
      // leaf child is replaced by the contents of that leaf: child -4 stands for leaf 3.
      BspClipNode c{};
      c.planeIndex = n.planeIndex;
      for (int i = 0; i < 2; ++i)
        c.child[i] =
            n.child[i] >= 0 ? n.child[i] : static_cast<int16_t>(leafs_[static_cast<size_t>(-n.child[i] - 1)].contents);
      clipnodes.push_back(c);
    }
    BspModel world{};
    for (int a = 0; a < 3; ++a) {
      world.boundsMin[a] = spec_.worldMin[a] - 1;
      world.boundsMax[a] = spec_.worldMax[a] + 1;
    }
    // The shared solid leaf 0 is not counted.
    world.visLeafCount = static_cast<int32_t>(leafs_.size()) - 1;
    world.firstFace = 0;
    world.faceCount = static_cast<int32_t>(faces_.size());
    const std::string text = EntityText();
    out.lumps[LUMP_ENTITIES].assign(text.begin(), text.end());
    out.lumps[LUMP_ENTITIES].push_back(0);
    out.lumps[LUMP_PLANES] = records(planes_);
    out.lumps[LUMP_TEXTURES] = Textures();
    out.lumps[LUMP_VERTEXES] = records(vertexes_);
    out.lumps[LUMP_NODES] = records(nodes_);
    out.lumps[LUMP_TEXINFO] = records(texinfo_);
    out.lumps[LUMP_FACES] = records(faces_);
    out.lumps[LUMP_LIGHTING] = lighting_;
    out.lumps[LUMP_CLIPNODES] = records(clipnodes);
    std::vector<uint16_t> marksurfaces;
    for (size_t i = 0; i < leafs_.size(); ++i) {
      if (marksurfaces.size() + leafFaces_[i].size() > static_cast<size_t>(MAX_MAP_MARKSURFACES))
        throw std::length_error("too many marksurfaces for the map format");
      // Sets the range of each leaf in the common face list. This must be finished before the
      // leaves are turned into bytes below.
      leafs_[i].firstMarkSurface = static_cast<uint16_t>(marksurfaces.size());
      leafs_[i].markSurfaceCount = static_cast<uint16_t>(leafFaces_[i].size());
      for (int face : leafFaces_[i]) marksurfaces.push_back(static_cast<uint16_t>(face));
    }
    out.lumps[LUMP_LEAFS] = records(leafs_);
    out.lumps[LUMP_MARKSURFACES] = records(marksurfaces);
    out.lumps[LUMP_EDGES] = records(edges_);
    out.lumps[LUMP_SURFEDGES] = records(surfedges_);
    out.lumps[LUMP_MODELS] = records(std::vector<BspModel>{world});
    return out;
  }

  const MapSpec& spec_;
  Grid grid_;
  std::vector<BspPlane> planes_;
  std::map<std::pair<int, float>, int> planeIndex_;
  std::vector<BspNode> nodes_;
  std::vector<BspLeaf> leafs_;
  std::vector<BspTexInfo> texinfo_;
  std::map<std::tuple<int, int32_t, int>, int> texinfoIndex_;
  std::vector<BspVertex> vertexes_;
  std::map<std::array<float, 3>, int> vertexIndex_;
  std::vector<BspEdge> edges_;
  std::map<std::pair<int, int>, int> edgeIndex_;
  std::vector<int32_t> surfedges_;
  std::vector<BspFace> faces_;
  std::vector<std::vector<int>> leafFaces_;  // faces bounding each leaf, in face order
  std::vector<uint8_t> lighting_;
};

}  // namespace

MapEntity Worldspawn() { return MapEntity{{{"classname", "worldspawn"}}}; }

MapEntity Light(double x, double y, double z, int level, std::vector<std::pair<std::string, std::string>> extra,
                const std::string& classname) {
  auto number = [](double v) {
    // to_string always writes six decimals, so 64 arrives as "64.000000" and is trimmed to "64",
    // and 1.5 ends as "1.5". The decimal point stops the trimming, so the zeros of 100 survive.
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  MapEntity e{{{"classname", classname},
               {"origin", number(x) + " " + number(y) + " " + number(z)},
               {"light", std::to_string(level)}}};
  // Extra pairs are appended, not merged: a key that is already present, such as "light", would
  // then appear twice in the entity.
  e.pairs.insert(e.pairs.end(), extra.begin(), extra.end());
  return e;
}

MapEntity Entity(const std::string& classname, std::vector<std::pair<std::string, std::string>> pairs) {
  MapEntity e{{{"classname", classname}}};
  e.pairs.insert(e.pairs.end(), pairs.begin(), pairs.end());
  return e;
}

MapLumps BuildMapLumps(const MapSpec& spec) { return Builder(spec).Build(); }

std::vector<uint8_t> AssembleMap(const MapLumps& lumps, int32_t version) {
  BspHeader header{};
  header.version = version;
  // Keeps room for the header, which is copied in at the end because the lump offsets are known
  // only then.
  std::vector<uint8_t> out(sizeof header, 0);
  for (int i = 0; i < kLumpCount; ++i) {
    const auto& lump = lumps.lumps[static_cast<size_t>(i)];
    header.lumps[i].offset = static_cast<int32_t>(out.size());
    header.lumps[i].length = static_cast<int32_t>(lump.size());
    out.insert(out.end(), lump.begin(), lump.end());
    // Pads to a multiple of four so that the next lump starts aligned: 137 bytes grow to 140. The
    // length noted above leaves the padding out.
    out.resize((out.size() + 3) & ~size_t{3}, 0);
  }
  std::memcpy(out.data(), &header, sizeof header);
  return out;
}

std::vector<uint8_t> BuildMapBytes(const MapSpec& spec) { return AssembleMap(BuildMapLumps(spec)); }

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // Stream buffer iterators hand over the raw bytes; formatted reading would skip those that look
  // like white space.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteMap(const std::string& path, const MapSpec& spec) { WriteFileBytes(path, BuildMapBytes(spec)); }

// Goes through the same lumps as a map file, so a table index found here also holds for the file
// built from the same spec.
std::unique_ptr<BspTables> BuildMapTables(const MapSpec& spec) {
  const MapLumps lumps = BuildMapLumps(spec);
  auto t = AllocateBspTables();
  auto copy = [&](int lump, auto& table, size_t elementSize, int32_t& count) {
    const auto& bytes = lumps.lumps[static_cast<size_t>(lump)];
    // The builder writes whole records, so the division leaves no remainder and the copy below
    // fills the table exactly.
    count = static_cast<int32_t>(bytes.size() / elementSize);
    table.resize(static_cast<size_t>(count));
    // The data pointer of an empty vector may be null, which memcpy does not allow even for a
    // length of zero.
    if (!bytes.empty()) std::memcpy(table.data(), bytes.data(), bytes.size());
  };
  copy(LUMP_ENTITIES, t->entdata, 1, t->entdatasize);
  copy(LUMP_PLANES, t->planes, sizeof(BspPlane), t->planeCount);
  copy(LUMP_TEXTURES, t->texdata, 1, t->texdatasize);
  copy(LUMP_VERTEXES, t->vertexes, sizeof(BspVertex), t->vertexCount);
  copy(LUMP_VISIBILITY, t->visdata, 1, t->visdatasize);
  copy(LUMP_NODES, t->nodes, sizeof(BspNode), t->nodeCount);
  copy(LUMP_TEXINFO, t->texinfo, sizeof(BspTexInfo), t->texinfoCount);
  copy(LUMP_FACES, t->faces, sizeof(BspFace), t->faceCount);
  copy(LUMP_LIGHTING, t->lightdata, 1, t->lightdatasize);
  copy(LUMP_CLIPNODES, t->clipnodes, sizeof(BspClipNode), t->clipnodeCount);
  copy(LUMP_LEAFS, t->leafs, sizeof(BspLeaf), t->leafCount);
  copy(LUMP_MARKSURFACES, t->marksurfaces, sizeof(uint16_t), t->marksurfaceCount);
  copy(LUMP_EDGES, t->edges, sizeof(BspEdge), t->edgeCount);
  copy(LUMP_SURFEDGES, t->surfedges, sizeof(int32_t), t->surfedgeCount);
  copy(LUMP_MODELS, t->models, sizeof(BspModel), t->modelCount);
  return t;
}

// Splits the bytes of a map into its lumps. The version is passed on in the header without a
// check, so maps of another version can be read too.
MapFileLumps ReadMapLumps(const std::vector<uint8_t>& bytes) {
  MapFileLumps out{};
  if (bytes.size() < sizeof out.header) throw std::runtime_error("map shorter than its header");
  std::memcpy(&out.header, bytes.data(), sizeof out.header);
  for (int i = 0; i < kLumpCount; ++i) {
    const LumpEntry& l = out.header.lumps[i];
    // Negative values are ruled out first, then the sum is formed in size_t, where two large
    // 32-bit numbers cannot overflow as they would in int32_t.
    if (l.offset < 0 || l.length < 0 || size_t(l.offset) + size_t(l.length) > bytes.size())
      throw std::runtime_error("lump outside the map");
    out.lumps.lumps[static_cast<size_t>(i)].assign(bytes.begin() + l.offset, bytes.begin() + l.offset + l.length);
  }
  return out;
}

// Returns the first face that looks along the given normal and contains the point, or -1. The
// comparisons are exact, which suits the builder's axis-aligned planes; callers have to give a
// point lying precisely on the surface.
int FindFace(const BspTables& t, const std::array<float, 3>& point, const std::array<float, 3>& normal) {
  for (int f = 0; f < t.faceCount; ++f) {
    const BspFace& face = t.faces[f];
    const BspPlane& plane = t.planes[face.planeIndex];
    // Planes are stored facing the positive axis, so a face on the back side has its normal turned
    // round before the comparison.
    const float sign = face.side ? -1.0f : 1.0f;
    bool sameNormal = true;
    for (int a = 0; a < 3; ++a) sameNormal = sameNormal && plane.normal[a] * sign == normal[static_cast<size_t>(a)];
    if (!sameNormal) continue;
    if (plane.normal[0] * point[0] + plane.normal[1] * point[1] + plane.normal[2] * point[2] != plane.distance)
      continue;
    float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max()};
    float hi[3] = {-lo[0], -lo[1], -lo[2]};
    for (int e = 0; e < face.edgeCount; ++e) {
      const int32_t se = t.surfedges[face.firstEdge + e];
      // A negative entry means that the edge is walked backwards, so its second vertex is where
      // this side of the face starts.
      const int v = se >= 0 ? t.edges[se].vertex[0] : t.edges[-se].vertex[1];
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], t.vertexes[v].position[a]);
        hi[a] = std::max(hi[a], t.vertexes[v].position[a]);
      }
    }
    bool inside = true;
    // The faces are axis-aligned rectangles, so their bounding box is their exact shape. The
    // limits are inclusive: a point on an edge shared by two coplanar faces gives the one with the
    // lower index.
    for (int a = 0; a < 3; ++a)
      inside = inside && point[static_cast<size_t>(a)] >= lo[a] && point[static_cast<size_t>(a)] <= hi[a];
    if (inside) return f;
  }
  return -1;
}

}  // namespace lumora::testmaps
