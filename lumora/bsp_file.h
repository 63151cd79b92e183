// The compiled map file (version 29): lump tables, byte order, load and save.
//
// A map is held in one BspTables, whose tables LoadBSPFile sizes from the map; after it every
// value is in host byte order. All errors stop the run through FatalError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumora {

constexpr int32_t kBspVersion = 29;
constexpr int kLumpCount = 15;
constexpr int kBspHeaderSize = 124;

enum LumpIndex : int {
  LUMP_ENTITIES = 0,
  LUMP_PLANES = 1,
  LUMP_TEXTURES = 2,
  LUMP_VERTEXES = 3,
  LUMP_VISIBILITY = 4,
  LUMP_NODES = 5,
  LUMP_TEXINFO = 6,
  LUMP_FACES = 7,
  LUMP_LIGHTING = 8,
  LUMP_CLIPNODES = 9,
  LUMP_LEAFS = 10,
  LUMP_MARKSURFACES = 11,
  LUMP_EDGES = 12,
  LUMP_SURFEDGES = 13,
  LUMP_MODELS = 14,
};

// The counts that the format stores in 16-bit fields (face, vertex, node, leaf, clip node and
// mark-surface indices) are bounded by them. Every other lump is as large as the map makes it,
// up to what the file's 32-bit offsets can address.
constexpr int MAX_MAP_VERTS = 65535;
constexpr int MAX_MAP_NODES = 32767;
constexpr int MAX_MAP_FACES = 65535;
constexpr int MAX_MAP_CLIPNODES = 32767;
constexpr int MAX_MAP_LEAFS = 32767;
constexpr int MAX_MAP_MARKSURFACES = 65535;
// The last byte a lump of the file can reach: offsets and lengths are signed 32-bit.
constexpr int64_t kMaxFileBytes = INT32_MAX;

constexpr int32_t CONTENTS_EMPTY = -1;
constexpr int32_t CONTENTS_SOLID = -2;
constexpr int32_t CONTENTS_SKY = -6;
constexpr int32_t TEX_SPECIAL = 1;  // texinfo flags bit 0: the surface gets no light map

struct LumpEntry {
  int32_t offset;
  int32_t length;
};

struct BspHeader {
  int32_t version;
  LumpEntry lumps[kLumpCount];
};

struct BspPlane {
  float normal[3];
  float distance;
  int32_t axisType;  // 0, 1, 2: the normal is the x, y or z axis; other: general
};

struct BspVertex {
  float position[3];
};

struct BspNode {
  int32_t planeIndex;
  int16_t child[2];  // front first; c >= 0 a node, c < 0 leaf number -c - 1
  int16_t boundsMin[3];
  int16_t boundsMax[3];
  uint16_t firstFace;
  uint16_t faceCount;
};

struct BspTexInfo {
  float axisS[4];  // x, y, z, offset
  float axisT[4];
  int32_t textureIndex;
  int32_t flags;
};

struct BspFace {
  int16_t planeIndex;
  int16_t side;  // nonzero: the face points along the negated plane normal
  int32_t firstEdge;
  int16_t edgeCount;
  int16_t texInfoIndex;
  uint8_t styles[4];    // 255 = slot unused
  int32_t lightOffset;  // -1 = no light map
};

struct BspClipNode {
  int32_t planeIndex;
  int16_t child[2];
};

struct BspLeaf {
  int32_t contents;
  int32_t visOffset;
  int16_t boundsMin[3];
  int16_t boundsMax[3];
  uint16_t firstMarkSurface;
  uint16_t markSurfaceCount;
  uint8_t ambientLevels[4];
};

struct BspEdge {
  uint16_t vertex[2];
};

struct BspModel {
  float boundsMin[3];
  float boundsMax[3];
  float origin[3];
  int32_t headNode[4];
  int32_t visLeafCount;
  int32_t firstFace;
  int32_t faceCount;
};

static_assert(sizeof(BspHeader) == kBspHeaderSize);
static_assert(sizeof(BspPlane) == 20);
static_assert(sizeof(BspVertex) == 12);
static_assert(sizeof(BspNode) == 24);
static_assert(sizeof(BspTexInfo) == 40);
static_assert(sizeof(BspFace) == 20);
static_assert(sizeof(BspClipNode) == 8);
static_assert(sizeof(BspLeaf) == 28);
static_assert(sizeof(BspEdge) == 4);
static_assert(sizeof(BspModel) == 64);

// The lump tables of one map, each holding exactly its count of elements (bytes for the four
// byte lumps), sized from the map that is loaded.
struct BspTables {
  std::vector<uint8_t> entdata;
  int32_t entdatasize = 0;
  std::vector<BspPlane> planes;
  int32_t planeCount = 0;
  std::vector<uint8_t> texdata;
  int32_t texdatasize = 0;
  std::vector<BspVertex> vertexes;
  int32_t vertexCount = 0;
  std::vector<uint8_t> visdata;
  int32_t visdatasize = 0;
  std::vector<BspNode> nodes;
  int32_t nodeCount = 0;
  std::vector<BspTexInfo> texinfo;
  int32_t texinfoCount = 0;
  std::vector<BspFace> faces;
  int32_t faceCount = 0;
  // The lighting lump of the loaded map; once ResetLightData has run, the light data area, of
  // which the first lightdatasize bytes are the lump.
  std::vector<uint8_t> lightdata;
  int32_t lightdatasize = 0;
  // After a lighting in colour: red, green and blue for every byte of the light data area,
  // the samples of the .lit file.
  std::vector<uint8_t> litdata;
  std::vector<BspClipNode> clipnodes;
  int32_t clipnodeCount = 0;
  std::vector<BspLeaf> leafs;
  int32_t leafCount = 0;
  std::vector<uint16_t> marksurfaces;
  int32_t marksurfaceCount = 0;
  std::vector<BspEdge> edges;
  int32_t edgeCount = 0;
  std::vector<int32_t> surfedges;
  int32_t surfedgeCount = 0;
  std::vector<BspModel> models;
  int32_t modelCount = 0;

  // The light data area inside lightdata, from which GetFileSpace hands out blocks.
  uint8_t* LightDataBase = nullptr;
  uint8_t* LightDataNext = nullptr;
  uint8_t* LightDataEnd = nullptr;
};

// Empty tables, to be filled by LoadBSPFile.
std::unique_ptr<BspTables> AllocateBspTables();

void LoadBSPFile(BspTables& tables, const std::string& path);
// Writes to a temporary file beside the path and renames it over the path only when all is
// written, so a failed save leaves the existing file as it was. The tables are back in host
// order afterwards.
void SaveBSPFile(BspTables& tables, const std::string& path);
// The coloured-light file beside a map: its path with the extension (if any) replaced by .lit.
std::string LitPathOf(const std::string& mapPath);
// Writes the .lit of the tables' lighting (litdata) with the same safe replace as the map.
void SaveLitFile(const BspTables& tables, const std::string& path);
// Stops with "... is read-only" when the map's permissions forbid writing it (also to a user
// whom the system would let write anyway); a map that does not exist passes.
void RefuseReadOnlyMap(const std::string& path);
// Removes the temporary files that saves of the map cut short (kill -9, a power cut) left beside
// it and that no live save holds, and names them on one line.
void RemoveLeftoversOfMap(const std::string& path);

// Where each lump of a saved file lies, given the byte lengths by lump index: back to back
// after the header in the order SaveBSPFile writes them, each at a multiple of 4; the version
// is set. Stops through FatalError when a lump would end beyond kMaxFileBytes.
BspHeader PlanBspLayout(const int64_t lengths[kLumpCount]);

// toFile: the tables hold host order and are put into file order; false for the way back.
// swapBytes says whether file order differs from host order; tests force it to exercise the
// conversion of a big-endian host.
bool HostIsBigEndian();
void ConvertBspByteOrder(BspTables& tables, bool toFile, bool swapBytes = HostIsBigEndian());

// Light data area: ResetLightData with the bytes the faces' blocks take before the first face
// (an area of zeros), GetFileSpace per block (addresses back to back, each at a multiple of 4
// from LightDataBase).
void ResetLightData(BspTables& tables, size_t areaSize);
uint8_t* GetFileSpace(BspTables& tables, int size);

// Prints the error banner and the formatted message on standard output and ends the process
// with exit code 1. On a thread that holds a ScopedFatalErrorThrows it throws
// FatalErrorException with the formatted message instead (tests, and workers whose errors
// are reported later in a fixed order).
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// What FatalError prints: the error banner, the message and a line feed.
void PrintFatalError(const std::string& message);

class FatalErrorException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScopedFatalErrorThrows {
 public:
  ScopedFatalErrorThrows();
  ~ScopedFatalErrorThrows();
  ScopedFatalErrorThrows(const ScopedFatalErrorThrows&) = delete;
  ScopedFatalErrorThrows& operator=(const ScopedFatalErrorThrows&) = delete;

 private:
  bool previous_;
};

// File routines; each stops the run through FatalError on failure.
// A file open for reading, closed when it goes.
struct InputFile {
  explicit InputFile(int d) : descriptor(d) {}
  ~InputFile();
  InputFile(InputFile&& other) noexcept : descriptor(other.descriptor), size(other.size) {
    other.descriptor = -1;
  }
  InputFile& operator=(InputFile&&) = delete;
  int descriptor;
  int64_t size = 0;
};
// Refuses anything but a regular file (a directory, a FIFO, a device), without waiting.
InputFile OpenForRead(const std::string& path);
// count bytes from offset on.
void ReadExactly(int descriptor, void* buffer, size_t count, int64_t offset);

namespace testing {
// Makes LoadBSPFile and SaveBSPFile swap every value as a host of the other byte order must.
void SetForceByteSwap(bool force);
}  // namespace testing

}  // namespace lumora
