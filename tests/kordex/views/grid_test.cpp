#include "kordex/views/grid.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kordex
