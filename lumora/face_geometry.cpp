/*
 * Turns one face of the map into the world positions at which its light is computed. The functions
 * share one FaceLightWork and build on each other, so they run in the order they stand in: the
 * face is copied in, its plane is turned to the lit side, the texture axes become world steps, the
 * vertices give the grid, and the points are placed on it. Bad texinfo indexes and grid sizes stop
 * in FatalError before a later step relies on them.
 */
#include "lumora/face_geometry.h"

#include <algorithm>
#include <cmath>

#include "lumora/trace_tree.h"

namespace lumora {

namespace {

// Moves a texture coordinate 8 units toward the middle of the face, stopping at the middle.
double StepTowardMiddle(double value, double middle) {
  if (value > middle) {
    value -= 8;
    if (value < middle) {
      value = middle;
    }
  } else {
    value += 8;
    if (value > middle) {
      value = middle;
    }
  }
  return value;
}

}  // namespace

void StartFaceLightWork(const BspTables& map, int faceIndex, FaceLightWork& work) {
  work.mapCount = 0;
  work.colored = false;
  work.planeDistance = 0;
  work.pointCount = 0;
  for (int i = 0; i < 3; ++i) {
    work.planeNormal[i] = 0;
    work.gridOrigin[i] = 0;
    for (int axis = 0; axis < 2; ++axis) {
      work.surfaceAxes[axis][i] = 0;
      work.sampleSteps[axis][i] = 0;
    }
  }
  for (int axis = 0; axis < 2; ++axis) {
    work.coordMin[axis] = 0;
    work.coordMax[axis] = 0;
    work.gridMin[axis] = 0;
    work.gridSize[axis] = 0;
  }
  for (int slot = 0; slot < kMaxLightMaps; ++slot) {
    work.mapStyles[slot] = 0;
  }
  work.faceIndex = faceIndex;
  // The later steps read this copy, so it has to be filled before any of them runs.
  work.face = map.faces[faceIndex];
  work.lineTests = 0;
}

void SetFacePlane(const BspTables& map, FaceLightWork& work) {
  const int planeIndex = work.face.planeIndex;
  if (planeIndex < 0 || planeIndex >= map.planeCount) {
    FatalError("Face %i refers to plane %i, which does not exist", work.faceIndex, planeIndex);
  }
  const BspPlane& plane = map.planes[planeIndex];
  for (int i = 0; i < 3; ++i) {
    work.planeNormal[i] = plane.normal[i];
  }
  work.planeDistance = plane.distance;
  // Negating both normal and distance keeps the same plane but swaps its front: (0, 0, 1) at 64
  // becomes (0, 0, -1) at -64, and a point at z = 40 is then 24 units in front.
  if (work.face.side != 0) {
    for (int i = 0; i < 3; ++i) {
      work.planeNormal[i] = -work.planeNormal[i];
    }
    work.planeDistance = -work.planeDistance;
  }
}

void SetupFaceVectors(const BspTables& map, FaceLightWork& work) {
  const int texInfoIndex = work.face.texInfoIndex;
  if (texInfoIndex < 0 || texInfoIndex >= map.texinfoCount) {
    FatalError("Face %i refers to texinfo %i, which does not exist", work.faceIndex, texInfoIndex);
  }
  const BspTexInfo& tex = map.texinfo[texInfoIndex];
  double s[4];
  double t[4];
  for (int i = 0; i < 4; ++i) {
    s[i] = tex.axisS[i];
    t[i] = tex.axisT[i];
  }
  for (int i = 0; i < 3; ++i) {
    work.surfaceAxes[0][i] = s[i];
    work.surfaceAxes[1][i] = t[i];
  }

  // Moving along the texture normal changes neither s nor t.
  double normal[3] = {t[1] * s[2] - t[2] * s[1], t[2] * s[0] - t[0] * s[2],
                      t[0] * s[1] - t[1] * s[0]};
  Normalize(normal);

  float scale = static_cast<float>(DotProduct(normal, work.planeNormal));
  // Zero means the texture normal lies in the face plane. Axes whose cross product is zero end
  // here too, since Normalize leaves a zero vector alone; past this test neither axis has length
  // 0, so the divisions below are defined.
  if (scale == 0) {
    FatalError("Texture axis perpendicular to face");
  }
  if (scale < 0) {
    scale = -scale;
    for (int i = 0; i < 3; ++i) {
      normal[i] = -normal[i];
    }
  }
  // Distance along the texture normal per unit of distance along the face normal.
  scale = 1 / scale;

  // An axis divided by its squared length is the move that raises its own coordinate by 1: (0.5,
  // 0, 0) gives (2, 0, 0). Taking off d times the texture normal brings that move into the face
  // plane without changing s or t.
  for (int axis = 0; axis < 2; ++axis) {
    const double* surfaceAxis = work.surfaceAxes[axis];
    const double length = VectorLength(surfaceAxis);
    const double d = DotProduct(surfaceAxis, work.planeNormal) * scale;
    const double lengthScale = (1 / length) * (1 / length);
    for (int i = 0; i < 3; ++i) {
      work.sampleSteps[axis][i] = (surfaceAxis[i] - d * normal[i]) * lengthScale;
    }
  }

  for (int i = 0; i < 3; ++i) {
    work.gridOrigin[i] = -s[3] * work.sampleSteps[0][i] - t[3] * work.sampleSteps[1][i];
  }
  // Slides the origin along the texture normal until it is one unit in front of the face. With
  // both normals (0, 0, 1), distance 64 and an origin at z = 0, d is -65 and the origin ends at z
  // = 65. The steps lie in the plane, so points built from them keep that one unit.
  const double d = (DotProduct(work.gridOrigin, work.planeNormal) - work.planeDistance - 1) * scale;
  for (int i = 0; i < 3; ++i) {
    work.gridOrigin[i] = work.gridOrigin[i] - d * normal[i];
  }
}

void MeasureFaceExtents(const BspTables& map, FaceLightWork& work) {
  // The index needs no test here because SetupFaceVectors has already refused a bad one.
  const BspTexInfo& tex = map.texinfo[work.face.texInfoIndex];
  work.coordMin[0] = work.coordMin[1] = 999999;
  work.coordMax[0] = work.coordMax[1] = -99999;

  // 64 bits keep the sum of first edge and count from overflowing in the test below.
  const int64_t firstEdge = work.face.firstEdge;
  const int edgeCount = work.face.edgeCount;
  if (firstEdge < 0 || edgeCount < 0 || firstEdge + edgeCount > map.surfedgeCount) {
    FatalError("Face %i refers to surfedges %lli to %lli, which do not all exist", work.faceIndex,
               static_cast<long long>(firstEdge),
               static_cast<long long>(firstEdge + edgeCount - 1));
  }
  for (int i = 0; i < edgeCount; ++i) {
    const int64_t edge = map.surfedges[firstEdge + i];
    const int64_t edgeIndex = edge >= 0 ? edge : -edge;
    if (edgeIndex >= map.edgeCount) {
      FatalError("Face %i refers to edge %lli, which does not exist", work.faceIndex,
                 static_cast<long long>(edgeIndex));
    }
    // The sign gives the direction of the edge: surfedge -7 is edge 7 walked backward and starts
    // at its second vertex. One vertex per edge is enough, as the edges of a face form a closed
    // loop.
    const int vertexIndex = map.edges[edgeIndex].vertex[edge >= 0 ? 0 : 1];
    if (vertexIndex >= map.vertexCount) {
      FatalError("Face %i refers to vertex %i, which does not exist", work.faceIndex, vertexIndex);
    }
    const BspVertex& vertex = map.vertexes[vertexIndex];
    const double position[3] = {vertex.position[0], vertex.position[1], vertex.position[2]};
    for (int axis = 0; axis < 2; ++axis) {
      const float* texAxis = axis == 0 ? tex.axisS : tex.axisT;
      const double axisXyz[3] = {texAxis[0], texAxis[1], texAxis[2]};
      const double value = DotProduct(position, axisXyz) + static_cast<double>(texAxis[3]);
      if (value < work.coordMin[axis]) {
        work.coordMin[axis] = value;
      }
      if (value > work.coordMax[axis]) {
        work.coordMax[axis] = value;
      }
    }
  }

  for (int axis = 0; axis < 2; ++axis) {
    // A face without edges keeps the start values, so its extent comes out negative; it is
    // refused here, before any point is placed. Far-out coordinates (or NaN) are refused
    // before they are turned into single precision or integers.
    const double low = work.coordMin[axis];
    const double high = work.coordMax[axis];
    // Written as a negated "within range" because a NaN fails both comparisons and is refused as
    // well.
    if (!(std::fabs(low) < 1e30 && std::fabs(high) < 1e30)) {
      FatalError("Bad surface extents");
    }
    // Map compilers size light maps from the extents rounded to single precision, and engines
    // read the lump with those sizes: the grid must match them, or rows and columns slip.
    const double first = std::floor(static_cast<double>(static_cast<float>(low)) * 0.0625);
    // Extents of 5 to 70 give first 0 and last 5, so gridSize is 5 and the axis has 6 samples.
    const double last = std::ceil(static_cast<double>(static_cast<float>(high)) * 0.0625);
    const double size = last - first;
    // 17 steps make 18 samples, doubled to 36 by extra sampling, which just fills the 36 x 36
    // point arrays. The limit on first keeps 16 * gridMin within 32 bits when the points are
    // placed.
    if (!(size >= 0 && size <= kMaxGridSteps) || !(std::fabs(first) < 1e8)) {
      FatalError("Bad surface extents");
    }
    work.gridMin[axis] = static_cast<int32_t>(first);
    work.gridSize[axis] = static_cast<int32_t>(last) - work.gridMin[axis];
  }
}

void PlaceSamplePoints(const TraceTree& tree, bool extraSampling, FaceLightWork& work) {
  const double mids = (work.coordMin[0] + work.coordMax[0]) / 2;
  const double midt = (work.coordMin[1] + work.coordMax[1]) / 2;
  const double* stepS = work.sampleSteps[0];
  const double* stepT = work.sampleSteps[1];
  double faceMid[3];
  for (int i = 0; i < 3; ++i) {
    faceMid[i] = work.gridOrigin[i] + mids * stepS[i] + midt * stepT[i];
  }

  int width;
  int height;
  double startS;
  double startT;
  double step;
  if (extraSampling) {
    // Four points stand for each sample, and OutputByte averages them. For gridMin 0 and gridSize
    // 5 the 12 coordinates run from -8 to 80 in steps of 8.
    width = 2 * (work.gridSize[0] + 1);
    height = 2 * (work.gridSize[1] + 1);
    startS = 16 * (work.gridMin[0] - 0.5);
    startT = 16 * (work.gridMin[1] - 0.5);
    step = 8;
  } else {
    width = work.gridSize[0] + 1;
    height = work.gridSize[1] + 1;
    startS = 16 * work.gridMin[0];
    startT = 16 * work.gridMin[1];
    step = 16;
  }
  work.pointCount = width * height;

  uint64_t lineTests = 0;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // OutputByte finds a sample's points by this row-by-row index, so the two must change
      // together.
      double* point = work.points[row * width + column];
      double us = startS + column * step;
      double ut = startT + row * step;
      for (int attempt = 0; attempt < 6; ++attempt) {
        for (int i = 0; i < 3; ++i) {
          point[i] = work.gridOrigin[i] + us * stepS[i] + ut * stepT[i];
        }
        ++lineTests;
        if (tree.LineIsClear(faceMid, point)) {  // RayLength would not be -1
          break;
        }
        // Blocked tries step t and s in turn, t first, so the sixth try tests a place up to 24
        // units along t and 16 along s from the start.
        if (attempt & 1) {
          us = StepTowardMiddle(us, mids);
        } else {
          ut = StepTowardMiddle(ut, midt);
        }
        double move[3];
        for (int i = 0; i < 3; ++i) {
          move[i] = faceMid[i] - point[i];
        }
        Normalize(move);
        for (int i = 0; i < 3; ++i) {
          // The next try computes point afresh from us and ut, so this move lasts only when the
          // sixth try is blocked too.
          point[i] = point[i] + 8 * move[i];
        }
      }
    }
  }
  work.lineTests += lineTests;
  // The bounds must come from the final positions, because the lighting skips whole faces by them.
  MeasurePointBounds(work);
}

void MeasurePointBounds(FaceLightWork& work) {
  for (int i = 0; i < 3; ++i) {
    // Starting from point 0 needs at least one point, which PlaceSamplePoints provides because
    // gridSize is never negative.
    work.pointLow[i] = work.pointHigh[i] = work.points[0][i];
  }
  for (int p = 1; p < work.pointCount; ++p) {
    for (int i = 0; i < 3; ++i) {
      work.pointLow[i] = std::min(work.pointLow[i], work.points[p][i]);
      work.pointHigh[i] = std::max(work.pointHigh[i], work.points[p][i]);
    }
  }
}

}  // namespace lumora
