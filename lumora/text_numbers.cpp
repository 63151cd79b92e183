/*
 * Converts text to numbers by marking off the accepted characters first: RealEnd finds where a
 * decimal real stops, and strtod sees only that slice, so "0x10" reads as 0 rather than 16.
 * Integers are accumulated digit by digit and clamped to int32.
 */
#include "lumora/text_numbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace lumora {

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the decimal real that starts at i (after blanks), or i itself when none does.
size_t RealEnd(const std::string& text, size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // A sign or point without digits, as in "-.", is no number, while ".5" and "5." are.
  if (digits == 0) return start;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent counts only if a digit follows: "2e+" ends after the 2.
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

size_t SkipBlanks(const std::string& text, size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

}  // namespace

double LeadingReal(const std::string& text) {
  const size_t start = SkipBlanks(text, 0);
  const size_t end = RealEnd(text, start);
  return end == start ? 0 : std::strtod(text.substr(start, end - start).c_str(), nullptr);
}

bool ReadReals(const std::string& text, double* values, int count) {
  // Holds the results until the whole text has passed, so a late failure leaves values untouched.
  double read[4];
  size_t i = 0;
  for (int k = 0; k < count && k < 4; ++k) {
    const size_t start = SkipBlanks(text, i);
    i = RealEnd(text, start);
    if (i == start) return false;
    // Reals of one text stand apart: "1-2" is no pair.
    if (k + 1 < count && (i == text.size() || !IsBlank(text[i]))) return false;
    read[k] = std::strtod(text.substr(start, i - start).c_str(), nullptr);
    // An overflowing real such as "1e999" becomes infinity in strtod and is refused here.
    if (!std::isfinite(read[k])) return false;
  }
  if (count < 1 || count > 4 || SkipBlanks(text, i) != text.size()) return false;
  for (int k = 0; k < count; ++k) values[k] = read[k];
  return true;
}

int32_t LeadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at 2^32 after each digit keeps the next multiplication within long long, yet stays
    // outside int32 for either sign, so the limits below still saturate.
    if (value > (1LL << 32)) value = 1LL << 32;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  // The limits are tested before the cast because converting an out-of-range double to an integer
  // is undefined.
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace lumora
