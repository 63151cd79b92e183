#include "kordex/views/tab_cell.h"

#include <gtest/gtest.h>

#include "kordex/views/grid.h"

namespace kordex {
namespace {

TEST(TabCell, BreaksBecomeBlanksAndFormulasText) {
  struct Case {
    std::string text, cell;
  };
  const Case cases[] = {
      {"", ""},
      {"[OX]Blade", "[OX]Blade"},
      {"Tab\tName", "Tab Name"},
      {"two\r\nlines", "two  lines"},
      {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
      {"=1+1", "'=1+1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=x", "' =x"},
      {"\rx", "' x"},
      {"+HYPERLINK(\"http://x\")", "'+HYPERLINK(\"http://x\")"},
      {"-2+3+cmd|' /C calc'!A0", "'-2+3+cmd|' /C calc'!A0"},
      {"-cmd|x", "'-cmd|x"},
      // A name that begins with a sign is shown as the name, not computed.
      {"-NX-Jorro", "'-NX-Jorro"},
      {"+7x", "'+7x"},
      {"+-3", "'+-3"},
      {"-inf", "'-inf"},
      // Numbers stay numbers; a sign inside a name changes nothing.
      {"-3", "-3"},
      {"-0.5", "-0.5"},
      {"-1e-05", "-1e-05"},
      {"+7", "+7"},
      {"a=b", "a=b"},
  };
  for (const Case& c : cases) EXPECT_EQ(TabCell(c.text), c.cell) << c.text;
}

// Every table the program writes goes through the same cell: a hostile name keeps the columns.
TEST(TabCell, AGridKeepsItsColumns) {
  Grid grid(2, 3);
  grid.SetText(0, 1, "Tab\tName");
  grid.SetText(0, 2, "=cmd|' /C calc'!A0");
  grid.SetText(1, 0, "line\nbreak");
  grid.SetNumber(1, 1, -3);
  grid.SetNumber(1, 2, 12);
  EXPECT_EQ(grid.ToTabSeparated(), "\tTab Name\t'=cmd|' /C calc'!A0\nline break\t-3\t12\n");
}

}  // namespace
}  // namespace kordex
