/*
 * Replaces each byte through a 256-entry table built at compile time, then trims the blanks at
 * both ends; ConvertName is the allocating form of ConvertNameInto.
 */
#include "kordex/analysis/glyph_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace kordex {

namespace {

constexpr char kMiddleDot = static_cast<char>(0xB7);

// Codes that no branch names stay a blank, control codes such as line feed (10) included. Code 231
// becomes 103, 'g'; codes 18 and 146 both become 48, '0'.
constexpr std::array<char, 256> BuildTable() {
  std::array<char, 256> table{};
  for (int t = 0; t < 256; ++t) {
    char c = ' ';
    if (t >= 33 && t <= 126)
      c = static_cast<char>(t);
    else if (t >= 161 && t <= 254)
      c = static_cast<char>(t - 128);
    else if (t >= 18 && t <= 27)
      c = static_cast<char>(t + 30);
    else if (t >= 146 && t <= 155)
      c = static_cast<char>(t - 98);
    else if (t == 16 || t == 144)
      c = '[';
    else if (t == 17 || t == 145)
      c = ']';
    else if (t == 5 || t == 14 || t == 15 || t == 28 || t == 133 || t == 142 || t == 143 || t == 156)
      c = kMiddleDot;
    else if (t == 29 || t == 128 || t == 157)
      c = '<';
    else if (t == 30 || t == 129 || t == 158)
      c = '=';
    else if (t == 31 || t == 130 || t == 141 || t == 159)
      c = '>';
    table[static_cast<size_t>(t)] = c;
  }
  return table;
}

constexpr std::array<char, 256> kPlain = BuildTable();

}  // namespace

// glyphText must not view out's own storage, which is cleared before the text is read.
void ConvertNameInto(std::string_view glyphText, std::string& out) {
  out.clear();
  for (char ch : glyphText) out += kPlain[static_cast<unsigned char>(ch)];
  // Trimming follows the mapping, so glyphs that became blanks at either end go too.
  const size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) {
    out.clear();
    return;
  }
  out.erase(out.find_last_not_of(' ') + 1);
  out.erase(0, first);
}

std::string ConvertName(std::string_view glyphText) {
  std::string out;
  ConvertNameInto(glyphText, out);
  return out;
}

bool HasHighGlyph(std::string_view text) {
  // Eight bytes at a time: names are checked on every log line.
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    // The copy allows any alignment, and as the mask tests bit 7 of all eight bytes, byte order
    // does not matter.
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ull) return true;
  }
  return std::any_of(text.begin() + static_cast<long>(i), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 128; });
}

}  // namespace kordex
