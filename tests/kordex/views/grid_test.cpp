#include "kordex/views/grid.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kordex/store/kordex_error.h"

namespace kordex {
namespace {

TEST(Grid, NumbersAndTextsReadTheSameWhicheverWayTheyAreKept) {
  Grid numbers(2, 3), texts(2, 3);
  const int32_t values[] = {0, 7, -3, 2147483647, 12, 5};
  for (int i = 0; i < 6; ++i) {
    numbers.SetNumber(i / 3, i % 3, values[i]);
    texts.SetText(i / 3, i % 3, std::to_string(values[i]));
  }
  EXPECT_EQ(numbers.ToTabSeparated(), "0\t7\t-3\n2147483647\t12\t5\n");
  EXPECT_EQ(numbers.ToTabSeparated(), texts.ToTabSeparated());
  EXPECT_EQ(numbers, texts);
  EXPECT_EQ(numbers.Number(0, 1), 7);
  EXPECT_EQ(numbers.Number(0, 2), std::nullopt);  // below zero it is kept as its text
  EXPECT_EQ(texts.Number(0, 1), std::nullopt);
  EXPECT_THROW(numbers.SetNumber(2, 0, 1), KordexError);
  EXPECT_THROW(numbers.Number(0, 3), KordexError);

  // A cell changes between a text and a number; a smaller grid keeps what still fits.
  numbers.SetText(0, 1, "seven");
  numbers.SetText(0, 1, "");
  numbers.SetNumber(1, 0, 4);
  numbers.SetText(1, 1, "x");
  numbers.Resize(3, 2);
  EXPECT_EQ(numbers.ToTabSeparated(), "0\t\n4\tx\n\t\n");
  numbers.SetText(1, 1, "y");
  EXPECT_EQ(numbers.Text(1, 1), "y");
  numbers.Clear();
  numbers.Resize(1, 1);
  EXPECT_EQ(numbers.Text(0, 0), "");
}

// Written in pieces, a table of many rows gives the same text as made whole.
TEST(Grid, WrittenInPiecesItIsTheSameText) {
  Grid grid(3000, 40);
  for (int r = 0; r < grid.Rows(); ++r)
    for (int c = 0; c < grid.Cols(); ++c) {
      if ((r + c) % 11 == 0)
        grid.SetText(r, c, "name " + std::to_string(r));
      else if ((r * c) % 7 != 3)  // the rest stay empty texts
        grid.SetNumber(r, c, (r * 37 + c * 101) % 20000 - 50);
    }
  const std::string whole = grid.ToTabSeparated();
  ASSERT_GT(whole.size(), size_t{1} << 18);  // several pieces
  std::ostringstream out;
  grid.WriteTabSeparated(out);
  EXPECT_EQ(out.str(), whole);
  std::ostringstream none;
  Grid(0, 4).WriteTabSeparated(none);
  EXPECT_EQ(none.str(), "");
}

}  // namespace
}  // namespace kordex
