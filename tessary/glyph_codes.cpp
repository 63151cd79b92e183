#include "tessary/glyph_codes.h"

#include <cassert>

namespace tessary {

bool IsHiddenCode(int code) { return code == 0 || code == 10 || code == 13 || code == 34; }

std::optional<int> TypedGlyph(char32_t character) {
  if (character < U' ' || character > U'~' || IsHiddenCode(static_cast<int>(character))) return std::nullopt;
  return static_cast<int>(character);
}

namespace {

// The shapes of the low codes on the glyph sheet (tools/make_glyph_sheet.py draws them), by
// code & 127; digits 18 to 27 and the plain characters are told apart below.
const char* LowCodeLook(int base) {
  switch (base) {
    case 0:
    case 10:
    case 13: return "blank";
    case 1:
    case 12: return "hollow square";
    case 2: return "filled square";
    case 3: return "diamond";
    case 4: return "heart";
    case 5:
    case 14:
    case 15:
    case 28: return "dot";
    case 6: return "right arrow";
    case 7:
    case 127: return "left arrow";
    case 8: return "up arrow";
    case 9: return "down arrow";
    case 11: return "star";
    case 16: return "[";
    case 17: return "]";
    case 29: return "left end of the bar";
    case 30: return "middle of the bar";
    case 31: return "right end of the bar";
    default: return nullptr;
  }
}

std::string GlyphLook(int code) {
  // The coloured codes that are drawn unlike the coloured form of their plain code.
  switch (code) {
    case 128: return "left end of the bar";
    case 129: return "middle of the bar";
    case 130: return "right end of the bar";
    case 141: return "right arrow";
    default: break;
  }
  const int base = code & 127;
  if (base >= 18 && base <= 27) return std::string(1, static_cast<char>('0' + base - 18));
  if (const char* look = LowCodeLook(base)) return look;
  if (base == ' ') return "blank";
  return std::string(1, static_cast<char>(base));
}

// The special low codes are gold in the plain set, red in the coloured one.
const char* GlyphColour(int code) {
  const bool special = (code & 127) < 32;
  if (code < 128) return special ? "gold" : "white";
  return special ? "red" : "brown";
}

}  // namespace

std::string GlyphName(int code) { return std::string(GlyphColour(code)) + " " + GlyphLook(code); }

std::string GlyphDescription(int code) {
  std::string look = GlyphLook(code);
  if (look == "[") look = "left bracket";
  if (look == "]") look = "right bracket";
  return "code " + std::to_string(code) + ", " + look + " " + GlyphColour(code);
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
