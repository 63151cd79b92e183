#include "tessary/name_script.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "common/safe_save.h"
#include "tessary/glyph_codes.h"
#include "tessary/name_buffer.h"

namespace tessary {

std::string NameCommand(const std::vector<int>& codes) {
  std::string bytes = "name \"";
  for (int code : codes) bytes.push_back(static_cast<char>(static_cast<unsigned char>(code)));
  bytes += '"';
  return bytes;
}

std::string NameScriptBytes(const std::vector<int>& codes) { return NameCommand(codes) + "\r\n"; }

namespace {

ReadScript Refuse(std::string why) { return ReadScript{{}, std::move(why)}; }

// The codes of a name's bytes; refused when one of them no name can hold.
ReadScript NameCodes(std::string_view name) {
  ReadScript script;
  for (const char c : name) {
    const int code = static_cast<unsigned char>(c);
    if (IsHiddenCode(code)) return Refuse("the name holds code " + std::to_string(code) + ", which no name can hold");
    script.codes.push_back(code);
  }
  return script;
}

}  // namespace

ReadScript ParseNameScript(std::string_view bytes) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  constexpr std::string_view kCommand = "name";
  const bool command = bytes.size() > kCommand.size() && isBlank(bytes[kCommand.size()]) &&
                       std::equal(kCommand.begin(), kCommand.end(), bytes.begin(),
                                  [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  if (!command) return Refuse("it does not start with the name command");
  std::size_t at = kCommand.size();
  while (at < bytes.size() && isBlank(bytes[at])) ++at;

  // The line ends at the first LF; a CR just before it belongs to the line end.
  std::size_t lineEnd = bytes.find('\n', at);
  if (lineEnd != std::string_view::npos && lineEnd + 1 != bytes.size()) return Refuse("it holds more than one line");
  if (lineEnd == std::string_view::npos) lineEnd = bytes.size();
  if (lineEnd > at && bytes[lineEnd - 1] == '\r') --lineEnd;
  std::string_view name = bytes.substr(at, lineEnd - at);
  if (!name.empty() && name.front() == '"') {
    const std::size_t close = name.find('"', 1);
    if (close == std::string_view::npos) return Refuse("the closing quote is missing");
    if (close + 1 != name.size()) return Refuse("there is more after the name");
    name = name.substr(1, close - 1);
  } else {
    while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
    if (name.empty()) return Refuse("it names no player");
  }
  ReadScript script = NameCodes(name);
  if (script.codes.size() > static_cast<std::size_t>(kSlotCount)) return Refuse("the name has more than 15 glyphs");
  return script;
}

ReadScript ParsePastedText(std::u32string_view text) {
  std::string bytes;
  for (const char32_t c : text) {
    if (c > 255) return Refuse("the text holds a character that is no glyph of the game");
    bytes.push_back(static_cast<char>(c));
  }
  if (ReadScript command = ParseNameScript(bytes); command.error.empty()) return command;
  std::string_view plain = bytes;
  if (plain.ends_with('\n')) plain.remove_suffix(1);
  if (plain.ends_with('\r')) plain.remove_suffix(1);
  return NameCodes(plain);
}

std::string WithScriptExtension(const std::string& path) {
  return std::filesystem::path(path).extension().empty() ? path + ".scr" : path;
}

std::string ReplaceFile(const std::filesystem::path& target, std::string_view bytes, std::size_t deviceLimit) {
  if (target.empty() || !target.has_filename()) return std::strerror(EINVAL);
  std::optional<common::ScopedWriteFailure> limit;
  if (deviceLimit != std::numeric_limits<std::size_t>::max()) limit.emplace(deviceLimit);
  try {
    common::ReplaceFile(target.string(), bytes);
  } catch (const common::SaveError& failure) {
    return std::strerror(failure.error());
  }
  return {};
}

}  // namespace tessary
