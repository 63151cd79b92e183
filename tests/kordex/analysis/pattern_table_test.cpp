/*
 * Text is parsed into rows of two texts and a kind, whose order and numbering from 1 the accessors
 * keep. Damaged input must throw an error that names its line, and the shipped table must hold the
 * kinds the analysis counts.
 */
#include "kordex/analysis/pattern_table.h"

#include <gtest/gtest.h>

#include <set>

#include "kordex/store/kordex_error.h"

namespace kordex {
namespace {

TEST(PatternTable, ReadsRowsAndSkipsCommentsAndBlankLines) {
  const PatternTable table = PatternTable::Parse(
      "// frags\r\n"
      "\r\n"
      "\" was split by \",\"'s arc rifle\",1\r\n"
      "   \" fell to \" , \"\" , 1\r\n"
      "// a/b comment / with / slashes\r\n"
      "\" blew up\",\"\",2\n");
  ASSERT_EQ(table.PatternCount(), 3);
  // The first index picks the text within the row, the second the row.
  EXPECT_EQ(table.DeathPattern(1, 1), " was split by ");
  EXPECT_EQ(table.DeathPattern(2, 1), "'s arc rifle");
  EXPECT_EQ(table.DeathPattern(1, 2), " fell to ");
  EXPECT_EQ(table.DeathPattern(2, 2), "");
  EXPECT_EQ(table.DeathKind(3), KindSuicide);
  EXPECT_THROW(table.DeathPattern(1, 4), KordexError);
  // Both ends are checked: row 0 lies before the first, row 4 above after the last.
  EXPECT_THROW(table.DeathKind(0), KordexError);
}

TEST(PatternTable, OnlyCommentsGiveAnEmptyTable) {
  EXPECT_EQ(PatternTable::Parse("// nothing here\r\n\r\n  \r\n// nor here\r\n").PatternCount(), 0);
  EXPECT_EQ(PatternTable::Parse("").PatternCount(), 0);
}

TEST(PatternTable, ACommaInACommentStartsARowWithTheSecondPiece) {
  // "//one" is skipped; "two" holds no slash and becomes a first text.
  const PatternTable table = PatternTable::Parse("//one,two\r\n\"x\",5\r\n");
  ASSERT_EQ(table.PatternCount(), 1);
  EXPECT_EQ(table.DeathPattern(1, 1), "two");
  EXPECT_EQ(table.DeathPattern(2, 1), "x");
  EXPECT_EQ(table.DeathKind(1), 5);
}

TEST(PatternTable, DamagedRowsNameTheirLine) {
  struct Case {
    const char* content;
    ErrorCode code;
    const char* detail;
  };
  // Comment lines count towards the line number. The second case ends before its third piece; the
  // third holds a number too large for a kind.
  for (const Case& c : {Case{"// ok\r\n\" a\",\"\",one\r\n", ErrorCode::TypeMismatch, "line 2"},
                        Case{"\" a\",\"\",1\r\n\" b\",\"\"\r\n", ErrorCode::InputPastEndOfFile, "line 2"},
                        Case{"\" a\",\"\",99999\r\n", ErrorCode::Overflow, "line 1"}}) {
    try {
      PatternTable::Parse(c.content);
      // Reached only if nothing was thrown; unlike FAIL, it lets the remaining cases run.
      ADD_FAILURE() << c.content;
    } catch (const KordexError& e) {
      EXPECT_EQ(e.code(), c.code) << c.content;
      EXPECT_EQ(e.detail(), c.detail) << c.content;
    }
  }
}

TEST(LoadDeathString, MissingFileIsFileNotFound) {
  try {
    LoadDeathString("/nonexistent-dir/");
    FAIL();
  } catch (const KordexError& e) {
    EXPECT_EQ(e.code(), ErrorCode::FileNotFound);
    // The directory is put before the file name as it is, so callers must end it with a slash.
    EXPECT_EQ(e.detail(), "/nonexistent-dir/zwisch.dat");
  }
}

TEST(LoadDeathString, ShippedTableCoversEveryCountedKind) {
  const PatternTable table = LoadDeathString(std::string(KORDEX_SOURCE_DATA) + "/");
  std::set<int> kinds;
  bool fragWithSecondText = false, fragWithoutSecondText = false;
  for (const PatternTable::Row& row : table.Rows()) {
    kinds.insert(row.kind);
    EXPECT_FALSE(row.first.empty());
    // The conditional picks one of the two flags itself, not its value, so the assignment sets
    // that flag.
    if (row.kind == KindFrag) (row.second.empty() ? fragWithoutSecondText : fragWithSecondText) = true;
  }
  // Equality also rules out further kinds, such as 0, which would record events without points.
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(fragWithSecondText);
  EXPECT_TRUE(fragWithoutSecondText);
}

}  // namespace
}  // namespace kordex
