// The lighting through the built program: one thread and fifteen write the same map and print
// the same lines on every lighting test map and the sample map; a failing map is left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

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

// The elapsed time is whole seconds of the wall clock and may differ between two runs.
std::string WithoutElapsedTime(const std::string& output) {
  // Compiled once and anchored at the end, so only a closing time line is cut. Output without such
  // a line comes back whole, and nothing here reports that.
  static const std::regex line(" *[0-9]+\\.0 seconds elapsed\n$");
  return std::regex_replace(output, line, "");
}

struct Relit {
  ProgramResult result;
  std::vector<uint8_t> map;
};

Relit RelightCopy(const std::vector<uint8_t>& map, const std::string& path,
                  std::vector<std::string> options) {
  testmaps::WriteFileBytes(path, map);
  // The map path has to follow the options on the command line. The list is taken by value, so the
  // caller's options stay as they were.
  options.push_back(path);
  // The map stays empty until the program has ended; the bytes are then read from the same path
  // the program wrote to.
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
      // The first option is read only when there is one: the label is "pillar" for the empty set
      // and "pillar -light" for the second.
      ExpectSameRunOnOneAndFifteenThreads(
          map, named.name + (options.empty() ? "" : " " + options[0]), options);
    }
  }
}

TEST(LightProgram, TheSampleMapIsRelitTheSameOnOneAndFifteenThreads) {
  TemporaryFolder folder;
  const std::string path = folder.File("sample.bsp");
  const ProgramResult made =
      testmaps::RunProgram(testmaps::BuiltProgram("lumora_make_sample_map"), {path});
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
  // The lump is raw bytes, so its size over the record size is the face count, and half of that is
  // the middle index: 101 faces would give 50.
  const std::size_t middle = faces.size() / sizeof face / 2;
  std::memcpy(&face, faces.data() + middle * sizeof face, sizeof face);
  face.edgeCount = 0;
  // Copying out and back with memcpy changes one field without assuming that the byte vector is
  // aligned for a face record.
  std::memcpy(faces.data() + middle * sizeof face, &face, sizeof face);
  cases.push_back({"degenerate face", testmaps::AssembleMap(degenerate), "Bad surface extents"});

  // No nodes at all.
  auto noNodes = testmaps::BuildMapLumps(lighttest::PillarRoom());
  noNodes.lumps[LUMP_NODES].clear();
  cases.push_back({"no nodes", testmaps::AssembleMap(noNodes),
                   "BuildTraceTree: the map has no nodes, so light cannot be traced"});

  for (const Case& c : cases) {
    for (const char* threads : {"1", "15"}) {
      TemporaryFolder folder;
      const Relit relit = RelightCopy(c.map, folder.File("map.bsp"), {"-threads", threads});
      EXPECT_EQ(relit.result.exitCode, 1) << c.name;
      const std::string ending = kErrorBanner + c.message + "\n";
      const std::string& output = relit.result.output;
      // Without this stop a shorter output would make the subtraction below wrap round, and substr
      // would throw instead of the test failing with the case's name.
      ASSERT_GE(output.size(), ending.size()) << c.name;
      EXPECT_EQ(output.substr(output.size() - ending.size()), ending) << c.name;
      EXPECT_TRUE(relit.map == c.map) << c.name;
    }
  }
}

}  // namespace
}  // namespace lumora
