#include "kordex/views/tab_cell.h"

#include <charconv>
#include <system_error>

namespace kordex {

namespace {

bool IsLineBreakOrTab(char c) { return c == '\t' || c == '\r' || c == '\n'; }

// A number written with a sign ("-3", "+0.5", "-1e-05") is a number to a spreadsheet, not a
// formula.
bool IsNumber(std::string_view text) {
  // from_chars takes a minus but no plus, and takes "inf" and "nan", which are no numbers here.
  const std::string_view number = text.front() == '+' ? text.substr(1) : text;
  if (number.empty() || number.front() == '+' || (text.front() == '+' && number.front() == '-') ||
      number.find_first_of("iInN") != std::string_view::npos)
    return false;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  return error == std::errc() && end == number.data() + number.size();
}

// The usual defence: whatever begins as a formula, a command or a reference does is shown as
// text.
bool LooksLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  if (first == '=' || first == '@' || IsLineBreakOrTab(first)) return true;
  return (first == '-' || first == '+') && !IsNumber(text);
}

}  // namespace

char* WriteTabCell(char* at, std::string_view text) {
  if (LooksLikeFormula(text)) *at++ = '\'';
  for (const char c : text) *at++ = IsLineBreakOrTab(c) ? ' ' : c;
  return at;
}

void AppendTabCell(std::string& out, std::string_view text) {
  const size_t start = out.size();
  out.resize(start + text.size() + 1);
  out.resize(static_cast<size_t>(WriteTabCell(out.data() + start, text) - out.data()));
}

std::string TabCell(std::string_view text) {
  std::string cell;
  AppendTabCell(cell, text);
  return cell;
}

}  // namespace kordex
