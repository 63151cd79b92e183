/*
 * Checks the rules that tie a glyph code to its cell in the glyph sheet, its box in the tabs, the
 * key that types it and its name in words. Tables cover ordinary codes and those at the edges, and
 * loops over the codes catch one that a table leaves out.
 */
#include "tessary/glyph_codes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessary {
namespace {

TEST(GlyphSheet, CellsFollowFiveColumnsOfEightPixels) {
  struct Case {
    int code, x, y;
  };
  // A cell follows from code - 1: for 255, 254 % 5 = 4 gives x = 32 and 254 / 5 = 50 gives y =
  // 400. Codes above 255 fall back to the first cell.
  for (const Case& c :
       {Case{1, 0, 0}, Case{5, 32, 0}, Case{6, 0, 8}, Case{255, 32, 400}, Case{256, 0, 0}, Case{1000, 0, 0}}) {
    const SheetCell cell = SheetCellOf(c.code);
    EXPECT_EQ(cell.x, c.x) << c.code;
    EXPECT_EQ(cell.y, c.y) << c.code;
  }
  EXPECT_EQ(SheetCellOf(255).y + kSheetCellSize, kSheetHeight);
}

TEST(GlyphTabs, OfferEveryCodeButTheHiddenOnes) {
  std::vector<int> offered;
  for (const GlyphTab& tab : kGlyphTabs) {
    for (int k = 0; k < tab.boxCount; ++k) {
      if (!IsHiddenCode(tab.firstCode + k)) offered.push_back(tab.firstCode + k);
    }
  }
  // Codes 1 to 255 without 10, 13 and 34 leave 252.
  ASSERT_EQ(offered.size(), 252u);
  EXPECT_EQ(offered.front(), 1);
  EXPECT_EQ(offered.back(), 255);
  for (int hidden : {0, 10, 13, 34}) EXPECT_EQ(std::count(offered.begin(), offered.end(), hidden), 0);
  EXPECT_EQ(kGlyphTabs[5].boxCount, 6);
  EXPECT_STREQ(kGlyphTabs[5].caption, "250-255");
}

TEST(TypedGlyph, PlainCharactersAreTheirOwnGlyphs) {
  EXPECT_EQ(TypedGlyph(U'a'), 'a');
  EXPECT_EQ(TypedGlyph(U'Z'), 'Z');
  EXPECT_EQ(TypedGlyph(U'7'), '7');
  EXPECT_EQ(TypedGlyph(U';'), ';');
  EXPECT_EQ(TypedGlyph(U' '), 32);
  EXPECT_EQ(TypedGlyph(U'~'), 126);
  // Typing takes printable ASCII without the quote. U+00E9 is refused although its number, 233, is
  // a glyph code that the tabs offer.
  for (char32_t refused : {U'"', U'\r', U'\n', U'\t', U'\0', char32_t{127}, U'\u00e9', U'\u20ac'})
    EXPECT_EQ(TypedGlyph(refused), std::nullopt) << static_cast<unsigned>(refused);
}

TEST(GlyphName, SaysTheLookAndTheColour) {
  struct Case {
    int code;
    const char* name;
    const char* description;
  };
  // Codes from 128 repeat looks of the lower half in other colours: 150 is 22 + 128, so the gold 4
  // turns red, and 255 is 127 + 128, so the white arrow turns brown.
  for (const Case& c : {Case{16, "gold [", "code 16, left bracket gold"}, Case{150, "red 4", "code 150, 4 red"},
                        Case{225, "brown a", "code 225, a brown"}, Case{91, "white [", "code 91, left bracket white"},
                        Case{32, "white blank", "code 32, blank white"}, Case{22, "gold 4", "code 22, 4 gold"},
                        Case{29, "gold left end of the bar", "code 29, left end of the bar gold"},
                        Case{128, "red left end of the bar", "code 128, left end of the bar red"},
                        Case{141, "red right arrow", "code 141, right arrow red"},
                        Case{127, "white left arrow", "code 127, left arrow white"},
                        Case{255, "brown left arrow", "code 255, left arrow brown"}}) {
    EXPECT_EQ(GlyphName(c.code), c.name) << c.code;
    EXPECT_EQ(GlyphDescription(c.code), c.description) << c.code;
  }
  // Every offered glyph is named in words or one visible character.
  for (int code = 1; code <= 255; ++code) {
    const std::string name = GlyphName(code);
    // The colour is one word, so the look starts after the first blank.
    const std::string look = name.substr(name.find(' ') + 1);
    EXPECT_TRUE(look.size() > 1 || (look[0] > ' ' && look[0] < 127)) << code;
  }
}

TEST(GlyphTabs, RowLabels) {
  // Rows hold ten codes and full tabs fifty, so tab 4, row 4 starts at 200 + 40 = 240. The very
  // first row is named after 1, the lowest code offered, not 0.
  EXPECT_EQ(RowLabel(kGlyphTabs[0], 0), "1's");
  EXPECT_EQ(RowLabel(kGlyphTabs[0], 1), "10's");
  EXPECT_EQ(RowLabel(kGlyphTabs[0], 4), "40's");
  EXPECT_EQ(RowLabel(kGlyphTabs[1], 0), "50's");
  EXPECT_EQ(RowLabel(kGlyphTabs[1], 1), "60's");
  EXPECT_EQ(RowLabel(kGlyphTabs[4], 4), "240's");
  EXPECT_EQ(RowLabel(kGlyphTabs[5], 0), "250's");
}

}  // namespace
}  // namespace tessary
