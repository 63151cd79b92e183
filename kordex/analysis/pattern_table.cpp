/*
 * Turns the text of a pattern file into rows and answers lookups in them by 1-based index. Loading
 * reads the whole file, parses it field by field, and adds the path to errors raised while
 * parsing.
 */
#include "kordex/analysis/pattern_table.h"

#include <optional>

#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"
#include "kordex/store/text_fields.h"

namespace kordex {

const std::string& PatternTable::DeathPattern(int j, int i) const {
  if ((j != 1 && j != 2) || i < 1 || i > PatternCount()) throw KordexError(ErrorCode::SubscriptOutOfRange);
  const Row& row = rows_[static_cast<size_t>(i) - 1];
  return j == 1 ? row.first : row.second;
}

int16_t PatternTable::DeathKind(int i) const {
  if (i < 1 || i > PatternCount()) throw KordexError(ErrorCode::SubscriptOutOfRange);
  return rows_[static_cast<size_t>(i) - 1].kind;
}

PatternTable PatternTable::Parse(std::string_view content) {
  PatternTable table;
  FieldReader reader(content);
  while (!reader.AtEnd()) {
    std::string first = reader.ReadText();
    if (first.empty() || first.find('/') != std::string::npos) continue;
    // Taken once the first text is read, so an error in the later fields of the row is reported
    // with this line.
    const int line = reader.Line();
    try {
      // Braces fix the evaluation order left to right, so the second text is read before the kind.
      Row row{std::move(first), reader.ReadText(), reader.ReadInt16()};
      table.rows_.push_back(std::move(row));
    } catch (const KordexError& e) {
      // An error that already carries a detail keeps it; only a bare one gets the line number.
      if (!e.detail().empty()) throw;
      throw KordexError(e.code(), "line " + std::to_string(line));
    }
  }
  return table;
}

PatternTable LoadDeathString(const std::string& programDir) {
  const std::string path = programDir + kPatternFile;
  const std::optional<std::string> content = ReadWholeFile(path);
  if (!content) throw KordexError(ErrorCode::FileNotFound, path);
  try {
    return PatternTable::Parse(*content);
  } catch (const KordexError& e) {
    throw KordexError(e.code(), path + ", " + e.detail());
  }
}

}  // namespace kordex
