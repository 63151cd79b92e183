// Builds valid version-29 maps for the tests from axis-aligned boxes and a list of entities.
//
// The open space of the map is the box [worldMin, worldMax]; everything outside it is solid.
// Boxes inside it are solid (or carry another content code, such as water, that does not
// block). The builder lays a grid over every box coordinate, classifies each grid cell, and
// makes from it:
//  - a real node tree of axial planes (front child = the side of greater coordinate) whose
//    leaves are the solid leaf 0 and one leaf per uniform open region;
//  - clipnodes mirroring the node tree;
//  - one face on every boundary between a solid and an open cell, merged into rectangles and
//    then cut so that no face spans more than maxFaceSpan texture units on either axis;
//    texture coordinates are world coordinates (unit axes, offset 0) unless the spec turns
//    the axes;
//  - texinfo per face orientation and flags, edges (edge 0 unused), surfedges, vertexes,
//    model 0 over all faces, and a textures lump of two small textures with its directory.
//  - marksurfaces: each open leaf lists the faces that bound it.
// The visibility lump is empty and nodes list no faces.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumora/bsp_file.h"

namespace lumora::testmaps {

struct Box {
  float min[3];
  float max[3];
  int32_t contents = CONTENTS_SOLID;  // other negative codes make open, non-blocking space
  int32_t textureFlags = 0;           // flags of the faces on this box (TEX_SPECIAL: unlit)
};

struct MapEntity {
  std::vector<std::pair<std::string, std::string>> pairs;  // in text order
};

struct MapSpec {
  float worldMin[3] = {0, 0, 0};
  float worldMax[3] = {512, 512, 256};
  std::vector<Box> boxes;                 // later boxes do not override earlier solid ones
  std::vector<MapEntity> entities;        // written in this order; no worldspawn is added
  std::optional<std::string> entityText;  // used verbatim (plus a NUL) instead of entities
  int32_t outerTextureFlags = 0;          // flags of the faces on the outer walls
  float maxFaceSpan = 240;
  // Slanted texture axes: face i has its axes turned in the face plane by textureTurns[i %
  // size] degrees (in double, so a quarter turn leaves a trace of the other axis, as editors'
  // turns do), scaled to textureScale texture units per world unit and shifted by whole
  // units; empty keeps the plain world axes.
  std::vector<float> textureTurns;
  float textureScale = 1;
  // A lighting lump as map compilers lay it: one map of style 0 per lit face, back to back,
  // sized from texture extents in double rounded to single precision.
  bool laysOutLighting = false;
};

MapEntity Worldspawn();
// A light of class "light" (or classname) at origin with the given level; extra pairs follow
// in order.
MapEntity Light(double x, double y, double z, int level = 300,
                std::vector<std::pair<std::string, std::string>> extra = {}, const std::string& classname = "light");
MapEntity Entity(const std::string& classname, std::vector<std::pair<std::string, std::string>> pairs = {});

// The fifteen lumps of a map as file bytes (little-endian), by lump index.
struct MapLumps {
  std::array<std::vector<uint8_t>, kLumpCount> lumps;
};

MapLumps BuildMapLumps(const MapSpec& spec);
// Header and lumps, in lump index order, each lump starting at a multiple of 4.
std::vector<uint8_t> AssembleMap(const MapLumps& lumps, int32_t version = kBspVersion);
std::vector<uint8_t> BuildMapBytes(const MapSpec& spec);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteMap(const std::string& path, const MapSpec& spec);
// The map loaded into fresh tables, in host order, without going through a file.
std::unique_ptr<BspTables> BuildMapTables(const MapSpec& spec);

// The lump bytes of a map file, read straight from its directory.
struct MapFileLumps {
  BspHeader header;
  MapLumps lumps;
};
MapFileLumps ReadMapLumps(const std::vector<uint8_t>& bytes);

// Index of the face whose plane holds point, that faces along normal (a unit axis, signed)
// and whose rectangle contains point; -1 when there is none.
int FindFace(const BspTables& tables, const std::array<float, 3>& point, const std::array<float, 3>& normal);

}  // namespace lumora::testmaps
