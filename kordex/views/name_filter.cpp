/*
 * Compares names as lower-case text and turns the matches into list positions or into show flags
 * for the rows and columns of a grid.
 */
#include "kordex/views/name_filter.h"

#include "kordex/store/statistics_model.h"

namespace kordex {

bool NameMatches(const std::string& name, const std::string& filter) {
  return filter.empty() || LowerName(name).find(LowerName(filter)) != std::string::npos;
}

std::vector<int> MatchingNames(const std::vector<std::string>& names, const std::string& filter) {
  std::vector<int> found;
  for (size_t i = 0; i < names.size(); ++i)
    if (NameMatches(names[i], filter)) found.push_back(static_cast<int>(i));
  return found;
}

TableNarrowing NarrowMainTable(const Grid& table, const std::string& filter) {
  TableNarrowing shown{std::vector<char>(static_cast<size_t>(table.Rows()), 1),
                       std::vector<char>(static_cast<size_t>(table.Cols()), 1)};
  // Column c and row c of the square are player c (row 0 and column 0 hold the names).
  const int players = table.Cols() - 1;
  // The flags start at 1, so the name row, the name column and the statistics rows stay in sight.
  // With 3 players, rows and columns 1 to 3 are tested by the name in row 0.
  for (int c = 1; c <= players && c < table.Rows(); ++c)
    shown.rows[static_cast<size_t>(c)] = shown.cols[static_cast<size_t>(c)] = NameMatches(table.Text(0, c), filter);
  return shown;
}

}  // namespace kordex
