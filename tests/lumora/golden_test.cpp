// Maps that fit the smallest sizes a map could ever have come out of the built program byte for
// byte as they did before those sizes were lifted: the relit files and the printed lines are
// pinned by hashes taken from that build, along with the maps they were made from. Since
// "wait" became a falloff scale, the flat-floor lights of the local_minimum and sample maps are
// "delay" "4": their lighting is as that build's with "wait" "1", only the entity text differs.
// Since the entity text keeps the order of its pairs, and "style" is set only on lights, the
// relit maps differ from that build's in their entities lump alone.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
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

// FNV-1a, 64 bits: enough to tell any change of a relit map.
std::string Hash(const std::string& bytes) {
  // This start value is also the result for empty input, since the loop then never runs:
  // cbf29ce484222325.
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    // The cast matters where char is signed: a byte such as 0xAA would otherwise widen to a
    // negative number and flip the upper 56 bits of the hash as well, so the result would depend
    // on the platform.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // Sixteen hex digits and the closing null. Padding with zeros keeps the length fixed, so a hash
  // like 0402d8ae97f0ce64 keeps its first digit and still equals its string in the table.
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

// The string is built from a range, not from a C string, so zero bytes inside a map are hashed
// too.
std::string Hash(const std::vector<uint8_t>& bytes) { return Hash(std::string(bytes.begin(), bytes.end())); }

// One run of the program: the map it starts from, the options added to the command line and what
// must come out. Rows of the same map repeat the same input hash, because the options only affect
// the relighting.
struct Golden {
  std::string map;
  std::vector<std::string> options;
  std::string input, relit, output;  // hashes of the map, the relit map, the printed lines
};

// Has a separate program write the map, then reads it back. A failed run is recorded without
// ending the test, as the fatal ASSERT macros can't be used in a function that returns a value.
std::vector<uint8_t> SampleMap(const TemporaryFolder& folder) {
  const std::string path = folder.File("sample-source.bsp");
  const ProgramResult made = testmaps::RunProgram(testmaps::BuiltProgram("lumora_make_sample_map"), {path});
  EXPECT_EQ(made.exitCode, 0) << made.output;
  return testmaps::ReadFileBytes(path);
}

TEST(Golden, MapsWithinTheOldSizesAreRelitAsBefore) {
  const std::vector<Golden> table = {
      {"pillar", {}, "e303ca68cf9d8d65", "2caa44c0366d57e2", "92eb8cf518a7b51f"},
      {"pillar", {"-extra"}, "e303ca68cf9d8d65", "67bf3a01278e74e3", "f69715c6c590d585"},
      {"pillar", {"-light", "20"}, "e303ca68cf9d8d65", "ea7d5c12ff7422de", "64f1c416097cf1b4"},
      {"out_of_reach", {}, "f75fb9ffb424effb", "2d341ea6ad8d99de", "be20b25b4fe11724"},
      {"out_of_reach", {"-extra"}, "f75fb9ffb424effb", "2d7028e63c718417", "bb225c6c4001177e"},
      {"out_of_reach", {"-light", "20"}, "f75fb9ffb424effb", "082a3a19489c3c46", "6d1188f0f1c83d1d"},
      {"spot_0", {}, "0402d8ae97f0ce64", "b34c8ebe430c27e9", "abed8f30f7d01361"},
      {"spot_0", {"-extra"}, "0402d8ae97f0ce64", "f4f35bebe69cd336", "6a92e27c1be9b7bb"},
      {"spot_0", {"-light", "20"}, "0402d8ae97f0ce64", "b150c8210610154f", "bab4a5110cb15b28"},
      {"spot_90", {}, "58fbe6635d2a6b26", "13214eaa52e5bd87", "abed8f30f7d01361"},
      {"spot_90", {"-extra"}, "58fbe6635d2a6b26", "ac4b67a6fe3f1ed2", "6a92e27c1be9b7bb"},
      {"spot_90", {"-light", "20"}, "58fbe6635d2a6b26", "a3c61599bb1295cd", "bab4a5110cb15b28"},
      {"local_minimum", {}, "d8f3ae7cf52d30d0", "5da368862e774114", "d6e025e64b98aaed"},
      {"local_minimum", {"-extra"}, "d8f3ae7cf52d30d0", "4642cb8f8eccf93e", "e56d716b3f458a0b"},
      {"local_minimum", {"-light", "20"}, "d8f3ae7cf52d30d0", "50649762c1dc0998", "6d1188f0f1c83d1d"},
      {"five_styles", {}, "c8c60b16fef0b92e", "618829c1d9a89cee", "94d72d8b2e896357"},
      {"five_styles", {"-extra"}, "c8c60b16fef0b92e", "bdc8786f428fbb4f", "b156eca3fead6464"},
      {"five_styles", {"-light", "20"}, "c8c60b16fef0b92e", "80fb650b422aacd0", "d3811e5ed905e09b"},
      {"unlit", {}, "2e5781d1df38a8b5", "c7337c7ea3407000", "e59c7d86a570befa"},
      {"unlit", {"-extra"}, "2e5781d1df38a8b5", "c7337c7ea3407000", "e5ba80e405d01e68"},
      {"unlit", {"-light", "20"}, "2e5781d1df38a8b5", "705f9799bc063290", "486f65b36b7351ba"},
      {"switchable", {}, "cfeda237d36e953d", "04f838a70291a784", "5dd3093c1c51c963"},
      {"switchable", {"-extra"}, "cfeda237d36e953d", "83454059d8f7fe25", "c63684b2278f7921"},
      {"switchable", {"-light", "20"}, "cfeda237d36e953d", "a73ff98ef0d193df", "89b633445e7bcaf3"},
      {"unlit_pillar", {}, "b0b092208d9708e3", "61e551245ab872a9", "e3de6cdbb593b294"},
      {"unlit_pillar", {"-extra"}, "b0b092208d9708e3", "93af8706301ab077", "6db571b5044b582e"},
      {"unlit_pillar", {"-light", "20"}, "b0b092208d9708e3", "68f8c5810729c3d4", "f5710f477c6fb3c0"},
      {"sample", {"-light", "16"}, "dd31c0a8e551450c", "122b95f4a1ddcff4", "8862500c5a112376"},
      {"sample", {"-extra", "-dist", "0.8"}, "dd31c0a8e551450c", "dbf8fa62e4fe4681", "8011af622caf0fc3"},
      {"sample", {"-range", "0.7", "-light", "5"}, "dd31c0a8e551450c", "d92853878e28fce0", "b0fc950cb15f9dc7"},
      {"style_hall", {}, "01cef71f41e3a8be", "72465306276b9b42", "4999d0a80ac18be9"},
      {"style_hall", {"-extra"}, "01cef71f41e3a8be", "1d0974dcb254fb1d", "a889d4ef0c848c8e"},
      // Taken after light maps were sized from extents in single precision.
      {"slanted room", {}, "521f32a3640ac532", "9f4b4d1bd0256967", "2514efbdc7e03813"},
      {"slanted room", {"-extra", "-light", "8"}, "521f32a3640ac532", "28db2b0ea0eb8d25", "7141bc9c6b683423"},
      {"slanted hall", {"-light", "3"}, "9cadf8a9e87627b9", "52c85c0ee087b37a", "89a8f59f032e273b"},
  };
  TemporaryFolder folder;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> maps;
  for (const lighttest::NamedMap& named : lighttest::LightingTestMaps())
    maps.emplace_back(named.name, testmaps::BuildMapBytes(named.spec));
  maps.emplace_back("sample", SampleMap(folder));
  maps.emplace_back("style_hall", testmaps::BuildMapBytes(lighttest::LightStyleHall(980)));
  for (const lighttest::NamedMap& named : lighttest::SlantedMaps())
    maps.emplace_back(named.name, testmaps::BuildMapBytes(named.spec));

  static const std::regex elapsed(" *[0-9]+\\.[0-9] seconds elapsed\n$");
  size_t checked = 0;
  for (const auto& [name, bytes] : maps) {
    for (const Golden& golden : table) {
      if (golden.map != name) continue;
      ++checked;
      std::string label = name;
      for (const std::string& option : golden.options) label += " " + option;
      EXPECT_EQ(Hash(bytes), golden.input) << label << ": the map builder changed";
      const std::string path = folder.File("map.bsp");
      testmaps::WriteFileBytes(path, bytes);
      std::vector<std::string> arguments = {"-threads", "2"};
      arguments.insert(arguments.end(), golden.options.begin(), golden.options.end());
      arguments.push_back(path);
      const ProgramResult result = testmaps::RunProgram(testmaps::LumoraProgram(), arguments);
      EXPECT_EQ(result.exitCode, 0) << label << "\n" << result.output;
      EXPECT_EQ(Hash(testmaps::ReadFileBytes(path)), golden.relit) << label;
      EXPECT_EQ(Hash(std::regex_replace(result.output, elapsed, "")), golden.output) << label;
    }
  }
  EXPECT_EQ(checked, table.size());
}

}  // namespace
}  // namespace lumora
