/*
 * Maps glyph codes to typed characters, sheet positions and tab labels, with codes 0 to 255 split
 * over six tabs.
 */
#include "tessary/glyph_codes.h"

#include <cassert>

namespace tessary {

bool IsHiddenCode(int code) { return code == 0 || code == 10 || code == 13 || code == 34; }

std::optional<int> TypedGlyph(char32_t character) {
  if (character < U' ' || character > U'~' || IsHiddenCode(static_cast<int>(character))) return std::nullopt;
  return static_cast<int>(character);
}

SheetCell SheetCellOf(int code) {
  assert(code >= 1);
  // Codes beyond 255 share the cell of code 1, the sheet's first, at offset 0, 0.
  if (code >= 256) code = 1;
  return {kSheetCellSize * ((code - 1) % kSheetColumns), kSheetCellSize * ((code - 1) / kSheetColumns)};
}

const std::array<GlyphTab, kGlyphTabCount> kGlyphTabs = {{
    {"1-49", "One", 0, 50},
    {"50-99", "Two", 50, 50},
    {"100-149", "Three", 100, 50},
    {"150-199", "Four", 150, 50},
    {"200-249", "Five", 200, 50},
    {"250-255", "Six", 250, 6},
}};

std::string RowLabel(const GlyphTab& tab, int row) {
  if (row == 0) return std::to_string(tab.firstCode == 0 ? 1 : tab.firstCode) + "'s";
  // For the tab starting at 50, row 1 gives 50 / 10 + 1 = 6, hence "60's".
  return std::to_string(tab.firstCode / 10 + row) + "0's";
}

}  // namespace tessary
