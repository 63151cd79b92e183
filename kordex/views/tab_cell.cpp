#include "kordex/views/tab_cell.h"

namespace kordex {

namespace {

bool IsLineBreakOrTab(char c) { return c == '\t' || c == '\r' || c == '\n'; }

// After a sign, a spreadsheet formula can do harm only through a function call, a link to
// another program or a reference into another file, and each needs a character beyond these;
// so numbers and clan tags such as "-NX-Jorro" stay as they are.
bool PlainAfterSign(std::string_view text) {
  for (const char c : text.substr(1)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-' || c == '+' || c == '*' || c == ' ';
    if (!plain) return false;
  }
  return true;
}

bool LooksLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  if (first == '=' || first == '@' || IsLineBreakOrTab(first)) return true;
  return (first == '-' || first == '+') && !PlainAfterSign(text);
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
