// The lighting through the built program: one thread and fifteen write the same map and print
// the same lines on every lighting test map and the sample map; a failing map is left as it was;
// the .lit beside it matches it, and a relit map relit again stays the same.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/safe_save.h"
#include "lumora/command_line.h"
#include "tests/lumora/light_test_maps.h"
#include "tests/lumora/support/map_builder.h"
#include "tests/lumora/support/run_program.h"

namespace lumora {
namespace {

using testmaps::ProgramResult;
using testmaps::TemporaryFolder;

// Runs the built program on maps written to a temporary folder and judges each run by its exit
// code, its printed text and the map bytes read back. RelightCopy does one such run on a fresh
// copy of the bytes. ExpectSameRunOnOneAndFifteenThreads calls it twice from the same bytes and
// compares the two results, for the built maps and for the sample map. The last test damages one
// lump of a built map, then expects the error text at the end of the output and the file
// unchanged.
const std::string kErrorBanner = "************ ERROR ************\n";

ProgramResult Lumora(const std::vector<std::string>& arguments) {
  return testmaps::RunProgram(testmaps::LumoraProgram(), arguments);
}

// The elapsed time may differ between two runs.
std::string WithoutElapsedTime(const std::string& output) {
  static const std::regex line(" *[0-9]+\\.[0-9] seconds elapsed\n$");
  return std::regex_replace(output, line, "");
}

struct Relit {
  ProgramResult result;
  std::vector<uint8_t> map;
};

Relit RelightCopy(const std::vector<uint8_t>& map, const std::string& path, std::vector<std::string> options) {
  testmaps::WriteFileBytes(path, map);
  options.push_back(path);
  Relit relit{Lumora(options), {}};
  relit.map = testmaps::ReadFileBytes(path);
  return relit;
}

void ExpectSameRunOnOneAndFifteenThreads(const std::vector<uint8_t>& map, const std::string& name,
                                         const std::vector<std::string>& options) {
  TemporaryFolder folder;
  std::vector<std::string> one = options, fifteen = options;
  // Going in front keeps the caller's options in their order and leaves the end of the list free
  // for the path.
  one.insert(one.begin(), {"-threads", "1"});
  fifteen.insert(fifteen.begin(), {"-threads", "15"});
  const Relit a = RelightCopy(map, folder.File("one.bsp"), one);
  // A second file made from the same original bytes, so this run does not start from the map the
  // first one relit.
  const Relit b = RelightCopy(map, folder.File("fifteen.bsp"), fifteen);
  EXPECT_EQ(a.result.exitCode, 0) << name << "\n" << a.result.output;
  EXPECT_EQ(b.result.exitCode, 0) << name << "\n" << b.result.output;
  EXPECT_EQ(WithoutElapsedTime(a.result.output), WithoutElapsedTime(b.result.output)) << name;
  EXPECT_TRUE(a.map == b.map) << name;
  EXPECT_FALSE(a.map == map) << name;  // the map was relit
}

TEST(LightProgram, OneThreadAndFifteenGiveTheSameMapOnEveryTestMap) {
  const std::vector<std::vector<std::string>> optionSets = {{}, {"-light", "20"}, {"-extra"}};
  for (const lighttest::NamedMap& named : lighttest::LightingTestMaps()) {
    const std::vector<uint8_t> map = testmaps::BuildMapBytes(named.spec);
    for (const auto& options : optionSets) {
      ExpectSameRunOnOneAndFifteenThreads(map, named.name + (options.empty() ? "" : " " + options[0]), options);
    }
  }
}

TEST(LightProgram, TheSampleMapIsRelitTheSameOnOneAndFifteenThreads) {
  TemporaryFolder folder;
  const std::string path = folder.File("sample.bsp");
  const ProgramResult made = testmaps::RunProgram(testmaps::BuiltProgram("lumora_make_sample_map"), {path});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const std::vector<uint8_t> map = testmaps::ReadFileBytes(path);
  ExpectSameRunOnOneAndFifteenThreads(map, "sample", {"-light", "16"});
  ExpectSameRunOnOneAndFifteenThreads(map, "sample -extra", {"-extra", "-dist", "0.8"});
}

TEST(LightProgram, AFailingMapIsLeftUntouched) {
  struct Case {
    const char* name;
    std::vector<uint8_t> map;
    std::string message;
  };
  std::vector<Case> cases;

  // A degenerate face in the middle of the map.
  auto degenerate = testmaps::BuildMapLumps(lighttest::FiveStyles());
  auto& faces = degenerate.lumps[LUMP_FACES];
  BspFace face;
  const std::size_t middle = faces.size() / sizeof face / 2;
  std::memcpy(&face, faces.data() + middle * sizeof face, sizeof face);
  face.edgeCount = 0;
  std::memcpy(faces.data() + middle * sizeof face, &face, sizeof face);
  cases.push_back({"degenerate face", testmaps::AssembleMap(degenerate), "Bad surface extents"});

  // No nodes at all.
  auto noNodes = testmaps::BuildMapLumps(lighttest::PillarRoom());
  noNodes.lumps[LUMP_NODES].clear();
  cases.push_back(
      {"no nodes", testmaps::AssembleMap(noNodes), "BuildTraceTree: the map has no nodes, so light cannot be traced"});

  for (const Case& c : cases) {
    for (const char* threads : {"1", "15"}) {
      TemporaryFolder folder;
      const Relit relit = RelightCopy(c.map, folder.File("map.bsp"), {"-threads", threads});
      EXPECT_EQ(relit.result.exitCode, 1) << c.name;
      const std::string ending = kErrorBanner + c.message + "\n";
      const std::string& output = relit.result.output;
      ASSERT_GE(output.size(), ending.size()) << c.name;
      EXPECT_EQ(output.substr(output.size() - ending.size()), ending) << c.name;
      EXPECT_TRUE(relit.map == c.map) << c.name;
    }
  }
}

// The .lit beside a relit map: its header, and for every byte of the lighting lump three, whose
// mean (rounded) the lump holds.
void ExpectLitMatchesMap(const std::string& litPath, const std::vector<uint8_t>& map, const std::string& name) {
  const std::vector<uint8_t> lit = testmaps::ReadFileBytes(litPath);
  const std::vector<uint8_t> lump = testmaps::ReadMapLumps(map).lumps.lumps[LUMP_LIGHTING];
  ASSERT_GT(lump.size(), 0u) << name;
  ASSERT_EQ(lit.size(), 8 + 3 * lump.size()) << name;
  EXPECT_EQ(std::vector<uint8_t>(lit.begin(), lit.begin() + 8),
            (std::vector<uint8_t>{0x51, 0x4c, 0x49, 0x54, 1, 0, 0, 0}))
      << name;
  for (std::size_t i = 0; i < lump.size(); ++i) {
    const int sum = lit[8 + 3 * i] + lit[9 + 3 * i] + lit[10 + 3 * i];
    ASSERT_EQ(lump[i], (sum + 1) / 3) << name << " byte " << i;
  }
}

TEST(LightProgram, TheLitFileIsWrittenForColourAndNeverLeftStale) {
  const std::vector<uint8_t> red =
      testmaps::BuildMapBytes(lighttest::EmptyRoom({testmaps::Light(256, 256, 64, 300, {{"_color", "255 0 0"}})}));
  const std::vector<uint8_t> white = testmaps::BuildMapBytes(lighttest::PillarRoom());
  const std::vector<uint8_t> stale(100, 7);
  struct Case {
    const char* name;
    const std::vector<uint8_t>& map;
    bool litBefore;
    std::vector<std::string> options;
    bool litAfter;
    std::string note;
  };
  const Case cases[] = {
      {"coloured light", red, false, {}, true, ""},
      {"coloured light, stale .lit", red, true, {}, true, ""},
      {"white lights", white, false, {}, false, ""},
      {"white lights, stale .lit", white, true, {}, true, ""},
      {"-nolit", red, false, {"-nolit"}, false, ""},
      {"-nolit, stale .lit",
       white,
       true,
       {"-nolit"},
       false,
       "Removed LIT: with -nolit it would no longer match the map\n"},
  };
  for (const Case& c : cases) {
    TemporaryFolder folder;
    const std::string litPath = folder.File("map.lit");
    if (c.litBefore) testmaps::WriteFileBytes(litPath, stale);
    const Relit relit = RelightCopy(c.map, folder.File("map.bsp"), c.options);
    ASSERT_EQ(relit.result.exitCode, 0) << c.name << "\n" << relit.result.output;
    EXPECT_EQ(access(litPath.c_str(), F_OK) == 0, c.litAfter) << c.name;
    if (c.litAfter) ExpectLitMatchesMap(litPath, relit.map, c.name);
    if (!c.note.empty()) {
      EXPECT_NE(relit.result.output.find(std::regex_replace(c.note, std::regex("LIT"), litPath)), std::string::npos)
          << c.name << "\n"
          << relit.result.output;
    }
  }

  // The red light's samples are red: no green, no blue beyond the floor of 0.
  TemporaryFolder folder;
  RelightCopy(red, folder.File("map.bsp"), {});
  const std::vector<uint8_t> lit = testmaps::ReadFileBytes(folder.File("map.lit"));
  int reds = 0;
  for (std::size_t i = 8; i < lit.size(); i += 3) {
    EXPECT_EQ(lit[i + 1], 0);
    EXPECT_EQ(lit[i + 2], 0);
    reds += lit[i] > 0;
  }
  EXPECT_GT(reds, 100);
}

// A .lit whose save fails once the map is saved (a full disk, by the save's test seam, in
// process): the run stops with the error, the map is the relit one, and no .lit is left that
// would show the old light with it.
TEST(LightProgram, ALitSaveThatFailsAfterTheMapLeavesNoStaleLit) {
  const std::vector<uint8_t> map =
      testmaps::BuildMapBytes(lighttest::PillarRoom({testmaps::Light(128, 256, 128, 500, {{"_color", "255 128 0"}})}));
  TemporaryFolder reference;
  const Relit relit = RelightCopy(map, reference.File("map.bsp"), {});
  ASSERT_EQ(relit.result.exitCode, 0) << relit.result.output;
  const size_t litSize = testmaps::ReadFileBytes(reference.File("map.lit")).size();
  // The disk fills after the map's last byte, before the .lit's.
  ASSERT_GT(litSize, relit.map.size());

  for (const bool litBefore : {true, false}) {
    TemporaryFolder folder;
    const std::string path = folder.File("map.bsp");
    const std::string litPath = folder.File("map.lit");
    testmaps::WriteFileBytes(path, map);
    if (litBefore) testmaps::WriteFileBytes(litPath, std::vector<uint8_t>(100, 7));
    std::string message = "(no fatal error)";
    ::testing::internal::CaptureStdout();
    try {
      ScopedFatalErrorThrows throws;
      const common::ScopedWriteFailure full(relit.map.size());
      RelightMap(path, LightSettings{});
    } catch (const FatalErrorException& error) {
      message = error.what();
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(message, "Error writing " + litPath + ": No space left on device" +
                           (litBefore ? "; the old .lit, which no longer matches the map, is removed" : ""))
        << litBefore;
    EXPECT_TRUE(testmaps::ReadFileBytes(path) == relit.map) << litBefore;
    // Nothing beside the map: no .lit, no temporary file.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"map.bsp"}) << litBefore;
  }
}

// The entity text is the map maker's: only the style of switchable lights is added, and a
// second relight of the relit map changes no byte of it or of its .lit.
TEST(LightProgram, RelightingARelitMapGivesTheSameBytes) {
  const std::vector<testmaps::MapEntity> entities = {
      testmaps::Light(128, 256, 128, 500, {{"targetname", "door"}, {"_color", "255 128 0"}}),
      testmaps::Entity("func_door", {{"speed", "100"}, {"target", "door"}, {"speed", "400"}}),
      testmaps::Entity("trigger_relay", {{"targetname", "relay"}, {"target", "door"}}),
      testmaps::Light(400, 256, 128, 300, {{"target", "door"}}),
  };
  std::vector<testmaps::MapEntity> styled = entities;
  styled[0].pairs.push_back({"style", "32"});
  styled[3].pairs.push_back({"style", "32"});
  const std::vector<uint8_t> expectedText = testmaps::BuildMapLumps(lighttest::PillarRoom(styled)).lumps[LUMP_ENTITIES];

  TemporaryFolder folder;
  const std::string path = folder.File("map.bsp");
  const std::string litPath = folder.File("map.lit");
  const Relit first = RelightCopy(testmaps::BuildMapBytes(lighttest::PillarRoom(entities)), path, {});
  ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
  EXPECT_EQ(testmaps::ReadMapLumps(first.map).lumps.lumps[LUMP_ENTITIES], expectedText);
  const std::vector<uint8_t> firstLit = testmaps::ReadFileBytes(litPath);
  ExpectLitMatchesMap(litPath, first.map, "first run");

  const ProgramResult second = Lumora({path});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_TRUE(testmaps::ReadFileBytes(path) == first.map);
  EXPECT_TRUE(testmaps::ReadFileBytes(litPath) == firstLit);
}

}  // namespace
}  // namespace lumora
