/*
 * Turns a LineChart into one figure of inline SVG with an HTML legend. LineChartHtml first finds
 * the value range and the longest series, rounds the range outward to whole ticks, then writes
 * grid, axes, ticks and curves in that order. Two local mappings, x and y, take data into the
 * fixed viewBox, so ticks and curves share one scale. Titles and axis labels are escaped here;
 * series names go in unchanged as HTML.
 */
#include "kordex/web/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kordex/web/web_text.h"

namespace kordex {

namespace {

// The viewBox in LineChartHtml repeats 640 and 300 as text, so a new size has to be entered in
// both places.
constexpr double kWidth = 640, kHeight = 300;
constexpr double kLeft = 80, kRight = 14, kTop = 14, kBottom = 50;
// A year of levels would draw thousands of points no screen can show apart.
constexpr size_t kMaxPoints = 400;

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// The tolerance lets a value such as 2.9999999999, left by adding steps, print as 3.
std::string TickText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, std::fabs(v - std::round(v)) < 1e-9 ? "%.0f" : "%.1f", v);
  return buf;
}

// A step of 1, 2 or 5 times a power of ten that cuts range into at most `count` parts.
double NiceStep(double range, int count) {
  // A range of 37 in 5 parts gives raw 7.4 and power 1, so the step is 10. The range must be above
  // zero, because its logarithm is taken.
  const double raw = range / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double f : {1.0, 2.0, 5.0, 10.0})
    if (f * power >= raw) return f * power;
  return 10 * power;
}

}  // namespace

std::string LineChartHtml(const LineChart& chart) {
  size_t points = 0;
  double lo = 0, hi = 0;
  bool any = false;
  for (const ChartSeries& s : chart.series) {
    points = std::max(points, s.values.size());
    for (double v : s.values) {
      lo = any ? std::min(lo, v) : v;
      hi = any ? std::max(hi, v) : v;
      any = true;
    }
  }
  // One point makes no line, and x below divides by points - 1.
  if (points < 2) return {};
  // A flat series of fives gets the range 4 to 6, so y does not divide by zero.
  if (hi - lo < 1e-9) {
    lo -= 1;
    hi += 1;
  }
  const double step = NiceStep(hi - lo, 5);
  // With a step of 10, values from 3 to 37 get an axis from 0 to 40.
  lo = std::floor(lo / step) * step;
  hi = std::ceil(hi / step) * step;
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  auto x = [&](double i) { return kLeft + plotW * (i - 1) / static_cast<double>(points - 1); };
  // SVG counts y downward, so hi lands at the top edge of the plot.
  auto y = [&](double v) { return kTop + plotH * (hi - v) / (hi - lo); };

  const std::string titleId = chart.id + "-title";
  std::string svg = "<figure class=\"chart\">\n<svg viewBox=\"0 0 640 300\" role=\"img\" aria-labelledby=\"" + titleId +
                    "\">\n<title id=\"" + titleId + "\">" + EscapeHtml(chart.titleText) + "</title>\n";
  svg += "<g class=\"grid\">";
  // The half step of slack keeps the top line when the repeated additions overshoot hi slightly.
  for (double v = lo; v <= hi + step / 2; v += step)
    svg += "<line x1=\"" + Num(kLeft) + "\" x2=\"" + Num(kWidth - kRight) + "\" y1=\"" + Num(y(v)) + "\" y2=\"" +
           Num(y(v)) + "\"/>";
  svg += "</g>\n<g class=\"axis\"><line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kTop) + "\" x2=\"" + Num(kLeft) +
         "\" y2=\"" + Num(kTop + plotH) + "\"/><line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kTop + plotH) + "\" x2=\"" +
         Num(kWidth - kRight) + "\" y2=\"" + Num(kTop + plotH) + "\"/></g>\n<g class=\"ticks\">";
  for (double v = lo; v <= hi + step / 2; v += step)
    svg +=
        "<text x=\"" + Num(kLeft - 8) + "\" y=\"" + Num(y(v) + 4) + "\" text-anchor=\"end\">" + TickText(v) + "</text>";
  const double xStep = std::max(1.0, NiceStep(static_cast<double>(points - 1), 6));
  for (double i = 1; i <= static_cast<double>(points) + 1e-9; i += xStep)
    svg += "<text x=\"" + Num(x(i)) + "\" y=\"" + Num(kTop + plotH + 20) + "\" text-anchor=\"middle\">" + TickText(i) +
           "</text>";
  svg += "</g>\n<text class=\"label\" x=\"" + Num(kLeft + plotW / 2) + "\" y=\"" + Num(kHeight - 6) +
         "\" text-anchor=\"middle\">" + EscapeHtml(chart.xLabel) + "</text>\n";
  svg += "<text class=\"label\" transform=\"translate(18 " + Num(kTop + plotH / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">" + EscapeHtml(chart.yLabel) + "</text>\n";

  std::string legend = "<figcaption><ul class=\"legend\">";
  for (size_t s = 0; s < chart.series.size(); ++s) {
    const std::vector<double>& values = chart.series[s].values;
    const std::string cls = "s" + std::to_string(s % kChartColours);
    // 1001 values give a stride of 3. An empty series gives 0, which neither the loop nor the
    // guarded remainder below uses.
    const size_t every = (values.size() + kMaxPoints - 1) / kMaxPoints;
    std::string line;
    for (size_t i = 0; i < values.size(); i += every)
      line += Num(x(static_cast<double>(i) + 1)) + "," + Num(y(values[i])) + " ";
    // The stride can jump over the newest value; with 1001 values the remainder is 1, so the last
    // one is added here.
    if (!values.empty() && (values.size() - 1) % every != 0)
      line += Num(x(static_cast<double>(values.size()))) + "," + Num(y(values.back())) + " ";
    if (!line.empty()) line.pop_back();
    svg += "<polyline class=\"line " + cls + "\" points=\"" + line + "\"/>\n";
    legend += "<li><span class=\"swatch " + cls + "\"></span>" + chart.series[s].nameHtml + "</li>";
  }
  svg += "</svg>\n";
  legend += "</ul></figcaption>\n";
  return svg + legend + "</figure>\n";
}

}  // namespace kordex
