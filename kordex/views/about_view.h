#pragma once
// The About window's content (it is also the start-up splash).

#include <string>
#include <vector>

namespace kordex {

inline constexpr const char* kProgramName = "Kordex";
inline constexpr const char* kProgramVersion = "1.0";

// The notice lines shown under the program's name.
std::vector<std::string> AboutNotice();

}  // namespace kordex
