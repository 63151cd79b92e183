#pragma once
// Glyph codes of the game's character set and where each lies on the glyph sheet.

#include <array>
#include <optional>
#include <string>

namespace tessary {

// Codes 0, 10 and 13 are never offered: the game cannot take them in a name. Nor is 34, the
// double quote: inside the quoted name it would end the name and start a command.
bool IsHiddenCode(int code);

// The glyph of a character typed on the keyboard: plain letters, digits, punctuation and the
// blank map to their own codes; nothing for anything else and for the hidden codes.
std::optional<int> TypedGlyph(char32_t character);

// What a glyph looks like and its colour, as a screen reader says it: "gold [", "red 4",
// "brown a", "white blank", "gold left end of the bar".
std::string GlyphName(int code);
// The longer form: "code 16, left bracket gold".
std::string GlyphDescription(int code);

constexpr int kSheetCellSize = 8;
constexpr int kSheetColumns = 5;
constexpr int kSheetWidth = kSheetCellSize * kSheetColumns;  // 40 pixels
constexpr int kSheetHeight = kSheetCellSize * 51;            // 408 pixels: codes 1 to 255

struct SheetCell {
  int x = 0;
  int y = 0;
};

// The top-left pixel of a code's 8 x 8 cell. Codes of 256 and more draw the cell of code 1.
// REQUIRES: code >= 1 (code 0 has no cell and is never drawn).
SheetCell SheetCellOf(int code);

// One glyph tab: caption, key, first code and number of glyph boxes.
struct GlyphTab {
  const char* caption;
  const char* key;
  int firstCode;
  int boxCount;
};

constexpr int kGlyphTabCount = 6;
extern const std::array<GlyphTab, kGlyphTabCount> kGlyphTabs;

constexpr int kBoxesPerRow = 10;

// Caption of row `row` of a tab: "1's" and "50's" for the first rows, then "10's", "60's"...
std::string RowLabel(const GlyphTab& tab, int row);

}  // namespace tessary
