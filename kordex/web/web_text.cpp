#include "kordex/web/web_text.h"

#include <array>

#include "common/html.h"
#include "kordex/analysis/glyph_text.h"

namespace kordex {

namespace {

constexpr const char* kGold = "g-gold";    // the special glyphs of the plain set
constexpr const char* kBrown = "g-brown";  // the coloured letters
constexpr const char* kRed = "g-red";      // the coloured special glyphs

// The shapes of codes 0..31; the coloured set repeats them from 128.
constexpr std::array<const char*, 32> kLowShapes{
    " ",      "\u25A1", "\u25A0", "\u25C6", "\u2665", "\u00B7", "\u25BA", "\u25C4", "\u25B2", "\u25BC", " ",
    "\u2731", "\u25A1", " ",      "\u00B7", "\u00B7", "[",      "]",      "0",      "1",      "2",      "3",
    "4",      "5",      "6",      "7",      "8",      "9",      "\u00B7", "\u2501", "\u2501", "\u2501"};

struct GlyphTable {
  std::array<std::array<char, 2>, 128> ascii{};  // one-letter texts of the plain letters
  std::array<WebGlyph, 256> glyph{};
  GlyphTable() {
    for (int c = 32; c < 128; ++c) ascii[static_cast<size_t>(c)][0] = c == 127 ? ' ' : static_cast<char>(c);
    for (int code = 0; code < 256; ++code) {
      const int base = code & 127;
      const char* text = base < 32 ? kLowShapes[static_cast<size_t>(base)] : ascii[static_cast<size_t>(base)].data();
      const char* cls = code < 32 ? kGold : code < 128 ? nullptr : code < 160 ? kRed : kBrown;
      glyph[static_cast<size_t>(code)] = {text, cls};
    }
  }
};

const GlyphTable& Table() {
  static const GlyphTable table;
  return table;
}

bool Blank(const WebGlyph& g) { return g.text[0] == ' '; }

// Names and titles in the model have been through ConvertName wherever they held a coloured
// glyph, and its middle dot (0xB7) for the decorations is that dot, not glyph 183.
constexpr unsigned char kConvertedDot = 0xB7;
constexpr WebGlyph kMiddleDot{"\u00B7", nullptr};

const WebGlyph& StoredGlyph(char ch) {
  const auto code = static_cast<unsigned char>(ch);
  return code == kConvertedDot ? kMiddleDot : GlyphForWeb(code);
}

// The glyphs of text without the blanks at both ends.
std::string_view Trimmed(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && Blank(StoredGlyph(text[first]))) ++first;
  while (last > first && Blank(StoredGlyph(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

}  // namespace

const WebGlyph& GlyphForWeb(unsigned char code) { return Table().glyph[code]; }

std::string GlyphHtml(std::string_view glyphText) {
  std::string out;
  const char* open = nullptr;
  for (char ch : Trimmed(glyphText)) {
    const WebGlyph& g = StoredGlyph(ch);
    // A blank takes the colour of the run it stands in, so runs are not broken by it.
    const char* cls = Blank(g) ? open : g.cssClass;
    if (cls != open) {
      if (open) out += "</span>";
      if (cls) out += std::string("<span class=\"") + cls + "\">";
      open = cls;
    }
    out += EscapeHtml(g.text);
  }
  if (open) out += "</span>";
  return out;
}

std::string GlyphPlain(std::string_view glyphText) {
  std::string out;
  for (char ch : Trimmed(glyphText)) out += StoredGlyph(ch).text;
  return out;
}

std::string Latin1Text(std::string_view text) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      // Control bytes are not allowed in a page; they show as blanks.
      out += c < 0x20 || c == 0x7F ? ' ' : ch;
    } else if (c < 0xA0) {
      out += ' ';
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Latin1Html(std::string_view text) { return EscapeHtml(Latin1Text(text)); }

std::string EscapeHtml(std::string_view utf8) { return common::HtmlEscaped(utf8); }

std::string Slug(std::string_view glyphText) {
  constexpr size_t kMaxSlug = 40;
  std::string slug;
  for (char ch : ConvertName(glyphText)) {
    const char c = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (slug.size() >= kMaxSlug) break;
      slug += c;
    } else if (!slug.empty() && slug.back() != '-' && slug.size() < kMaxSlug) {
      slug += '-';
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug;
}

}  // namespace kordex
