// The map file: loading, saving, byte order, the light data area, and refusal of damaged
// files with a message that names the lump.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "common/safe_save.h"
#include "lumora/bsp_file.h"
#include "tests/common/read_only_folder.h"
#include "tests/lumora/support/map_builder.h"
#include "tests/lumora/support/run_program.h"

namespace lumora {
namespace {

using testmaps::TemporaryFolder;

// Builds small maps in memory, damages or resizes chosen parts of them, and checks what loading,
// saving, layout planning and byte order conversion make of them. Most tests start from the one
// map described here: its bytes go into a TemporaryFolder, are loaded into tables from
// AllocateBspTables, and the saved bytes are compared with the built ones. Expected failures go
// through FatalMessageOf, which turns a fatal error into text that can be compared exactly. The
// forced byte swap is a setting outside the tables, so the test that turns it on has to turn it
// off again.
testmaps::MapSpec SmallRoom() {
  testmaps::MapSpec spec;
  spec.boxes = {{{100, 100, 0}, {160, 160, 128}}};
  spec.entities = {testmaps::Worldspawn(), testmaps::Light(50, 50, 64)};
  return spec;
}

// The ScopedFatalErrorThrows has to be alive while the action runs, so that a fatal error arrives
// here as an exception. An action that finishes gives a text of its own, so a test that expects a
// message fails with a readable difference.
std::string FatalMessageOf(const std::function<void()>& action) {
  ScopedFatalErrorThrows throws;
  try {
    action();
  } catch (const FatalErrorException& error) {
    return error.what();
  }
  return "(no fatal error)";
}

// The first round compares lump contents, since a save may place the lumps differently from the
// builder. The second round starts from a file already in saved order and is therefore compared
// byte for byte.
TEST(BspFile, LoadAndSaveKeepEveryLumpAndASecondSaveKeepsTheDirectory) {
  TemporaryFolder folder;
  const std::string built = folder.File("built.bsp"), once = folder.File("once.bsp"), twice = folder.File("twice.bsp");
  const auto builtBytes = testmaps::BuildMapBytes(SmallRoom());
  testmaps::WriteFileBytes(built, builtBytes);
  {
    auto tables = AllocateBspTables();
    LoadBSPFile(*tables, built);
    SaveBSPFile(*tables, once);
  }
  {
    // Fresh tables, so that the second save depends only on what once.bsp holds.
    auto tables = AllocateBspTables();
    LoadBSPFile(*tables, once);
    SaveBSPFile(*tables, twice);
  }
  const auto original = testmaps::ReadMapLumps(builtBytes);
  const auto onceBytes = testmaps::ReadFileBytes(once);
  const auto saved = testmaps::ReadMapLumps(onceBytes);
  for (int i = 0; i < kLumpCount; ++i) EXPECT_EQ(saved.lumps.lumps[i], original.lumps.lumps[i]) << "lump " << i;
  EXPECT_EQ(saved.header.version, 29);
  EXPECT_EQ(testmaps::ReadFileBytes(twice), onceBytes);
  // The saved order: planes right after the header, textures last.
  EXPECT_EQ(saved.header.lumps[LUMP_PLANES].offset, 124);
  for (int i = 0; i < kLumpCount; ++i) EXPECT_EQ(saved.header.lumps[i].offset % 4, 0);
}

// Five bytes of entities occupy eight in the file, so the textures start at the entities offset
// plus 8 while the length still says 5. A lump without bytes takes no room, so its offset equals
// that of the lump written after it.
TEST(BspFile, ShortLumpsArePaddedAndEmptyLumpsShareTheNextPosition) {
  TemporaryFolder folder;
  testmaps::MapSpec spec = SmallRoom();
  spec.entityText = "abcd";  // five bytes with the NUL
  testmaps::WriteFileBytes(folder.File("in.bsp"), testmaps::BuildMapBytes(spec));
  auto tables = AllocateBspTables();
  LoadBSPFile(*tables, folder.File("in.bsp"));
  // The check on the shared offset at the end depends on the room having no visibility data.
  EXPECT_EQ(tables->visdatasize, 0);
  SaveBSPFile(*tables, folder.File("out.bsp"));
  const auto bytes = testmaps::ReadFileBytes(folder.File("out.bsp"));
  const auto saved = testmaps::ReadMapLumps(bytes);
  const LumpEntry& entities = saved.header.lumps[LUMP_ENTITIES];
  EXPECT_EQ(entities.length, 5);
  EXPECT_EQ(saved.header.lumps[LUMP_TEXTURES].offset, entities.offset + 8);
  for (int i = 5; i < 8; ++i) EXPECT_EQ(bytes[static_cast<size_t>(entities.offset + i)], 0);
  // Visibility is written just before the entities and has no bytes.
  EXPECT_EQ(saved.header.lumps[LUMP_VISIBILITY].length, 0);
  EXPECT_EQ(saved.header.lumps[LUMP_VISIBILITY].offset, entities.offset);
}

// A lump of no bytes has no room even for the texture count, yet it is accepted as holding no
// textures. A lump of two bytes is refused in the damage cases below.
TEST(BspFile, AnEmptyTexturesLumpLoadsAndSaves) {
  TemporaryFolder folder;
  auto lumps = testmaps::BuildMapLumps(SmallRoom());
  lumps.lumps[LUMP_TEXTURES].clear();
  testmaps::WriteFileBytes(folder.File("in.bsp"), testmaps::AssembleMap(lumps));
  auto tables = AllocateBspTables();
  LoadBSPFile(*tables, folder.File("in.bsp"));
  EXPECT_EQ(tables->texdatasize, 0);
  SaveBSPFile(*tables, folder.File("out.bsp"));
  const auto saved = testmaps::ReadMapLumps(testmaps::ReadFileBytes(folder.File("out.bsp")));
  EXPECT_EQ(saved.header.lumps[LUMP_TEXTURES].length, 0);
}

// The header is taken as 32-bit words: word 0 is the version, and lump n has its offset in word 1
// + 2n and its length in word 2 + 2n. The value is copied in the host's own byte order, so the
// helper counts on a host whose order is the file's.
std::vector<uint8_t> WithHeaderWord(int word, int32_t value) {
  auto bytes = testmaps::BuildMapBytes(SmallRoom());
  std::memcpy(bytes.data() + 4 * word, &value, 4);
  return bytes;
}

// Reassembles the map around the replaced lump, so the header agrees with the new size and only
// the contents are wrong. WithHeaderWord does the reverse: the contents stay and the header is
// wrong.
std::vector<uint8_t> WithLump(int lump, std::vector<uint8_t> data) {
  auto lumps = testmaps::BuildMapLumps(SmallRoom());
  lumps.lumps[static_cast<size_t>(lump)] = std::move(data);
  return testmaps::AssembleMap(lumps);
}

// The expected messages quote the offset or length that was left alone; taking it from an
// undamaged map keeps them right when the room changes.
LumpEntry BuiltEntry(int lump) {
  return testmaps::ReadMapLumps(testmaps::BuildMapBytes(SmallRoom())).header.lumps[lump];
}

struct DamageCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::string message;  // "%s" stands for the map path
};

TEST(BspFile, DamagedFilesAreRefusedWithAMessageNamingTheLump) {
  // Five textures need a directory of 4 + 5 * 4 = 24 bytes, twice what these 12 bytes hold. Of the
  // header cases, the length of -4 matters because offset plus length would still lie inside the
  // file, so a check of the end alone would not notice it.
  std::vector<uint8_t> textures(12, 0);
  const int32_t five = 5;
  std::memcpy(textures.data(), &five, 4);
  const std::vector<DamageCase> cases = {
      {"version 30", testmaps::AssembleMap(testmaps::BuildMapLumps(SmallRoom()), 30), "%s is version 30, not 29"},
      {"faces of 30 bytes", WithLump(LUMP_FACES, std::vector<uint8_t>(30)), "LoadBSPFile: odd lump size"},
      {"shorter than the header", std::vector<uint8_t>(100, 0),
       "LoadBSPFile: %s is 100 bytes long, too short for the 124-byte header"},
      {"planes beyond the end", WithHeaderWord(1 + 2 * LUMP_PLANES, 1 << 30),
       "LoadBSPFile: planes lump (offset 1073741824, length " + std::to_string(BuiltEntry(LUMP_PLANES).length) +
           ") reaches outside the file"},
      {"negative edges length", WithHeaderWord(2 + 2 * LUMP_EDGES, -4),
       "LoadBSPFile: edges lump (offset " + std::to_string(BuiltEntry(LUMP_EDGES).offset) +
           ", length -4) reaches outside the file"},
      {"more faces than 16-bit indices reach", WithLump(LUMP_FACES, std::vector<uint8_t>(65536 * sizeof(BspFace))),
       "LoadBSPFile: faces lump holds 65536 elements, more than its capacity of 65535"},
      {"textures directory past its lump", WithLump(LUMP_TEXTURES, textures),
       "LoadBSPFile: textures lump of 12 bytes is shorter than its directory of 5 textures"},
      {"textures lump without a count", WithLump(LUMP_TEXTURES, {1, 0}),
       "LoadBSPFile: textures lump of 2 bytes is shorter than its directory of 0 textures"},
  };
  // Each case gets its own folder and tables, so a load that stopped halfway leaves nothing behind
  // for the next one.
  for (const DamageCase& c : cases) {
    TemporaryFolder folder;
    const std::string path = folder.File("damaged.bsp");
    testmaps::WriteFileBytes(path, c.bytes);
    auto tables = AllocateBspTables();
    std::string expected = c.message;
    // The path is known only once the folder exists, so it is filled in here. Messages without the
    // placeholder are compared as they stand.
    const auto at = expected.find("%s");
    if (at != std::string::npos) expected.replace(at, 2, path);
    EXPECT_EQ(FatalMessageOf([&] { LoadBSPFile(*tables, path); }), expected) << c.name;
  }
}

TEST(BspFile, AMissingFileNamesThePathAndTheSystemsReason) {
  auto tables = AllocateBspTables();
  EXPECT_EQ(FatalMessageOf([&] { LoadBSPFile(*tables, "/nonexistent/map.bsp"); }),
            "Error opening /nonexistent/map.bsp: No such file or directory");
}

// The map is saved over the file it was loaded from, so the old bytes may be given up only when
// the new ones are complete. That is why a save goes through a temporary file in the same folder,
// and why each failure below must leave both the map and the folder as they were.
TEST(BspFile, AFailedSaveLeavesTheOriginalMapUntouched) {
  TemporaryFolder folder;
  const std::string path = folder.File("map.bsp");
  const auto original = testmaps::BuildMapBytes(SmallRoom());
  testmaps::WriteFileBytes(path, original);
  auto tables = AllocateBspTables();
  LoadBSPFile(*tables, path);
  // Makes the tables differ from the file, so a save that got through after all would show in the
  // bytes.
  tables->entdata[0] = 'X';
  // A full disk at any point: a write failure naming the map and the cause.
  for (const size_t failAfter : {size_t{0}, size_t{1}, size_t{124}, size_t{1000}, original.size() - 1}) {
    {
      // The simulated full disk ends with this block, before the file is read back. The limits
      // stop the write before its first byte, after one, right after the 124-byte header, later
      // on, and one byte short of the whole file.
      const common::ScopedWriteFailure full(failAfter);
      EXPECT_EQ(FatalMessageOf([&] { SaveBSPFile(*tables, path); }),
                "Error writing " + path + ": No space left on device")
          << failAfter;
    }
    EXPECT_EQ(testmaps::ReadFileBytes(path), original) << failAfter;
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 1) << "the temporary file is removed after " << failAfter;
  }
  // A folder that takes no new file: the map itself opened, so the message names the folder.
  {
    const common::testing::ReadOnlyFolder readOnly(folder.path());
    // The save is tried only when the folder reports an error. Without one it could go through,
    // and the comparison with the original bytes below would fail.
    if (readOnly.Error() != 0) {
      EXPECT_EQ(FatalMessageOf([&] { SaveBSPFile(*tables, path); }),
                "Error saving " + path + ": cannot create the temporary file in " + folder.path() + ": " +
                    std::strerror(readOnly.Error()));
    }
    EXPECT_EQ(testmaps::ReadFileBytes(path), original);
  }
  // The tables are still usable: a later save succeeds.
  SaveBSPFile(*tables, path);
  // The offset comes from the directory of the newly saved file, and the first byte there must be
  // the one changed above.
  EXPECT_EQ(testmaps::ReadFileBytes(
                path)[testmaps::ReadMapLumps(testmaps::ReadFileBytes(path)).header.lumps[LUMP_ENTITIES].offset],
            'X');
}

// Here the map itself cannot be opened, so the message is the plain opening error. In the test
// above the map opens and only the temporary file fails, so that message names the folder.
TEST(BspFile, ASaveIntoAMissingFolderStopsWithoutWriting) {
  auto tables = testmaps::BuildMapTables(SmallRoom());
  EXPECT_EQ(FatalMessageOf([&] { SaveBSPFile(*tables, "/nonexistent/map.bsp"); }),
            "Error opening /nonexistent/map.bsp: No such file or directory");
}

TEST(BspFile, AMapTooLargeForTheFilesOffsetsIsRefusedBeforeAnythingIsWritten) {
  // Laid out without the bytes: planes first, lighting after the models, textures last.
  int64_t lengths[kLumpCount] = {};
  // Planes end at 124 + 20 = 144. The lumps between them and the textures are empty, so lighting
  // and textures both start there.
  lengths[LUMP_PLANES] = 20;
  lengths[LUMP_TEXTURES] = 5;
  const BspHeader small = PlanBspLayout(lengths);
  EXPECT_EQ(small.version, kBspVersion);
  EXPECT_EQ(small.lumps[LUMP_PLANES].offset, 124);
  EXPECT_EQ(small.lumps[LUMP_LIGHTING].offset, 144);
  EXPECT_EQ(small.lumps[LUMP_TEXTURES].offset, 144);
  EXPECT_EQ(small.lumps[LUMP_TEXTURES].length, 5);

  // Up to the last byte the offsets reach, and one past it.
  lengths[LUMP_LIGHTING] = kMaxFileBytes - 144 - 8;
  // Lighting ends at 2147483647 - 8 = 2147483639, which is rounded up to 2147483640, the limit
  // less 7. The five bytes of textures then end at 2147483645, still in reach.
  EXPECT_EQ(PlanBspLayout(lengths).lumps[LUMP_TEXTURES].offset, kMaxFileBytes - 7);
  // Eight bytes from 2147483640 end at 2147483648, one more than a signed 32-bit offset can hold.
  lengths[LUMP_TEXTURES] = 8;
  EXPECT_EQ(FatalMessageOf([&] { PlanBspLayout(lengths); }),
            "SaveBSPFile: the textures lump would end at byte 2147483648 of the file, beyond the "
            "2147483647 bytes that its 32-bit offsets can address");
}

// The rounding is done when a block is requested, not when the one before it ends. Blocks of 5, 4
// and 1 bytes start at 0, 8 and 12, and LightDataNext then stands at 13 rather than 16.
TEST(BspFile, GetFileSpaceHandsOutBlocksAtMultiplesOfFour) {
  auto tables = AllocateBspTables();
  ResetLightData(*tables, 1000);
  EXPECT_EQ(GetFileSpace(*tables, 5) - tables->LightDataBase, 0);
  EXPECT_EQ(GetFileSpace(*tables, 4) - tables->LightDataBase, 8);
  EXPECT_EQ(GetFileSpace(*tables, 1) - tables->LightDataBase, 12);
  EXPECT_EQ(tables->LightDataNext - tables->LightDataBase, 13);
  // Exactly filling the area is allowed; one byte more is an overrun.
  EXPECT_EQ(GetFileSpace(*tables, 1000 - 16) - tables->LightDataBase, 16);
  EXPECT_EQ(FatalMessageOf([&] { GetFileSpace(*tables, 1); }), "GetFileSpace: overrun");
  // A reset makes the whole area available again, so this request fails by its own size and not
  // because of earlier blocks.
  ResetLightData(*tables, 1000);
  EXPECT_EQ(FatalMessageOf([&] { GetFileSpace(*tables, 1001); }), "GetFileSpace: overrun");
}

// Turns the four bytes round, so 0x0000001d becomes 0x1d000000. It is written out here so that the
// expected values do not come from the conversion under test.
uint32_t Swapped(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24); }

// Compares floats by their bytes, since a swapped float may be a NaN, which is not equal even to
// itself. T may have at most four bytes, or the copy would run past bits.
template <typename T>
uint32_t Bits(T value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof value);
  return bits;
}

// Every table, byte for byte.
bool SameTables(const BspTables& a, const BspTables& b) {
  // The sizes are compared first so that memcmp does not read past the shorter table. Empty tables
  // skip it, as their data() may be null.
  auto same = [](const auto& x, const auto& y) {
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(*x.data())) == 0);
  };
  return same(a.entdata, b.entdata) && same(a.planes, b.planes) && same(a.texdata, b.texdata) &&
         same(a.vertexes, b.vertexes) && same(a.visdata, b.visdata) && same(a.nodes, b.nodes) &&
         same(a.texinfo, b.texinfo) && same(a.faces, b.faces) && same(a.lightdata, b.lightdata) &&
         same(a.clipnodes, b.clipnodes) && same(a.leafs, b.leafs) && same(a.marksurfaces, b.marksurfaces) &&
         same(a.edges, b.edges) && same(a.surfedges, b.surfedges) && same(a.models, b.models);
}

// The second argument gives the direction, true from the host's order to the file's, and the third
// says whether the two orders differ. The copy made beforehand lets each field be compared with
// its own bytes turned round, in groups of four or two according to its width.
TEST(BspFile, ByteOrderConversionOfABigEndianHost) {
  auto tables = testmaps::BuildMapTables(SmallRoom());
  const auto copy = std::make_unique<BspTables>(*tables);

  ConvertBspByteOrder(*tables, true, true);
  EXPECT_EQ(Bits(tables->planes[0].distance), Swapped(Bits(copy->planes[0].distance)));
  EXPECT_EQ(Bits(tables->planes[0].axisType), Swapped(Bits(copy->planes[0].axisType)));
  EXPECT_EQ(Bits(tables->faces[0].firstEdge), Swapped(Bits(copy->faces[0].firstEdge)));
  EXPECT_EQ(tables->faces[0].edgeCount, static_cast<int16_t>(0x0400));  // 4 as big-endian
  EXPECT_EQ(Bits(tables->faces[0].lightOffset), Swapped(Bits(copy->faces[0].lightOffset)));
  // Styles are single bytes and so have no order to turn; the same goes for the entity text.
  EXPECT_EQ(0, std::memcmp(tables->faces[0].styles, copy->faces[0].styles, 4));
  EXPECT_EQ(tables->edges[1].vertex[1],
            static_cast<uint16_t>(copy->edges[1].vertex[1] << 8 | copy->edges[1].vertex[1] >> 8));
  EXPECT_EQ(Bits(tables->models[0].faceCount), Swapped(Bits(copy->models[0].faceCount)));
  EXPECT_EQ(tables->entdata, copy->entdata);
  // The textures directory (count 2 and two offsets) turns; the texture data does not.
  for (int word = 0; word < 3; ++word) {
    uint32_t now, before;
    std::memcpy(&now, tables->texdata.data() + 4 * word, 4);
    std::memcpy(&before, copy->texdata.data() + 4 * word, 4);
    EXPECT_EQ(now, Swapped(before)) << word;
  }
  // The directory ends at byte 12, after a count and two offsets of four bytes each.
  EXPECT_TRUE(std::equal(tables->texdata.begin() + 12, tables->texdata.end(), copy->texdata.begin() + 12));

  // Back again: the count is read after converting, so exactly the directory turns back.
  ConvertBspByteOrder(*tables, false, true);
  EXPECT_TRUE(SameTables(*tables, *copy));

  // On a host whose order is the file's, nothing changes.
  ConvertBspByteOrder(*tables, true, false);
  EXPECT_TRUE(SameTables(*tables, *copy));
}

TEST(BspFile, LoadAndSaveOfAHostOfTheOtherByteOrder) {
  TemporaryFolder folder;
  const std::string built = folder.File("built.bsp");
  testmaps::WriteFileBytes(built, testmaps::BuildMapBytes(SmallRoom()));
  auto tables = AllocateBspTables();
  LoadBSPFile(*tables, built);
  SaveBSPFile(*tables, folder.File("plain.bsp"));

  // While this is on, both saving and loading turn the bytes, so swapped.bsp has to be loaded
  // again before it is switched off.
  testing::SetForceByteSwap(true);
  SaveBSPFile(*tables, folder.File("swapped.bsp"));
  const auto swapped = testmaps::ReadFileBytes(folder.File("swapped.bsp"));
  // Every header word is turned: the version 29 reads as 00 00 00 1d, and the planes,
  // written first, start at 00 00 00 7c.
  EXPECT_EQ(std::vector<uint8_t>(swapped.begin(), swapped.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 29}));
  // Bytes 12 to 15 are header word 3 = 1 + 2 * 1, the offset of the lump with index 1.
  EXPECT_EQ(std::vector<uint8_t>(swapped.begin() + 12, swapped.begin() + 16), (std::vector<uint8_t>{0, 0, 0, 124}));
  auto reloaded = AllocateBspTables();
  LoadBSPFile(*reloaded, folder.File("swapped.bsp"));
  testing::SetForceByteSwap(false);

  // Saved in the normal order, the reloaded tables give the plain file again only if loading undid
  // the swap for every field that saving had turned.
  SaveBSPFile(*reloaded, folder.File("again.bsp"));
  EXPECT_EQ(testmaps::ReadFileBytes(folder.File("again.bsp")), testmaps::ReadFileBytes(folder.File("plain.bsp")));
}

// A count of 1 << 28 claims a directory of more than 1 GiB in a lump of 12 bytes. The conversion
// has to stop at the lump's size whatever the count says.
TEST(BspFile, ByteOrderConversionNeverPassesATexturesLumpWhoseCountIsTooLarge) {
  auto tables = testmaps::BuildMapTables(SmallRoom());
  const int32_t count = 1 << 28;
  std::memcpy(tables->texdata.data(), &count, 4);
  // Only the recorded size shrinks. The vector stays longer, so the byte just past the lump exists
  // and can show whether the conversion went too far.
  tables->texdatasize = 12;
  tables->texdata[12] = 0x5a;
  ConvertBspByteOrder(*tables, true, true);
  EXPECT_EQ(tables->texdata[12], 0x5a);
}

}  // namespace
}  // namespace lumora
