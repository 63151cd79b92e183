#pragma once
// The one HTML escape of the programs: &, <, > and " as entities, so a text is never markup or
// the end of an attribute.

#include <string>
#include <string_view>

namespace common {

inline void AppendHtmlEscaped(std::string& out, std::string_view text) {
  // Runs without a character to replace are copied whole.
  while (!text.empty()) {
    const size_t plain = text.find_first_of("&<>\"");
    out.append(text.substr(0, plain));
    if (plain == std::string_view::npos) return;
    switch (text[plain]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += "&quot;"; break;
    }
    text.remove_prefix(plain + 1);
  }
}

inline std::string HtmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlEscaped(out, text);
  return out;
}

}  // namespace common
