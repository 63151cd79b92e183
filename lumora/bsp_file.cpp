#include "lumora/bsp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/safe_save.h"

namespace lumora {

namespace {

thread_local bool fatalErrorsThrow = false;
long long writeFailureAfter = -1;  // test seam: total bytes allowed before writes fail
long long bytesWrittenSoFar = 0;
bool forceByteSwap = false;  // test seam: load and save as a host of the other byte order

bool FileOrderDiffers() { return HostIsBigEndian() || forceByteSwap; }

const char* const kLumpNames[kLumpCount] = {
    "entities", "planes",    "textures", "vertexes",  "visibility",
    "nodes",    "texinfo",   "faces",    "lighting",  "clipnodes",
    "leafs",    "marksurfaces", "edges", "surfedges", "models"};

template <typename T>
T SwapBytes(T value) {
  static_assert(sizeof(T) == 2 || sizeof(T) == 4);
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <typename T>
void Convert(T& value, bool swap) {
  if (swap) value = SwapBytes(value);
}

template <typename T, size_t N>
void Convert(T (&values)[N], bool swap) {
  for (T& v : values) Convert(v, swap);
}

// Copies one lump out of the file buffer into its table, refusing anything that reaches
// outside the file or beyond the table's capacity.
int CopyLumpIn(const BspHeader& header, const std::vector<uint8_t>& file, int lump, void* table,
               size_t elementSize, int capacity) {
  const int64_t offset = header.lumps[lump].offset;
  const int64_t length = header.lumps[lump].length;
  if (offset < 0 || length < 0 || offset + length > static_cast<int64_t>(file.size()))
    FatalError("LoadBSPFile: %s lump (offset %lld, length %lld) reaches outside the file",
               kLumpNames[lump], static_cast<long long>(offset), static_cast<long long>(length));
  if (length % static_cast<int64_t>(elementSize) != 0) FatalError("LoadBSPFile: odd lump size");
  const int64_t count = length / static_cast<int64_t>(elementSize);
  if (count > capacity)
    FatalError("LoadBSPFile: %s lump holds %lld elements, more than its capacity of %d",
               kLumpNames[lump], static_cast<long long>(count), capacity);
  if (length > 0) std::memcpy(table, file.data() + offset, static_cast<size_t>(length));
  return static_cast<int>(count);
}

void AppendLump(std::FILE* file, BspHeader& header, int lump, const void* data, int length,
                bool swap) {
  const long position = std::ftell(file);
  header.lumps[lump].offset = static_cast<int32_t>(position);
  header.lumps[lump].length = length;
  Convert(header.lumps[lump].offset, swap);
  Convert(header.lumps[lump].length, swap);
  const size_t padded = (static_cast<size_t>(length) + 3) & ~size_t{3};
  WriteExactly(file, data, static_cast<size_t>(length));
  static const uint8_t kZeros[4] = {0, 0, 0, 0};
  WriteExactly(file, kZeros, padded - static_cast<size_t>(length));
}

void WriteAllLumps(BspTables& t, std::FILE* file, bool swap) {
  BspHeader header;
  std::memset(&header, 0, sizeof header);
  WriteExactly(file, &header, sizeof header);
  AppendLump(file, header, LUMP_PLANES, t.planes, t.planeCount * int(sizeof(BspPlane)), swap);
  AppendLump(file, header, LUMP_LEAFS, t.leafs, t.leafCount * int(sizeof(BspLeaf)), swap);
  AppendLump(file, header, LUMP_VERTEXES, t.vertexes, t.vertexCount * int(sizeof(BspVertex)), swap);
  AppendLump(file, header, LUMP_NODES, t.nodes, t.nodeCount * int(sizeof(BspNode)), swap);
  AppendLump(file, header, LUMP_TEXINFO, t.texinfo, t.texinfoCount * int(sizeof(BspTexInfo)), swap);
  AppendLump(file, header, LUMP_FACES, t.faces, t.faceCount * int(sizeof(BspFace)), swap);
  AppendLump(file, header, LUMP_CLIPNODES, t.clipnodes,
             t.clipnodeCount * int(sizeof(BspClipNode)), swap);
  AppendLump(file, header, LUMP_MARKSURFACES, t.marksurfaces,
             t.marksurfaceCount * int(sizeof(uint16_t)), swap);
  AppendLump(file, header, LUMP_SURFEDGES, t.surfedges, t.surfedgeCount * int(sizeof(int32_t)),
             swap);
  AppendLump(file, header, LUMP_EDGES, t.edges, t.edgeCount * int(sizeof(BspEdge)), swap);
  AppendLump(file, header, LUMP_MODELS, t.models, t.modelCount * int(sizeof(BspModel)), swap);
  AppendLump(file, header, LUMP_LIGHTING, t.lightdata, t.lightdatasize, swap);
  AppendLump(file, header, LUMP_VISIBILITY, t.visdata, t.visdatasize, swap);
  AppendLump(file, header, LUMP_ENTITIES, t.entdata, t.entdatasize, swap);
  AppendLump(file, header, LUMP_TEXTURES, t.texdata, t.texdatasize, swap);
  header.version = kBspVersion;
  Convert(header.version, swap);
  if (std::fseek(file, 0, SEEK_SET) != 0) FatalError("File read failure");
  WriteExactly(file, &header, sizeof header);
}

std::string SystemErrorText(int error) { return std::strerror(error); }

}  // namespace

bool HostIsBigEndian() { return std::endian::native == std::endian::big; }

std::unique_ptr<BspTables> AllocateBspTables() {
  // Value-initialisation zero-fills every table.
  auto tables = std::make_unique<BspTables>();
  ResetLightData(*tables);
  return tables;
}

void FatalError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
  va_end(args);
  if (fatalErrorsThrow) throw FatalErrorException(message);
  std::fputs("************ ERROR ************\n", stdout);
  std::fputs(message.c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
  std::exit(1);
}

ScopedFatalErrorThrows::ScopedFatalErrorThrows() : previous_(fatalErrorsThrow) {
  fatalErrorsThrow = true;
}
ScopedFatalErrorThrows::~ScopedFatalErrorThrows() { fatalErrorsThrow = previous_; }

std::FILE* OpenForRead(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) FatalError("Error opening %s: %s", path.c_str(), SystemErrorText(errno).c_str());
  return file;
}

std::FILE* OpenForWrite(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) FatalError("Error opening %s: %s", path.c_str(), SystemErrorText(errno).c_str());
  return file;
}

void ReadExactly(std::FILE* file, void* buffer, size_t count) {
  if (std::fread(buffer, 1, count, file) != count) FatalError("File read failure");
}

void WriteExactly(std::FILE* file, const void* buffer, size_t count) {
  size_t allowed = count;
  if (writeFailureAfter >= 0) {
    const long long left = writeFailureAfter - bytesWrittenSoFar;
    allowed = left <= 0 ? 0 : std::min<size_t>(count, static_cast<size_t>(left));
  }
  const size_t written = allowed > 0 ? std::fwrite(buffer, 1, allowed, file) : 0;
  bytesWrittenSoFar += static_cast<long long>(written);
  if (written != count) FatalError("File read failure");
}

std::vector<uint8_t> LoadWholeFile(const std::string& path) {
  // Closed on every way out, including an error that a test turns into an exception.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenForRead(path), std::fclose);
  const long start = std::ftell(file.get());
  if (std::fseek(file.get(), 0, SEEK_END) != 0) FatalError("File read failure");
  const long end = std::ftell(file.get());
  if (end < 0 || start < 0 || std::fseek(file.get(), start, SEEK_SET) != 0)
    FatalError("File read failure");
  // One byte more, holding a NUL, as the format's readers expect.
  std::vector<uint8_t> buffer(static_cast<size_t>(end - start) + 1, 0);
  ReadExactly(file.get(), buffer.data(), buffer.size() - 1);
  buffer.pop_back();
  return buffer;
}

void LoadBSPFile(BspTables& t, const std::string& path) {
  std::vector<uint8_t> file = LoadWholeFile(path);
  if (file.size() < static_cast<size_t>(kBspHeaderSize))
    FatalError("LoadBSPFile: %s is %zu bytes long, too short for the %d-byte header",
               path.c_str(), file.size(), kBspHeaderSize);
  BspHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  const bool swap = FileOrderDiffers();
  Convert(header.version, swap);
  for (LumpEntry& lump : header.lumps) {
    Convert(lump.offset, swap);
    Convert(lump.length, swap);
  }
  if (header.version != kBspVersion)
    FatalError("%s is version %i, not %i", path.c_str(), header.version, kBspVersion);

  t.modelCount = CopyLumpIn(header, file, LUMP_MODELS, t.models, sizeof(BspModel), MAX_MAP_MODELS);
  t.vertexCount =
      CopyLumpIn(header, file, LUMP_VERTEXES, t.vertexes, sizeof(BspVertex), MAX_MAP_VERTS);
  t.planeCount = CopyLumpIn(header, file, LUMP_PLANES, t.planes, sizeof(BspPlane), MAX_MAP_PLANES);
  t.leafCount = CopyLumpIn(header, file, LUMP_LEAFS, t.leafs, sizeof(BspLeaf), MAX_MAP_LEAFS);
  t.nodeCount = CopyLumpIn(header, file, LUMP_NODES, t.nodes, sizeof(BspNode), MAX_MAP_NODES);
  t.texinfoCount =
      CopyLumpIn(header, file, LUMP_TEXINFO, t.texinfo, sizeof(BspTexInfo), MAX_MAP_TEXINFO);
  t.clipnodeCount = CopyLumpIn(header, file, LUMP_CLIPNODES, t.clipnodes, sizeof(BspClipNode),
                               MAX_MAP_CLIPNODES);
  t.faceCount = CopyLumpIn(header, file, LUMP_FACES, t.faces, sizeof(BspFace), MAX_MAP_FACES);
  t.marksurfaceCount = CopyLumpIn(header, file, LUMP_MARKSURFACES, t.marksurfaces,
                                  sizeof(uint16_t), MAX_MAP_MARKSURFACES);
  t.surfedgeCount = CopyLumpIn(header, file, LUMP_SURFEDGES, t.surfedges, sizeof(int32_t),
                               MAX_MAP_SURFEDGES);
  t.edgeCount = CopyLumpIn(header, file, LUMP_EDGES, t.edges, sizeof(BspEdge), MAX_MAP_EDGES);
  t.texdatasize = CopyLumpIn(header, file, LUMP_TEXTURES, t.texdata, 1, MAX_MAP_MIPTEX);
  t.visdatasize = CopyLumpIn(header, file, LUMP_VISIBILITY, t.visdata, 1, MAX_MAP_VISIBILITY);
  t.lightdatasize = CopyLumpIn(header, file, LUMP_LIGHTING, t.lightdata, 1, MAX_MAP_LIGHTING);
  t.entdatasize = CopyLumpIn(header, file, LUMP_ENTITIES, t.entdata, 1, MAX_MAP_ENTSTRING);

  // The textures directory must lie inside its lump before anything converts it.
  if (t.texdatasize > 0) {
    int32_t count = 0;
    if (t.texdatasize >= 4) {
      std::memcpy(&count, t.texdata, 4);
      Convert(count, swap);
    }
    if (t.texdatasize < 4 || count < 0 ||
        4 + 4 * static_cast<int64_t>(count) > static_cast<int64_t>(t.texdatasize))
      FatalError("LoadBSPFile: textures lump of %d bytes is shorter than its directory of %d "
                 "textures",
                 t.texdatasize, t.texdatasize < 4 ? 0 : count);
  }
  ConvertBspByteOrder(t, false, swap);
}

void ConvertBspByteOrder(BspTables& t, bool toFile, bool swap) {
  for (int i = 0; i < t.modelCount; ++i) {
    BspModel& m = t.models[i];
    Convert(m.boundsMin, swap);
    Convert(m.boundsMax, swap);
    Convert(m.origin, swap);
    Convert(m.headNode, swap);
    Convert(m.visLeafCount, swap);
    Convert(m.firstFace, swap);
    Convert(m.faceCount, swap);
  }
  for (int i = 0; i < t.vertexCount; ++i) Convert(t.vertexes[i].position, swap);
  for (int i = 0; i < t.planeCount; ++i) {
    BspPlane& p = t.planes[i];
    Convert(p.normal, swap);
    Convert(p.distance, swap);
    Convert(p.axisType, swap);
  }
  for (int i = 0; i < t.texinfoCount; ++i) {
    BspTexInfo& ti = t.texinfo[i];
    Convert(ti.axisS, swap);
    Convert(ti.axisT, swap);
    Convert(ti.textureIndex, swap);
    Convert(ti.flags, swap);
  }
  for (int i = 0; i < t.faceCount; ++i) {
    BspFace& f = t.faces[i];
    Convert(f.planeIndex, swap);
    Convert(f.side, swap);
    Convert(f.firstEdge, swap);
    Convert(f.edgeCount, swap);
    Convert(f.texInfoIndex, swap);
    Convert(f.lightOffset, swap);
  }
  for (int i = 0; i < t.nodeCount; ++i) {
    BspNode& n = t.nodes[i];
    Convert(n.planeIndex, swap);
    Convert(n.child, swap);
    Convert(n.boundsMin, swap);
    Convert(n.boundsMax, swap);
    Convert(n.firstFace, swap);
    Convert(n.faceCount, swap);
  }
  for (int i = 0; i < t.leafCount; ++i) {
    BspLeaf& l = t.leafs[i];
    Convert(l.contents, swap);
    Convert(l.visOffset, swap);
    Convert(l.boundsMin, swap);
    Convert(l.boundsMax, swap);
    Convert(l.firstMarkSurface, swap);
    Convert(l.markSurfaceCount, swap);
  }
  for (int i = 0; i < t.clipnodeCount; ++i) {
    Convert(t.clipnodes[i].planeIndex, swap);
    Convert(t.clipnodes[i].child, swap);
  }
  for (int i = 0; i < t.marksurfaceCount; ++i) Convert(t.marksurfaces[i], swap);
  for (int i = 0; i < t.surfedgeCount; ++i) Convert(t.surfedges[i], swap);
  for (int i = 0; i < t.edgeCount; ++i) Convert(t.edges[i].vertex, swap);

  if (t.texdatasize > 0) {
    int32_t words[1];
    std::memcpy(words, t.texdata, 4);
    // The count is read in host order: before converting when going to the file, after
    // converting when coming from it.
    int32_t count = toFile ? words[0] : (swap ? SwapBytes(words[0]) : words[0]);
    // Never reach past the lump, whatever the word says.
    const int64_t room = (t.texdatasize - 4) / 4;
    if (count < 0) count = 0;
    if (count > room) count = static_cast<int32_t>(room);
    for (int64_t i = 0; i <= count; ++i) {
      int32_t word;
      std::memcpy(&word, t.texdata + 4 * i, 4);
      Convert(word, swap);
      std::memcpy(t.texdata + 4 * i, &word, 4);
    }
  }
}

void SaveBSPFile(BspTables& t, const std::string& path) {
  const bool swap = FileOrderDiffers();
  ConvertBspByteOrder(t, true, swap);
  // The common safe replace, so a failed save never destroys the user's map.
  std::string failure;
  try {
    ScopedFatalErrorThrows throws;
    common::ReplaceFile(path, [&](int descriptor) {
      // A stream of its own on a copy of the descriptor, which the safe replace closes.
      const int copy = dup(descriptor);
      std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(copy < 0 ? nullptr : fdopen(copy, "wb"), std::fclose);
      if (!file) {
        const int error = errno;
        if (copy >= 0) close(copy);
        throw common::SaveError(common::SaveError::Step::Create, error, {});
      }
      WriteAllLumps(t, file.get(), swap);
      if (std::fclose(file.release()) != 0) FatalError("File read failure");
    });
  } catch (const FatalErrorException& error) {
    failure = error.what();
  } catch (const common::SaveError& error) {
    // The user asked to write the map, so a refusal names the map.
    const std::string reason = SystemErrorText(error.error());
    switch (error.step()) {
      case common::SaveError::Step::Create:
        failure = "Error opening " + path + ": " + reason;
        break;
      case common::SaveError::Step::Write: failure = "File read failure"; break;
      case common::SaveError::Step::Rename:
        failure = "Error renaming " + error.temporary() + " to " + path + ": " + reason;
        break;
    }
  }
  ConvertBspByteOrder(t, false, swap);
  if (!failure.empty()) FatalError("%s", failure.c_str());
}

void ResetLightData(BspTables& t) {
  t.LightDataBase = t.lightdata;
  t.LightDataNext = t.lightdata;
  t.LightDataEnd = t.lightdata + MAX_MAP_LIGHTING;
}

uint8_t* GetFileSpace(BspTables& t, int size) {
  // Positions are kept as offsets so that an overrun is detected without forming a pointer
  // past the table.
  size_t next = static_cast<size_t>(t.LightDataNext - t.LightDataBase);
  next = (next + 3) & ~size_t{3};
  const size_t capacity = static_cast<size_t>(t.LightDataEnd - t.LightDataBase);
  if (size < 0 || next > capacity || static_cast<size_t>(size) > capacity - next)
    FatalError("GetFileSpace: overrun");
  uint8_t* block = t.LightDataBase + next;
  t.LightDataNext = block + size;
  return block;
}

namespace testing {
void SetForceByteSwap(bool force) { forceByteSwap = force; }

void SetWriteFailureAfterBytes(long long bytes) {
  writeFailureAfter = bytes;
  bytesWrittenSoFar = 0;
}
}  // namespace testing

}  // namespace lumora
