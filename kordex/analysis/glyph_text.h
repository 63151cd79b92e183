#pragma once
// Text written in the game's 256 glyphs (level titles, player names with special glyphs)
// turned into plain text: coloured letters lose bit 7, the glyph digits and brackets become
// their plain characters, decorations become a middle dot or a blank.

#include <string>
#include <string_view>

namespace kordex {

// The plain-text form of glyph text, without leading and trailing blanks.
std::string ConvertName(std::string_view glyphText);
// The same into a buffer the caller keeps, so a hot loop allocates nothing.
void ConvertNameInto(std::string_view glyphText, std::string& out);

// True when the text holds a byte of 128 or more (a glyph of the alternate set).
bool HasHighGlyph(std::string_view text);

}  // namespace kordex
