#include "kordex/views/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace kordex {

std::string SingleText(float value) {
  std::string text;
  AppendSingleText(text, value);
  return text;
}

void AppendSingleText(std::string& out, float value) {
  if (value == 0) {  // also for -0
    out += '0';
    return;
  }
  char buf[32];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, result.ptr);
}

std::string Fixed3Text(double value) {
  // Round half away from zero, then print without the locale; a value that rounds to zero has no sign.
  double rounded = std::round(value * 1000.0) / 1000.0;
  if (rounded == 0) rounded = 0;
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 3);
  return std::string(buf, result.ptr);
}

std::string SignedText(long value) { return value < 0 ? std::to_string(value) : " " + std::to_string(value); }

double TextValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t end = i;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  size_t digits = 0;
  auto skipDigits = [&] {
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end, ++digits;
  };
  skipDigits();
  if (end < text.size() && text[end] == '.') {
    ++end;
    skipDigits();
  }
  if (digits == 0) return 0;
  // An exponent counts only when digits follow it.
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
      end = e;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    }
  }
  // from_chars reads no '+' and ignores the locale, which the desktop may have set.
  if (text[i] == '+') ++i;
  double value = 0;
  std::from_chars(text.data() + i, text.data() + end, value);
  return value;
}

}  // namespace kordex
