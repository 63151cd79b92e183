// Writes the seed corpus of the tessary fuzzer into <dir>: name scripts as tessary saves them
// (gold and coloured glyphs, blanks, the longest name, an empty one) and in the other forms the
// reader takes or refuses (LF only, no line end, no quotes, a command after the name).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tessary/name_script.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_tessary_seeds DIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  fs::create_directories(dir);
  std::vector<std::string> seeds = {
      tessary::NameScriptBytes({16, 22, 20, 17, 32, 29, 30, 31, 218, 229, 238}),
      tessary::NameScriptBytes({'a', 32, 32, 'b', 32}),
      tessary::NameScriptBytes({'1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'}),
      tessary::NameScriptBytes({}),
      "name \"Zen\"\n",
      "NAME   \"Zen\"",
      "name Zen 7\r\n",
      "name \"a\";quit\"\r\n",
      "name \"a\"\r\nbind x quit\r\n",
  };
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(dir / ("seed" + std::to_string(i) + ".scr"), std::ios::binary);
    out << seeds[i];
    if (!out) {
      std::fprintf(stderr, "make_tessary_seeds: cannot write %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
