#pragma once
// The program's one line chart, as plain data. The ranking, league, team scores and graph
// views fill it through these operations; the window only renders what it holds, and the
// command line prints it. Series and points are numbered from 1, as the views count them.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace kordex {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The chart's 16-colour palette: 1 is blue, 12 light red.
inline constexpr int kPaletteSize = 16;
Rgb PaletteColour(int index);
// The look of a series that has no colour set: kSeriesColours colours that stand apart, solid
// lines for the first of them, then the same colours dashed, dotted and dash-dotted, so the
// first 4 x kSeriesColours series all differ.
enum class LineDash { Solid, Dash, Dot, DashDot };
inline constexpr int kSeriesColours = 15;
Rgb DefaultSeriesColour(int series);
LineDash DefaultSeriesDash(int series);

class ChartData {
 public:
  // Clears series values, legends, point labels and per-series styles; keeps the sizes.
  void ClearData();

  // Resizing keeps every value that still fits.
  void SetNumPoints(int points);
  void SetNumSets(int sets);
  int NumPoints() const { return points_; }
  int NumSets() const { return sets_; }

  // Successive calls name series 1, 2, ...
  void AddLegend(std::string text);
  const std::vector<std::string>& Legends() const { return legends_; }
  // The legend of series s, empty when none was given.
  std::string Legend(int series) const;

  // Out of range (series 1..NumSets, point 1..NumPoints) raises SubscriptOutOfRange.
  void SetValue(int series, int point, double value);
  float Value(int series, int point) const;
  // Points 1..NumPoints of one series.
  std::span<const float> Values(int series) const;
  // Points first..first+n-1 of every series from block, which holds them point by point
  // (block[k * NumSets() + s - 1] for point first + k of series s): a view computes a point
  // of every series at a time, the chart keeps each series in one piece.
  void SetPoints(int first, int n, const std::vector<float>& block);

  // A line said with the chart, such as the series it leaves out; cleared with the data.
  void SetNote(std::string text) { note_ = std::move(text); }
  const std::string& Note() const { return note_; }

  // Takes the data, legends, marks and styles of another chart; keeps its own visibility, its
  // draw count and onChange.
  void TakeData(ChartData&& from);

  // x axis: a tick every k points and a label every k points, counted from point 1.
  void SetTickEvery(int k) { tickEvery_ = k; }
  void SetLabelEvery(int k) { labelEvery_ = k; }
  int TickEvery() const { return tickEvery_; }
  int LabelEvery() const { return labelEvery_; }
  // With point labels on, a point shows its own label text instead of its number.
  void SetPointLabels(bool on) { pointLabels_ = on; }
  bool PointLabels() const { return pointLabels_; }
  void SetPointLabel(int point, std::string text);
  std::string PointLabel(int point) const;
  // The label texts set, by point.
  const std::map<int, std::string>& LabelledPoints() const { return pointLabelText_; }
  // The text under point p as the chart shows it: its label text with point labels on,
  // else its number; empty where no label falls.
  std::string XLabel(int point) const;

  // y axis: automatic scaling, or fixed with minimum, maximum and number of ticks.
  void SetAutoScale() { autoScale_ = true; }
  void SetFixedScale(double min, double max, int ticks);
  void SetYMin(double min) { yMin_ = min; }
  void SetYMax(double max) { yMax_ = max; }
  bool AutoScale() const { return autoScale_; }
  double YMin() const { return yMin_; }
  double YMax() const { return yMax_; }
  int YTicks() const { return yTicks_; }

  void SetThickLines(bool on) { thickLines_ = on; }
  void SetPatternedLines(bool on) { patternedLines_ = on; }
  bool ThickLines() const { return thickLines_; }
  bool PatternedLines() const { return patternedLines_; }
  void SetLineWidth(int series, int pixels);
  // Pixels; 1 unless set (2 with thick lines on).
  int LineWidth(int series) const;
  void SetColour(int series, int paletteIndex);
  // The palette index set, -1 when none is.
  int Colour(int series) const;
  // The colour and the line the series is drawn with: a colour set is a solid line.
  Rgb LineColour(int series) const;
  LineDash Dash(int series) const;

  // Draw renders the data and shows the chart; Show and Hide switch its visibility.
  void Draw();
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Visible() const { return visible_; }
  int DrawCount() const { return drawCount_; }
  // Called after every Draw, Show and Hide, so a window can repaint.
  std::function<void()> onChange;

  // The series, legends and points as tab-separated rows: header "Point" and the legends,
  // then one row per point with its x label; the legends as TabCell writes them.
  std::string ToTabSeparated() const;
  // The same text written to out piece by piece (a year's ranking graph holds tens of
  // millions of values).
  void WriteTabSeparated(std::ostream& out) const;

 private:
  void CheckSeries(int series) const;
  void CheckPoint(int point) const;
  void SetVisible(bool on);
  size_t Index(int series, int point) const;

  int points_ = 0;
  int sets_ = 0;
  std::vector<float> values_;  // [series - 1][point - 1]
  std::vector<std::string> legends_;
  std::string note_;
  std::map<int, std::string> pointLabelText_;  // a few labels over many points
  std::vector<int> lineWidth_;
  std::vector<int> colour_;
  int tickEvery_ = 1;
  int labelEvery_ = 1;
  bool pointLabels_ = false;
  bool autoScale_ = true;
  double yMin_ = 0;
  double yMax_ = 0;
  int yTicks_ = 0;
  bool thickLines_ = false;
  bool patternedLines_ = false;
  bool visible_ = true;
  int drawCount_ = 0;
};

// The spacing of x marks the prepared graphs use: below 41 points a tick at every point and a
// label at every second; otherwise both every Int(points / 10) + 1 points.
void SetPreparedGraphMarks(ChartData& chart);

}  // namespace kordex
