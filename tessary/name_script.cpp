/*
 * Turns glyph codes into a one-line console command, reads such text back and replaces files on
 * disk. The readers return a ReadScript in which a non-empty error means refusal, so test that
 * before using the codes. ParseNameScript strips what may surround the command, ParseCommandLine
 * cuts out the name, and NameCodes turns its bytes into codes. ParsePastedText tries that route
 * first and otherwise takes the text literally.
 */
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
  // Only the low 8 bits survive: EmptySlotTag (666) would become 154, so callers pass codes from
  // ScriptCodes, not raw slots.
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
    // The cast keeps bytes 128 to 255 from turning negative where char is signed.
    const int code = static_cast<unsigned char>(c);
    if (IsHiddenCode(code)) return Refuse("the name holds code " + std::to_string(code) + ", which no name can hold");
    script.codes.push_back(code);
  }
  return script;
}

}  // namespace

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Takes the first line off `bytes`: up to LF, a CR before it left out.
std::string_view NextLine(std::string_view& bytes) {
  // Without an LF, find returns npos and the line is all that is left. For "ab\r\ncd", end is 3,
  // the line becomes "ab" and "cd" remains.
  const std::size_t end = std::min(bytes.find('\n'), bytes.size());
  std::string_view line = bytes.substr(0, end);
  bytes.remove_prefix(std::min(end + 1, bytes.size()));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// The command's line, blanks before it left out: `name`, blanks, the name quoted or not, then
// blanks or a `//` comment.
ReadScript ParseCommandLine(std::string_view line) {
  constexpr std::string_view kCommand = "name";
  // The size test comes first because both the blank test and the comparison read past the start
  // of the line. "names x" fails on the blank, "NAME x" passes.
  const bool command = line.size() > kCommand.size() && IsBlank(line[kCommand.size()]) &&
                       std::equal(kCommand.begin(), kCommand.end(), line.begin(),
                                  [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  if (!command) return Refuse("it does not start with the name command");
  std::string_view name = line.substr(kCommand.size());
  while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
  if (!name.empty() && name.front() == '"') {
    // The closing quote is found before any comment is looked for, so // inside quotes belongs to
    // the name. An empty quoted name is accepted and gives no codes.
    const std::size_t close = name.find('"', 1);
    if (close == std::string_view::npos) return Refuse("the closing quote is missing");
    const std::string_view after = TrimBlanks(name.substr(close + 1));
    if (!after.empty() && !after.starts_with("//")) return Refuse("there is more after the name");
    name = name.substr(1, close - 1);
  } else {
    name = TrimBlanks(name.substr(0, name.find("//")));
    if (name.empty()) return Refuse("it names no player");
  }
  ReadScript script = NameCodes(name);
  // A refusal from NameCodes carries no codes, so it passes this test and its own error is
  // returned.
  if (script.codes.size() > static_cast<std::size_t>(kSlotCount)) return Refuse("the name has more than 15 glyphs");
  return script;
}

}  // namespace

ReadScript ParseNameScript(std::string_view bytes) {
  // Editors may add a byte-order mark, blank lines and comments; the game runs such a file too.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::string_view command;
  // Only blank lines are skipped, so a comment line before the command is refused. If nothing but
  // blanks is found, the empty command is refused too.
  while (command.empty() && !bytes.empty()) {
    const std::string_view line = NextLine(bytes);
    command = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
  }
  ReadScript script = ParseCommandLine(command);
  if (!script.error.empty()) return script;
  while (!bytes.empty()) {
    const std::string_view rest = TrimBlanks(NextLine(bytes));
    if (!rest.empty() && !rest.starts_with("//")) return Refuse("it holds more than one line");
  }
  return script;
}

ReadScript ParsePastedText(std::u32string_view text) {
  std::string bytes;
  for (const char32_t c : text) {
    if (c > 255) return Refuse("the text holds a character that is no glyph of the game");
    bytes.push_back(static_cast<char>(c));
  }
  // Any refusal falls through to the literal reading, so "hello" gives five codes. That path sets
  // no length limit; NameBuffer::Paste refuses what does not fit.
  if (ReadScript command = ParseNameScript(bytes); command.error.empty()) return command;
  std::string_view plain = bytes;
  // LF goes before CR because it comes last. Just one line end is removed; another one is refused
  // by NameCodes as a hidden code.
  if (plain.ends_with('\n')) plain.remove_suffix(1);
  if (plain.ends_with('\r')) plain.remove_suffix(1);
  return NameCodes(plain);
}

std::string WithScriptExtension(const std::string& path) {
  // Only the last path component counts: "maps.v1/bob" becomes "maps.v1/bob.scr".
  return std::filesystem::path(path).extension().empty() ? path + ".scr" : path;
}

std::string ReplaceFile(const std::filesystem::path& target, std::string_view bytes, std::size_t deviceLimit) {
  if (target.empty() || !target.has_filename()) return std::strerror(EINVAL);
  // Declared outside the if so that a lowered limit lives through the whole replace.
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
