/*
 * Checks the number texts of the windows and the chart data that holds values, legends, colours
 * and labels for drawing. Each chart test sizes a fresh chart by sets and points, fills it and
 * reads it back through the accessors or as tab-separated text. Sets and points count from 1, and
 * an index outside the current size throws KordexError. No window is needed, since the chart
 * reports changes through a callback that a test can count.
 */
#include "kordex/views/chart_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

#include "kordex/store/kordex_error.h"
#include "kordex/views/number_text.h"

namespace kordex {
namespace {

TEST(NumberText, FormsOfTheWindows) {
  EXPECT_EQ(SingleText(5), "5");
  EXPECT_EQ(SingleText(-2), "-2");
  // The nearest float to 66.667 is not exactly that number; the text is rounded so that the
  // difference does not show.
  EXPECT_EQ(SingleText(66.667f), "66.667");
  EXPECT_EQ(SingleText(0.5f), "0.5");
  EXPECT_EQ(SingleText(-0.0f), "0");
  EXPECT_EQ(Fixed3Text(8.0 / 3.0), "2.667");
  EXPECT_EQ(Fixed3Text(50), "50.000");
  EXPECT_EQ(Fixed3Text(-1.5), "-1.500");
  // This rounds to zero at three decimals, and the minus sign has to go with the digits.
  EXPECT_EQ(Fixed3Text(-0.0001), "0.000");
  // A space takes the place of the minus sign, so positive and negative numbers line up.
  EXPECT_EQ(SignedText(12), " 12");
  EXPECT_EQ(SignedText(-3), "-3");
}

// Reading stops at the first character that cannot continue the number, and text without a leading
// number gives 0. "4e" yields 4 because an exponent without digits is not part of it.
TEST(NumberText, TextValueReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"1000", 1000}, {" 1200 twips", 1200}, {"2.5", 2.5}, {"-7", -7}, {"+3", 3}, {"abc", 0}, {"", 0},
               {".", 0},       {"1e3", 1000},         {"4e", 4}};
  for (const Case& c : cases) EXPECT_EQ(TextValue(c.text), c.value) << c.text;
}

TEST(ChartData, ValuesSurviveResizingAndAreBoundsChecked) {
  ChartData chart;
  chart.SetNumSets(2);
  chart.SetNumPoints(3);
  chart.SetValue(2, 3, 7.5);
  chart.SetValue(1, 1, 1);
  // A new point count must leave every value at its own set and point: 7.5 is still at (2, 3), and
  // the added points read 0.
  chart.SetNumPoints(5);
  EXPECT_EQ(chart.Value(2, 3), 7.5f);
  EXPECT_EQ(chart.Value(1, 1), 1.0f);
  EXPECT_EQ(chart.Value(2, 5), 0.0f);
  chart.SetNumPoints(2);
  EXPECT_EQ(chart.Value(1, 1), 1.0f);
  EXPECT_THROW(chart.SetValue(3, 1, 0), KordexError);
  EXPECT_THROW(chart.SetValue(1, 3, 0), KordexError);
  EXPECT_THROW((void)chart.Value(0, 1), KordexError);
  EXPECT_THROW(chart.SetColour(1, 16), KordexError);

  chart.AddLegend("Ann");
  chart.SetColour(2, 12);
  chart.SetLineWidth(1, 3);
  EXPECT_EQ(chart.Legend(1), "Ann");
  // A set without a legend reads as empty text and does not throw.
  EXPECT_EQ(chart.Legend(2), "");
  EXPECT_EQ(chart.Colour(2), 12);
  EXPECT_EQ(chart.LineColour(2), PaletteColour(12));
  EXPECT_EQ(chart.LineWidth(1), 3);
  chart.SetNote("two left out");
  // Clearing resets contents and looks but keeps the size, so the reads below are still in range.
  chart.ClearData();
  EXPECT_EQ(chart.Note(), "");
  EXPECT_EQ(chart.Value(1, 1), 0.0f);
  EXPECT_TRUE(chart.Legends().empty());
  // -1 stands for no colour set, and the line then takes the default colour of its series.
  EXPECT_EQ(chart.Colour(2), -1);
  EXPECT_EQ(chart.LineColour(2), DefaultSeriesColour(2));
  EXPECT_EQ(chart.LineWidth(1), 1);
  EXPECT_EQ(PaletteColour(1), (Rgb{0, 0, 255}));
}

TEST(ChartData, SeriesWithoutAColourSetAllLookDifferent) {
  // Fifteen colours far apart on a white chart, then the same ones with three other lines.
  const auto apart = [](Rgb a, Rgb b) {
    // Two colours count as apart when at least one channel differs by 64 or more: blue 255 and
    // blue 191 just pass.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) >= 64;
  };
  for (int s = 1; s <= kSeriesColours; ++s) {
    const Rgb c = DefaultSeriesColour(s);
    EXPECT_LT(c.r + c.g + c.b, 3 * 230) << s;  // not white on white
    EXPECT_EQ(DefaultSeriesDash(s), LineDash::Solid) << s;
    for (int o = 1; o < s; ++o) EXPECT_TRUE(apart(c, DefaultSeriesColour(o))) << s << " and " << o;
  }
  std::set<std::pair<std::array<int, 3>, LineDash>> looks;
  // After kSeriesColours series the colours repeat with another dash. The set drops equal pairs,
  // so its size reaches the full count only if no two series look the same.
  for (int s = 1; s <= 4 * kSeriesColours; ++s) {
    const Rgb c = DefaultSeriesColour(s);
    looks.insert({{c.r, c.g, c.b}, DefaultSeriesDash(s)});
  }
  EXPECT_EQ(looks.size(), size_t{4 * kSeriesColours});
  EXPECT_EQ(DefaultSeriesDash(kSeriesColours + 1), LineDash::Dash);
  EXPECT_EQ(DefaultSeriesColour(1), PaletteColour(1));

  ChartData chart;
  chart.SetNumSets(16);
  chart.SetColour(16, 1);  // a colour set draws solid
  EXPECT_EQ(chart.Dash(16), LineDash::Solid);
  EXPECT_EQ(chart.Dash(15), LineDash::Solid);
}

TEST(ChartData, XLabelsFollowTheSpacingOrThePointLabels) {
  ChartData chart;
  chart.SetNumSets(1);
  chart.SetNumPoints(50);
  SetPreparedGraphMarks(chart);
  // Marks start at point 1 and come every 6 points, so the labels are at 1, 7, 13 and so on, and
  // point 6 has none.
  EXPECT_EQ(chart.TickEvery(), 6);
  EXPECT_EQ(chart.XLabel(1), "1");
  EXPECT_EQ(chart.XLabel(6), "");
  EXPECT_EQ(chart.XLabel(7), "7");
  chart.SetNumPoints(40);
  SetPreparedGraphMarks(chart);
  EXPECT_EQ(chart.TickEvery(), 1);
  EXPECT_EQ(chart.LabelEvery(), 2);
  chart.SetPointLabels(true);
  chart.SetPointLabel(4, "200");
  EXPECT_EQ(chart.XLabel(4), "200");
  EXPECT_EQ(chart.XLabel(3), "");
}

TEST(ChartData, DrawAndVisibilityNotifyTheWindow) {
  ChartData chart;
  int calls = 0;
  chart.onChange = [&] { ++calls; };
  chart.Hide();
  EXPECT_FALSE(chart.Visible());
  chart.Draw();  // a hidden chart shows again with the next graph drawn
  EXPECT_TRUE(chart.Visible());
  chart.Show();
  EXPECT_EQ(chart.DrawCount(), 1);
  // Hide, Draw and Show each notify once, while only Draw adds to the draw count.
  EXPECT_EQ(calls, 3);
}

TEST(ChartData, TabSeparatedListsLegendsThenPoints) {
  ChartData chart;
  chart.SetNumSets(2);
  chart.SetNumPoints(2);
  chart.AddLegend("Ann");
  chart.AddLegend("Bob");
  chart.SetValue(1, 2, 3);
  chart.SetValue(2, 1, 0.5);
  // Each row is a point and each column a set, so the 3 of set 1 at point 2 opens the second row.
  EXPECT_EQ(chart.ToTabSeparated(), "Point\tAnn\tBob\n1\t0\t0.5\n2\t3\t0");
}

TEST(ChartData, PointsSetInBlocksAndWrittenAcrossBlocksAreThoseOfSingleValues) {
  ChartData blocks, single;
  for (ChartData* c : {&blocks, &single}) {
    c->SetNumPoints(130);
    c->SetNumSets(3);
  }
  // Dividing by 8 is exact in a float, so the values can be compared without a tolerance: set 2 at
  // point 130 is 2130 / 8 = 266.25.
  auto value = [](int s, int p) { return static_cast<float>(s * 1000 + p) / 8.0f; };
  for (const auto& [first, n] : {std::pair{1, 64}, {65, 66}}) {
    std::vector<float> block;
    // A block goes point by point, with the values of all sets for one point side by side.
    for (int p = first; p < first + n; ++p)
      for (int s = 1; s <= 3; ++s) block.push_back(value(s, p));
    blocks.SetPoints(first, n, block);
  }
  for (int s = 1; s <= 3; ++s)
    for (int p = 1; p <= 130; ++p) single.SetValue(s, p, value(s, p));
  EXPECT_EQ(blocks.ToTabSeparated(), single.ToTabSeparated());
  EXPECT_EQ(blocks.Value(2, 65), value(2, 65));
  EXPECT_NE(blocks.ToTabSeparated().find("\n130\t141.25\t266.25\t391.25"), std::string::npos);
  // Points 101 to 131 are one too many, while the 93 values are right for 31 points of 3 sets, so
  // only the range can be the cause.
  EXPECT_THROW(blocks.SetPoints(101, 31, std::vector<float>(93)), KordexError);  // past point 130
  EXPECT_THROW(blocks.SetPoints(1, 2, std::vector<float>(5)), KordexError);      // too few values
}

}  // namespace
}  // namespace kordex
