#pragma once
// Text for the web pages. Player names and level titles are glyph text in the game's 256
// glyphs: each glyph becomes a look-alike Unicode character, and the coloured forms carry a
// CSS class, so a name reads on the page as it does in the game. Game and clan names were
// typed by the user and are Latin-1. Every text comes out escaped for HTML.

#include <string>
#include <string_view>

namespace kordex {

struct WebGlyph {
  const char* text;      // UTF-8
  const char* cssClass;  // nullptr for the plain white letters
};

// The look-alike of each of the 256 glyph codes.
const WebGlyph& GlyphForWeb(unsigned char code);

// Glyph text as escaped HTML, runs of one colour in a <span class="...">, blanks at both ends
// left out. Byte 0xB7 is the middle dot ConvertName writes for the decorations.
std::string GlyphHtml(std::string_view glyphText);
// The same as plain UTF-8 text without colours and unescaped (titles, search, sorting).
std::string GlyphPlain(std::string_view glyphText);

// User-typed Latin-1 text as UTF-8, unescaped.
std::string Latin1Text(std::string_view text);
// Both escaped for HTML.
std::string Latin1Html(std::string_view text);
std::string EscapeHtml(std::string_view utf8);

// The readable part of a file name made from glyph text: lower-case ASCII letters and digits
// joined by single hyphens, at most 40 characters, possibly empty. Never a path.
std::string Slug(std::string_view glyphText);

}  // namespace kordex
