#pragma once
// Typing to narrow a long list of names (a busy server's roster holds thousands): the
// entries whose name holds the typed text, letters of either case alike.

#include <string>
#include <vector>

#include "kordex/views/grid.h"

namespace kordex {

// True when name holds filter, case ignored; an empty filter matches every name.
bool NameMatches(const std::string& name, const std::string& filter);
// The positions (from 0) of the names that match.
std::vector<int> MatchingNames(const std::vector<std::string>& names, const std::string& filter);

// The main table narrowed to the players whose name matches: [i] is true for grid row i and
// for grid column i that stay in sight. The square of players keeps the matching players in
// both directions, the statistics rows below it stay; the table's cells are not changed, so
// its totals and exports are those of every player.
struct TableNarrowing {
  std::vector<char> rows;
  std::vector<char> cols;
};
TableNarrowing NarrowMainTable(const Grid& table, const std::string& filter);

}  // namespace kordex
