/*
 * Checks that ConvertName turns glyph codes into plain text group by group, and that only trimming
 * at the ends makes a text shorter.
 */
#include "kordex/analysis/glyph_text.h"

#include <gtest/gtest.h>

namespace kordex {
namespace {

// Appending code by code keeps a zero byte inside the text instead of ending it there.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

TEST(ConvertName, MapsEveryGlyphGroup) {
  struct Case {
    std::string glyphs;
    std::string plain;
  };
  // Codes that turn into spaces are cut at the ends only: 32, 1, 255 leave nothing, while 0 and
  // 127 between letters stay as two spaces.
  const Case cases[] = {
      {Bytes({18, 146}), "00"},
      {Bytes({27, 155}), "99"},
      {Bytes({16, 97, 17}), "[a]"},
      {Bytes({144, 'x', 145}), "[x]"},
      {Bytes({193, 194, 195}), "ABC"},
      {Bytes({'a', 5, 'b', 156, 'c'}),
       "a\xB7"
       "b\xB7"
       "c"},
      {Bytes({29, 30, 31, 128, 129, 130, 141}), "<=><=>>"},
      {Bytes({1, 32, 'h', 'i', 160, 255}), "hi"},
      {Bytes({'a', 0, 127, 'b'}), "a  b"},
      {Bytes({32, 1, 255}), ""},
      {"Plain Name", "Plain Name"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertName(c.glyphs), c.plain) << c.plain;
}

TEST(ConvertName, EveryCodeGivesOneCharacter) {
  // Only the trim may shorten the text: framed by letters, each code stays one character.
  for (int t = 0; t < 256; ++t) EXPECT_EQ(ConvertName(Bytes({'a', t, 'b'})).size(), 3u) << t;
}

}  // namespace
}  // namespace kordex
