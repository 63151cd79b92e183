#pragma once
// The About window's content (it is also the start-up splash), and the product's addresses.

#include <string>
#include <vector>

namespace kordex {

inline constexpr const char* kProgramName = "Kordex";
inline constexpr const char* kProgramVersion = "1.0";
// Where the Help menu's "Latest News Kordex (home)" and "Mail (...)" entries lead.
inline constexpr const char* kHomePageAddress = "https://kordex.zentor-tools.example/";
inline constexpr const char* kFeedbackMailAddress = "kordex@zentor-tools.example";

// The notice lines shown under the program's name.
std::vector<std::string> AboutNotice();

}  // namespace kordex
