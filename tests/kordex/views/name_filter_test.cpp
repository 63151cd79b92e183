/*
 * Checks the name filter first on plain strings and lists, then on a main table filled through
 * MainSelection. Narrowing leaves the table as it is and returns one flag for each column and row,
 * 1 for shown and 0 for left out.
 */
#include "kordex/views/name_filter.h"

#include <gtest/gtest.h>

#include "kordex/views/main_selection.h"
#include "tests/kordex/views/model_fixture.h"

namespace kordex {
namespace {

TEST(NameFilter, MatchesAPartOfTheNameInEitherCase) {
  // An empty filter matches every name, brackets are taken literally, and a filter longer than the
  // name cannot match. The byte pair C4 and E4 is one letter in upper and lower case in Latin-1.
  const struct {
    const char* name;
    const char* filter;
    bool matches;
  } cases[] = {
      {"[OX]Widget", "", true},        {"[OX]Widget", "widg", true}, {"[OX]Widget", "[ox]", true},
      {"[OX]Widget", "gadget", false}, {"\xC4rger", "\xE4r", true},  {"Rivet", "Rivets", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NameMatches(c.name, c.filter), c.matches) << c.name << " / " << c.filter;
  // The results are positions from 0, in list order; "Hannah" matches in the middle of the name.
  EXPECT_EQ(MatchingNames({"Ann", "Bob", "Hannah", "ANNE"}, "ann"), (std::vector<int>{0, 2, 3}));
  EXPECT_TRUE(MatchingNames({"Ann"}, "x").empty());
}

TEST(NameFilter, NarrowsTheMainTableToTheMatchingPlayersInBothDirections) {
  testing::ViewsModelBuilder b;
  const int g = b.AddGame("mon");
  testing::AddLevel(b, g,
                    {"dm1", {"Ann", "Bob", "Hannah"}, {{"Bob", "Ann"}, {"Ann", "Hannah"}, {"Hannah", "Bob"}}, {}, {}});
  DatabaseOptions options;
  MainSelection selection(b.model, options);
  selection.UpdateChooseDate();
  const Grid& table = selection.Players();
  ASSERT_EQ(table.Text(0, 1), "Ann");
  ASSERT_EQ(table.Text(0, 3), "Hannah");

  const TableNarrowing shown = NarrowMainTable(table, "ANN");
  ASSERT_EQ(shown.cols.size(), static_cast<size_t>(table.Cols()));
  ASSERT_EQ(shown.rows.size(), static_cast<size_t>(table.Rows()));
  EXPECT_EQ(shown.cols, (std::vector<char>{1, 1, 0, 1}));
  // The names' row, the square's rows of Ann and Hannah, and every statistics row below.
  std::vector<char> rows(static_cast<size_t>(table.Rows()), 1);
  // Row 2 is Bob's row in the square, the counterpart of his column.
  rows[2] = 0;
  EXPECT_EQ(shown.rows, rows);

  const TableNarrowing all = NarrowMainTable(table, "");
  EXPECT_EQ(all.cols, std::vector<char>(static_cast<size_t>(table.Cols()), 1));
  const TableNarrowing none = NarrowMainTable(table, "zed");
  // Even without a match the column of names stays, and so do the statistics rows.
  EXPECT_EQ(none.cols, (std::vector<char>{1, 0, 0, 0}));
  EXPECT_EQ(none.rows[static_cast<size_t>(table.Rows()) - 1], 1);
}

}  // namespace
}  // namespace kordex
