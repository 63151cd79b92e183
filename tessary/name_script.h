#pragma once
// The name script file: one line holding the console command that sets the player name.
//
//   "name " '"' <one byte per glyph code> '"' CR LF
//
// No header, no other content. Glyph codes 0, 10, 13 and 34 never occur in it.

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The console command that sets the name, `name "<glyphs>"`, one byte per glyph code: what
// the player pastes into the game's console.
std::string NameCommand(const std::vector<int>& codes);

// The bytes of a name script for these glyph codes (each 0 to 255, written as that byte):
// the command and CR LF.
std::string NameScriptBytes(const std::vector<int>& codes);

// A name script read back: the glyph codes of the name, or why the bytes are no name script.
struct ReadScript {
  std::vector<int> codes;
  std::string error;  // empty when the bytes are a name script
};

// Reads `name "<glyphs>"` (or the name without quotes) on one line ending in CR LF, LF or
// the end of the file. "name" may be in any case and followed by several blanks. A UTF-8
// byte-order mark, blanks around the line, blank lines and `//` comments after the command
// (on its line or on lines of their own) are left out.
ReadScript ParseNameScript(std::string_view bytes);

// Text pasted from the clipboard, each character standing for the glyph of its code: a
// name command (as Open Script reads it) gives its name, any other text its characters, a
// line end after it left out. Characters beyond code 255 and the codes no name can hold are
// refused.
ReadScript ParsePastedText(std::u32string_view text);

// Larger files are refused without reading them whole.
constexpr std::size_t kMaxScriptFileSize = 1024;

// The path with ".scr" added when its file name has no extension.
std::string WithScriptExtension(const std::string& path);

// Replaces `target` by `bytes` through the common safe replace (common/safe_save.h), so a
// failed write leaves the old file as it was. Returns why it failed (the system's text for the
// failing step), empty when the file was written. `deviceLimit` is the number of bytes the disk
// takes before a write fails; only tests lower it.
std::string ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                        std::size_t deviceLimit = std::numeric_limits<std::size_t>::max());

}  // namespace tessary
