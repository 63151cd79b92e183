#pragma once
// Line charts as inline SVG: a title, both axes with ticks and labels, one line per series in
// colours of the stylesheet (distinct in light and dark mode) and a legend in HTML beside it.

#include <string>
#include <vector>

namespace kordex {

struct ChartSeries {
  std::string nameHtml;        // escaped
  std::vector<double> values;  // at x = 1, 2, ...
};

struct LineChart {
  std::string id;         // unique in the page, for the title reference
  std::string titleText;  // plain UTF-8
  std::string xLabel;
  std::string yLabel;
  std::vector<ChartSeries> series;  // at most kChartColours are told apart by colour
};

inline constexpr int kChartColours = 8;

// The chart as a <figure>; empty when no series has two or more values.
std::string LineChartHtml(const LineChart& chart);

}  // namespace kordex
