/*
 * Checks the mapping between glyph codes and what the user sees or types: the cell of a code on
 * the glyph sheet, the tabs that offer the codes, the row labels and the glyph for a typed
 * character. Codes run from 0 to 255, and four of them are hidden.
 */
#include "tessary/glyph_codes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessary {
namespace {

TEST(GlyphSheet, CellsFollowFiveColumnsOfEightPixels) {
  struct Case { int code, x, y; };
  // Code 1 is the first cell, so code 255 has index 254: column 4 gives x = 32, row 50 gives y =
  // 400. Codes above 255 fall back to the first cell.
  for (const Case& c : {Case{1, 0, 0}, Case{5, 32, 0}, Case{6, 0, 8}, Case{255, 32, 400},
                        Case{256, 0, 0}, Case{1000, 0, 0}}) {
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
  // The 256 codes less the hidden 0, 10, 13 and 34 leave 252.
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
  // The double quote is refused though it is printable, since its code 34 is hidden; characters
  // beyond ASCII are refused too.
  for (char32_t refused : {U'"', U'\r', U'\n', U'\t', U'\0', char32_t{127}, U'\u00e9', U'\u20ac'})
    EXPECT_EQ(TypedGlyph(refused), std::nullopt) << static_cast<unsigned>(refused);
}

TEST(GlyphTabs, RowLabels) {
  // A label is the tab's first code plus ten per row, except that the very first row reads 1's,
  // code 0 being hidden.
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
