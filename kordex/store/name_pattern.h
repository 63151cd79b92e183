#pragma once
// Player names matched against a pattern in which "*" stands for any run of characters,
// without regard to case as every comparison of names ("blade*" matches "Blade2").

#include <string>
#include <string_view>

namespace kordex {

// pattern and name as LowerName gives them.
bool LowerNameMatches(std::string_view pattern, std::string_view name);

}  // namespace kordex
