#pragma once
// The name script file: one line holding the console command that sets the player name.
//
//   "name " '"' <one byte per glyph code> '"' CR LF
//
// No header, no other content; the file is written under exactly the name the user chose.

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The bytes of a name script for these glyph codes (each 0 to 255, written as that byte).
std::string NameScriptBytes(const std::vector<int>& codes);

// Replaces `target` by `bytes` through the common safe replace (common/safe_save.h), so a
// failed write leaves the old file as it was. False on any failure. `deviceLimit` is the
// number of bytes the disk takes before a write fails; only tests lower it.
bool ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                 std::size_t deviceLimit = std::numeric_limits<std::size_t>::max());

}  // namespace tessary
