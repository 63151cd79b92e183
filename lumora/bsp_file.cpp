/*
 * Loads a compiled map into host-order tables, saves them again, and hands out light data space in
 * between. Loading checks the header, copies each lump raw into its table and converts byte order
 * last. Saving converts the tables in place, plans the layout, writes through a temporary file and
 * converts back. Failures go through FatalError, which exits or throws according to a per-thread
 * flag, and the save path relies on the throw for its cleanup. ResetLightData must run before
 * GetFileSpace, because it sets up the area the blocks come from.
 */
#include "lumora/bsp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "common/safe_save.h"
#include "lumora/signal_cleanup.h"

namespace lumora {

namespace {

// Per thread, so a worker that wants exceptions does not change how errors end on other threads.
thread_local bool fatalErrorsThrow = false;
bool forceByteSwap = false;  // test seam: load and save as a host of the other byte order

// The file is little-endian, so a big-endian host swaps in any case and forcing changes nothing
// there.
bool FileOrderDiffers() { return HostIsBigEndian() || forceByteSwap; }

// Indexed by LumpIndex, so the order must follow that enum or messages name the wrong lump.
const char* const kLumpNames[kLumpCount] = {"entities",   "planes",    "textures", "vertexes",
                                            "visibility", "nodes",     "texinfo",  "faces",
                                            "lighting",   "clipnodes", "leafs",    "marksurfaces",
                                            "edges",      "surfedges", "models"};

// Reverses the bytes through a copy, so floats and integers share one routine: the version 29,
// 0x0000001D, becomes 0x1D000000. Applying it twice gives the value back, which is why saving can
// undo its own conversion.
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

// Array fields such as bounds and children are swapped element by element, never as one block, so
// the element order stays.
template <typename T, size_t N>
void Convert(T (&values)[N], bool swap) {
  for (T& v : values) Convert(v, swap);
}

// Reads one lump from the file into its table, refusing anything that reaches outside the
// file or beyond the bound that the format's 16-bit indices set.
template <typename T>
int32_t CopyLumpIn(const BspHeader& header, const InputFile& file, int lump, std::vector<T>& table,
                   int32_t capacity = INT32_MAX) {
  // Widened to 64 bits so the sum below cannot overflow: offset 2000000000 plus length 1000000000
  // is compared as 3000000000 and refused, where 32 bits could not hold it.
  const int64_t offset = header.lumps[lump].offset;
  const int64_t length = header.lumps[lump].length;
  if (offset < 0 || length < 0 || offset + length > file.size)
    FatalError("LoadBSPFile: %s lump (offset %lld, length %lld) reaches outside the file",
               kLumpNames[lump], static_cast<long long>(offset), static_cast<long long>(length));
  // Only whole elements are accepted: with 20-byte faces, 60 bytes give 3 elements and 50 bytes
  // are refused.
  if (length % static_cast<int64_t>(sizeof(T)) != 0) FatalError("LoadBSPFile: odd lump size");
  const int64_t count = length / static_cast<int64_t>(sizeof(T));
  // Checked before the resize, so a refused lump allocates nothing.
  if (count > capacity)
    FatalError("LoadBSPFile: %s lump holds %lld elements, more than its capacity of %d",
               kLumpNames[lump], static_cast<long long>(count), capacity);
  table.resize(static_cast<size_t>(count));
  // The bytes arrive in file order; the table is not usable until LoadBSPFile converts it at its
  // end. An empty lump reads nothing.
  ReadExactly(file.descriptor, table.data(), static_cast<size_t>(length), offset);
  return static_cast<int32_t>(count);
}

// The order in which SaveBSPFile writes the lumps.
constexpr int kLumpWriteOrder[kLumpCount] = {
    LUMP_PLANES, LUMP_LEAFS,     LUMP_VERTEXES,     LUMP_NODES,     LUMP_TEXINFO,
    LUMP_FACES,  LUMP_CLIPNODES, LUMP_MARKSURFACES, LUMP_SURFEDGES, LUMP_EDGES,
    LUMP_MODELS, LUMP_LIGHTING,  LUMP_VISIBILITY,   LUMP_ENTITIES,  LUMP_TEXTURES};

// A borrowed view of a table's memory, valid only while that vector is neither resized nor
// destroyed.
struct LumpBytes {
  const void* data;
  int64_t length;
};

// Takes the length from the count, not from the vector, because the light data area can be larger
// than its lump. The count must not exceed the table's size. Ten faces give 10 * 20 = 200 bytes.
template <typename T>
LumpBytes BytesOf(const std::vector<T>& table, int32_t count) {
  return {table.data(), static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(T))};
}

// Every lump's bytes, by lump index.
std::array<LumpBytes, kLumpCount> LumpBytesOf(const BspTables& t) {
  // The array starts uninitialised, so every lump index needs its assignment below before the
  // result is read.
  std::array<LumpBytes, kLumpCount> lumps;
  lumps[LUMP_ENTITIES] = BytesOf(t.entdata, t.entdatasize);
  lumps[LUMP_PLANES] = BytesOf(t.planes, t.planeCount);
  lumps[LUMP_TEXTURES] = BytesOf(t.texdata, t.texdatasize);
  lumps[LUMP_VERTEXES] = BytesOf(t.vertexes, t.vertexCount);
  lumps[LUMP_VISIBILITY] = BytesOf(t.visdata, t.visdatasize);
  lumps[LUMP_NODES] = BytesOf(t.nodes, t.nodeCount);
  lumps[LUMP_TEXINFO] = BytesOf(t.texinfo, t.texinfoCount);
  lumps[LUMP_FACES] = BytesOf(t.faces, t.faceCount);
  lumps[LUMP_LIGHTING] = BytesOf(t.lightdata, t.lightdatasize);
  lumps[LUMP_CLIPNODES] = BytesOf(t.clipnodes, t.clipnodeCount);
  lumps[LUMP_LEAFS] = BytesOf(t.leafs, t.leafCount);
  lumps[LUMP_MARKSURFACES] = BytesOf(t.marksurfaces, t.marksurfaceCount);
  lumps[LUMP_EDGES] = BytesOf(t.edges, t.edgeCount);
  lumps[LUMP_SURFEDGES] = BytesOf(t.surfedges, t.surfedgeCount);
  lumps[LUMP_MODELS] = BytesOf(t.models, t.modelCount);
  return lumps;
}

// Expects the tables already in file order and converts only the header, which it builds itself.
// The lengths used for writing stay in host order.
void WriteAllLumps(const BspTables& t, int descriptor, bool swap) {
  const auto lumps = LumpBytesOf(t);
  int64_t lengths[kLumpCount];
  for (int i = 0; i < kLumpCount; ++i) lengths[i] = lumps[i].length;
  // Laid out before a byte is written, so that a map too large for its offsets writes nothing.
  BspHeader header = PlanBspLayout(lengths);
  Convert(header.version, swap);
  for (LumpEntry& entry : header.lumps) {
    Convert(entry.offset, swap);
    Convert(entry.length, swap);
  }
  // The header can go first because the plan already fixes every offset, so nothing has to be
  // patched afterwards.
  common::WriteAll(descriptor, {reinterpret_cast<const char*>(&header), sizeof header});
  static const char kZeros[4] = {0, 0, 0, 0};
  // Must follow the same order and the same rounding as PlanBspLayout, since the data is written
  // in sequence and the header's offsets are not checked against it.
  for (const int lump : kLumpWriteOrder) {
    const size_t length = static_cast<size_t>(lumps[lump].length);
    common::WriteAll(descriptor, {static_cast<const char*>(lumps[lump].data), length});
    // Pads to the next multiple of 4: a 5-byte lump rounds to 8 and gets 3 zeros, an 8-byte lump
    // gets none.
    common::WriteAll(descriptor, {kZeros, ((length + 3) & ~size_t{3}) - length});
  }
}

std::string SystemErrorText(int error) { return std::strerror(error); }

// Used for error messages: "maps/a.bsp" gives "maps", "/a.bsp" gives "/", and a bare "a.bsp" gives
// ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool HostIsBigEndian() { return std::endian::native == std::endian::big; }

// Keeps a running 64-bit position that starts at 124, already a multiple of 4. Three planes take
// 60 bytes, end at 184, and the leafs start there; a lump ending at 1005 would put the next one at
// 1008.
BspHeader PlanBspLayout(const int64_t lengths[kLumpCount]) {
  BspHeader header{};
  header.version = kBspVersion;
  int64_t position = kBspHeaderSize;
  for (const int lump : kLumpWriteOrder) {
    const int64_t end = position + lengths[lump];
    // Tested before the casts below, so both values are known to fit into 32 bits.
    if (end > kMaxFileBytes)
      FatalError(
          "SaveBSPFile: the %s lump would end at byte %lld of the file, beyond the %lld "
          "bytes that its 32-bit offsets can address",
          kLumpNames[lump], static_cast<long long>(end), static_cast<long long>(kMaxFileBytes));
    header.lumps[lump] = {static_cast<int32_t>(position), static_cast<int32_t>(lengths[lump])};
    // Every lump starts at a multiple of 4; the 0 to 3 bytes between are zeros.
    position = (end + 3) & ~int64_t{3};
  }
  return header;
}

std::unique_ptr<BspTables> AllocateBspTables() { return std::make_unique<BspTables>(); }

void FatalError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf only measures and uses up its argument list, so it gets a copy and the
  // real formatting keeps the original.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The size includes the terminating zero, which lands on the string's own terminator.
  if (length > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
  va_end(args);
  if (fatalErrorsThrow) throw FatalErrorException(message);
  PrintFatalError(message);
  std::exit(1);
}

// Uses fputs rather than printf, so a percent sign in a path or message is printed as it is.
void PrintFatalError(const std::string& message) {
  std::fputs("************ ERROR ************\n", stdout);
  std::fputs(message.c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

ScopedFatalErrorThrows::ScopedFatalErrorThrows() : previous_(fatalErrorsThrow) {
  fatalErrorsThrow = true;
}
// Puts back the earlier value instead of clearing the flag, so scopes can nest. The object must be
// destroyed on the thread that made it, because the flag is per thread.
ScopedFatalErrorThrows::~ScopedFatalErrorThrows() { fatalErrorsThrow = previous_; }

// A moved-from object holds -1 and closes nothing, so the descriptor is closed once.
InputFile::~InputFile() {
  if (descriptor >= 0) close(descriptor);
}

InputFile OpenForRead(const std::string& path) {
  // Without waiting: a FIFO would hold open until something writes to it.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0)
    FatalError("Error opening %s: %s", path.c_str(), SystemErrorText(errno).c_str());
  // Owned from here on, so the descriptor is closed if one of the checks below throws.
  InputFile file(descriptor);
  struct stat status;
  // Asks about the open descriptor, not the path, so the checks apply to the very file that will
  // be read even if the path is replaced meanwhile.
  if (fstat(descriptor, &status) != 0)
    FatalError("Error opening %s: %s", path.c_str(), SystemErrorText(errno).c_str());
  // Opening a directory for reading succeeds on POSIX systems, so it has to be turned away here.
  if (S_ISDIR(status.st_mode))
    FatalError("Error opening %s: %s", path.c_str(), SystemErrorText(EISDIR).c_str());
  if (!S_ISREG(status.st_mode)) FatalError("Error opening %s: not a regular file", path.c_str());
  file.size = static_cast<int64_t>(status.st_size);
  return file;
}

// Reads at explicit offsets without moving the file position, so lumps can be fetched in any
// order. A short read continues with the remainder, and a count of 0 returns at once.
void ReadExactly(int descriptor, void* buffer, size_t count, int64_t offset) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    const ssize_t got = pread(descriptor, out, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Short of the size the file had when it was opened: it was cut meanwhile.
    if (got <= 0) FatalError("File read failure");
    out += got;
    offset += got;
    count -= static_cast<size_t>(got);
  }
}

// If an error is thrown midway, the tables are left partly filled and still in file order, so they
// must not be used.
void LoadBSPFile(BspTables& t, const std::string& path) {
  // Only the header and the lumps are read, each straight into its table: a file holding
  // anything else, however large, costs no more than its header.
  const InputFile file = OpenForRead(path);
  if (file.size < kBspHeaderSize)
    FatalError("LoadBSPFile: %s is %lld bytes long, too short for the %d-byte header", path.c_str(),
               static_cast<long long>(file.size), kBspHeaderSize);
  BspHeader header;
  ReadExactly(file.descriptor, &header, sizeof header, 0);
  // One value serves the header, the textures count and the tables, so a load cannot mix byte
  // orders.
  const bool swap = FileOrderDiffers();
  Convert(header.version, swap);
  for (LumpEntry& lump : header.lumps) {
    Convert(lump.offset, swap);
    Convert(lump.length, swap);
  }
  // Comes after the conversion, as the raw word would not match on a host that swaps, and before
  // any lump is read.
  if (header.version != kBspVersion)
    FatalError("%s is version %i, not %i", path.c_str(), header.version, kBspVersion);

  t.modelCount = CopyLumpIn(header, file, LUMP_MODELS, t.models);
  t.vertexCount = CopyLumpIn(header, file, LUMP_VERTEXES, t.vertexes, MAX_MAP_VERTS);
  t.planeCount = CopyLumpIn(header, file, LUMP_PLANES, t.planes);
  t.leafCount = CopyLumpIn(header, file, LUMP_LEAFS, t.leafs, MAX_MAP_LEAFS);
  t.nodeCount = CopyLumpIn(header, file, LUMP_NODES, t.nodes, MAX_MAP_NODES);
  t.texinfoCount = CopyLumpIn(header, file, LUMP_TEXINFO, t.texinfo);
  t.clipnodeCount = CopyLumpIn(header, file, LUMP_CLIPNODES, t.clipnodes, MAX_MAP_CLIPNODES);
  t.faceCount = CopyLumpIn(header, file, LUMP_FACES, t.faces, MAX_MAP_FACES);
  t.marksurfaceCount =
      CopyLumpIn(header, file, LUMP_MARKSURFACES, t.marksurfaces, MAX_MAP_MARKSURFACES);
  t.surfedgeCount = CopyLumpIn(header, file, LUMP_SURFEDGES, t.surfedges);
  t.edgeCount = CopyLumpIn(header, file, LUMP_EDGES, t.edges);
  t.texdatasize = CopyLumpIn(header, file, LUMP_TEXTURES, t.texdata);
  t.visdatasize = CopyLumpIn(header, file, LUMP_VISIBILITY, t.visdata);
  t.lightdatasize = CopyLumpIn(header, file, LUMP_LIGHTING, t.lightdata);
  t.entdatasize = CopyLumpIn(header, file, LUMP_ENTITIES, t.entdata);

  // The textures directory must lie inside its lump before anything converts it.
  if (t.texdatasize > 0) {
    int32_t count = 0;
    if (t.texdatasize >= 4) {
      std::memcpy(&count, t.texdata.data(), 4);
      Convert(count, swap);
    }
    // The directory takes one count word plus one word per texture, so 3 textures need 4 + 12 = 16
    // bytes. The product is formed in 64 bits so that a huge count cannot wrap and pass.
    if (t.texdatasize < 4 || count < 0 ||
        4 + 4 * static_cast<int64_t>(count) > static_cast<int64_t>(t.texdatasize))
      FatalError(
          "LoadBSPFile: textures lump of %d bytes is shorter than its directory of %d "
          "textures",
          t.texdatasize, t.texdatasize < 4 ? 0 : count);
  }
  ConvertBspByteOrder(t, false, swap);
}

// Works in place up to each table's count. Single-byte fields (face styles, leaf ambient levels)
// and the visibility, lighting and entity lumps need no conversion. A new multi-byte field must be
// added here, or it keeps the wrong order on a host that swaps. Calling it twice in the same
// direction spoils the tables.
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

  // Only the directory at the front of the textures lump is converted; the bytes behind it stay as
  // they are in the file. A lump that is not empty must hold at least 4 bytes, which LoadBSPFile
  // makes sure of.
  if (t.texdatasize > 0) {
    int32_t words[1];
    std::memcpy(words, t.texdata.data(), 4);
    // The count is read in host order: before converting when going to the file, after
    // converting when coming from it.
    int32_t count = toFile ? words[0] : (swap ? SwapBytes(words[0]) : words[0]);
    // Never reach past the lump, whatever the word says.
    const int64_t room = (t.texdatasize - 4) / 4;
    if (count < 0) count = 0;
    if (count > room) count = static_cast<int32_t>(room);
    // Starts at word 0, the count itself, and so runs count + 1 times: with 2 textures, words 0, 1
    // and 2 are converted, 12 bytes in all.
    for (int64_t i = 0; i <= count; ++i) {
      int32_t word;
      std::memcpy(&word, t.texdata.data() + 4 * i, 4);
      Convert(word, swap);
      std::memcpy(t.texdata.data() + 4 * i, &word, 4);
    }
  }
}

namespace {

// A file with other names (hard links) keeps its inode, and with it its owner, its mode and
// its other names: the new content is written whole into a temporary file beside it first,
// then copied into it. Should the copy fail, the temporary file is kept and named.
void WriteBackInPlace(const std::string& path, const std::function<void(int)>& fill) {
  std::string temporary;
  const int fd = common::CreateTemporaryFile(path, temporary);
  // Closes the temporary file on every way out of the function, exceptions included, and deletes
  // it unless keep is set.
  struct Temporary {
    int fd;
    std::string name;
    bool keep = false;
    ~Temporary() {
      ::close(fd);
      if (!keep) ::unlink(name.c_str());
    }
  } held{fd, temporary};
  fill(fd);
  const off_t size = ::lseek(fd, 0, SEEK_END);
  // The complete new content must be on disk before the original is touched, since it is the only
  // whole copy if the overwrite breaks off.
  if (size < 0 || ::fsync(fd) != 0)
    throw common::SaveError(common::SaveError::Step::Write, errno, {});
  // Opened without truncating, so the old bytes stay until they are overwritten. If opening fails,
  // the original is untouched and the temporary file can go.
  const int out = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) throw common::SaveError(common::SaveError::Step::Create, errno, {});
  // Set before the first write, because from then on the original may be a mix of old and new
  // bytes.
  held.keep = true;
  char buffer[1 << 16];
  bool written = true;
  // Copies in 65536-byte pieces: 70000 bytes go as 65536 and then 4464. A write shorter than its
  // piece counts as a failure.
  for (off_t at = 0; written && at < size;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    written = n > 0 && ::pwrite(out, buffer, static_cast<size_t>(n), at) == n;
    at += n > 0 ? n : 0;
  }
  // Cuts off the tail of a longer old file, which the overwrite alone would leave behind.
  written = written && ::ftruncate(out, size) == 0 && ::fsync(out) == 0;
  // Saved before close, which may change errno.
  const int error = errno;
  ::close(out);
  if (!written)
    FatalError("Error writing %s: %s; its new content is kept in %s", path.c_str(),
               SystemErrorText(error).c_str(), temporary.c_str());
  held.keep = false;
}

// The common safe replace, so a failed save never destroys the user's file; every failure
// names the file, stopping through FatalError. Run as root on another user's file, the new
// file keeps the old one's owner and group, so its owner can still read it.
void SaveFileSafely(const std::string& path, const std::function<void(int)>& fill) {
  struct stat old;
  const bool exists = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // Hands over the ownership before any content is written. The in-place branch does not need it,
  // as the inode keeps its owner.
  const auto owned = [&](int fd) {
    if (exists && ::geteuid() == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0)
      throw common::SaveError(common::SaveError::Step::Write, errno, {});
    fill(fd);
  };
  std::string failure;
  try {
    // Inside this block FatalError throws instead of exiting, so destructors run and temporary
    // files are handled. Both guards end before a handler runs, so the FatalError at the bottom
    // again does what the caller's thread asked for.
    ScopedFatalErrorThrows throws;
    const DeferredSignals deferred;
    if (exists && old.st_nlink > 1) {
      WriteBackInPlace(path, fill);
    } else {
      common::ReplaceFile(path, owned);
    }
  } catch (const FatalErrorException& error) {
    failure = error.what();
  } catch (const common::SaveError& error) {
    const std::string reason = SystemErrorText(error.error());
    switch (error.step()) {
      case common::SaveError::Step::Create:
        // The file itself opened: what cannot be made is the new file beside it.
        if (const int e = error.error(); e == EACCES || e == EPERM || e == EROFS)
          failure = "Error saving " + path + ": cannot create the temporary file in " +
                    FolderOf(path) + ": " + reason;
        else
          failure = "Error opening " + path + ": " + reason;
        break;
      case common::SaveError::Step::Write: failure = "Error writing " + path + ": " + reason; break;
      case common::SaveError::Step::Rename:
        failure = "Error renaming " + error.temporary() + " to " + path + ": " + reason;
        break;
    }
  }
  // Passed as an argument, not as the format, because the text contains paths that may hold
  // percent signs.
  if (!failure.empty()) FatalError("%s", failure.c_str());
}

}  // namespace

// Converts the caller's tables instead of a copy, which saves memory but means nothing else may
// read them during the save.
void SaveBSPFile(BspTables& t, const std::string& path) {
  const bool swap = FileOrderDiffers();
  ConvertBspByteOrder(t, true, swap);
  try {
    SaveFileSafely(path, [&](int descriptor) { WriteAllLumps(t, descriptor, swap); });
  } catch (...) {
    // A caller that catches the error gets its tables back in host order and can go on using them.
    ConvertBspByteOrder(t, false, swap);
    throw;
  }
  ConvertBspByteOrder(t, false, swap);
}

std::string LitPathOf(const std::string& mapPath) {
  const size_t slash = mapPath.rfind('/');
  const size_t dot = mapPath.rfind('.');
  // The dot must lie past the first character of the file name: "maps/a.bsp" gives "maps/a.lit",
  // while "maps.v2/a" and "maps/.a" have no extension and give "maps.v2/a.lit" and "maps/.a.lit".
  const bool hasExtension =
      dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
  return (hasExtension ? mapPath.substr(0, dot) : mapPath) + ".lit";
}

void SaveLitFile(const BspTables& t, const std::string& path) {
  // The header: four bytes of identification, then the version, 1, little-endian.
  const uint8_t header[8] = {0x51, 0x4c, 0x49, 0x54, 1, 0, 0, 0};
  // Three colour bytes per byte of the lighting lump, so 100 light bytes need 300. litdata must
  // hold at least that many. Being single bytes, they need no order conversion.
  const size_t samples = 3 * static_cast<size_t>(t.lightdatasize);
  SaveFileSafely(path, [&](int descriptor) {
    common::WriteAll(descriptor, {reinterpret_cast<const char*>(header), sizeof header});
    common::WriteAll(descriptor, {reinterpret_cast<const char*>(t.litdata.data()), samples});
  });
}

void RefuseReadOnlyMap(const std::string& path) {
  struct stat status;
  // A map that is not there is reported by the load.
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  // Write-protected even where the user could write anyway (root), as other tools treat it.
  const bool writeProtected = (status.st_mode & 0222) == 0;
  // Mode 0444 has no write bit and is refused even for root; with 0644 the access call decides.
  // ENOENT passes, as the map may have vanished since the stat.
  if (writeProtected || (access(path.c_str(), W_OK) != 0 && errno != ENOENT))
    FatalError("%s is read-only", path.c_str());
}

void RemoveLeftoversOfMap(const std::string& path) {
  const size_t slash = path.rfind('/');
  // Keeps the trailing slash, so a map in the root folder gives "/" without a special case.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::vector<std::string> removed = common::RemoveLeftoverTemporaries(folder, {name});
  if (removed.empty()) return;
  std::string names;
  for (const std::string& file : removed) names += (names.empty() ? "" : ", ") + file;
  std::printf("Removed the temporary files that saves cut short left beside %s: %s\n", path.c_str(),
              names.c_str());
}

// Discards the loaded lighting. The assign may move the memory, so blocks handed out earlier
// become invalid and all three pointers are set anew. GetFileSpace does not update lightdatasize,
// so it has to be set before a save or the lighting lump is written empty.
void ResetLightData(BspTables& t, size_t areaSize) {
  t.lightdata.assign(areaSize, 0);
  t.lightdatasize = 0;
  t.LightDataBase = t.lightdata.data();
  t.LightDataNext = t.LightDataBase;
  t.LightDataEnd = t.LightDataBase + areaSize;
}

// Rounds the used length up to 4 and takes the block there: after 5 used bytes, a request for 10
// starts at offset 8 and the next one at 20. The cursor moves without a lock, so calls must not
// overlap.
uint8_t* GetFileSpace(BspTables& t, int size) {
  // Positions are kept as offsets so that an overrun is detected without forming a pointer
  // past the table.
  size_t next = static_cast<size_t>(t.LightDataNext - t.LightDataBase);
  next = (next + 3) & ~size_t{3};
  const size_t capacity = static_cast<size_t>(t.LightDataEnd - t.LightDataBase);
  // Compares with the room left instead of adding size to next, so the sum cannot overflow. The
  // test on next comes first, since the rounding may pass the end: 5 used bytes of 6 round to 8.
  if (size < 0 || next > capacity || static_cast<size_t>(size) > capacity - next)
    FatalError("GetFileSpace: overrun");
  uint8_t* block = t.LightDataBase + next;
  t.LightDataNext = block + size;
  return block;
}

namespace testing {
// Applies to the whole process, not to one thread, so it should not change while another thread
// loads or saves.
void SetForceByteSwap(bool force) { forceByteSwap = force; }

}  // namespace testing

}  // namespace lumora
