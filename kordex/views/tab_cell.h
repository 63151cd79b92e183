#pragma once
// A cell of a tab-separated table, as every table the program writes holds it (the ".xls"
// exports and the command line's tables): a tab, CR or LF in the text becomes a blank, so a
// name never shifts the columns or starts a row; a cell a spreadsheet would take as a formula
// gets a leading "'", so it is shown as text. A number stays as it is ("-3", "-0.5", "1e-05").

#include <string>
#include <string_view>

namespace kordex {

// Writes the cell at `at`, which has room for text.size() + 1 bytes; returns its end.
char* WriteTabCell(char* at, std::string_view text);
void AppendTabCell(std::string& out, std::string_view text);
std::string TabCell(std::string_view text);

}  // namespace kordex
