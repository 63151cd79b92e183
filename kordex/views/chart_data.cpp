/*
 * Keeps the chart's values in one flat array, series after series, and derives the labels, widths,
 * colours and dashes that go with them. Callers count series and points from 1, while the loops
 * inside count from 0. The sizes have to be set before values, point labels or per-series styles,
 * because those setters raise an error for numbers beyond them. Filling the chart notifies nobody;
 * onChange runs on Draw and on a change of visibility.
 */
#include "kordex/views/chart_data.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "kordex/store/kordex_error.h"
#include "kordex/views/number_text.h"
#include "kordex/views/tab_cell.h"

namespace kordex {

namespace {

void Check(bool inRange) {
  if (!inRange) throw KordexError(ErrorCode::SubscriptOutOfRange);
}

}  // namespace

Rgb PaletteColour(int index) {
  static constexpr std::array<Rgb, kPaletteSize> palette = {{
      {0, 0, 0},
      {0, 0, 255},
      {0, 128, 0},
      {0, 128, 128},
      {128, 0, 0},
      {128, 0, 128},
      {128, 128, 0},
      {192, 192, 192},
      {128, 128, 128},
      {96, 160, 255},
      {0, 224, 0},
      {0, 224, 224},
      {255, 64, 64},
      {255, 0, 255},
      {224, 192, 0},
      {255, 255, 255},
  }};
  Check(index >= 0 && index < kPaletteSize);
  return palette[static_cast<size_t>(index)];
}

Rgb DefaultSeriesColour(int series) {
  // Blue and light red first, as the palette has them; no two alike, none pale on white.
  static constexpr std::array<Rgb, kSeriesColours> colours = {{
      {0, 0, 255},
      {255, 64, 64},
      {0, 128, 0},
      {128, 0, 128},
      {255, 140, 0},
      {0, 160, 160},
      {128, 0, 0},
      {210, 210, 0},
      {255, 0, 255},
      {96, 160, 255},
      {110, 110, 0},
      {180, 100, 50},
      {255, 150, 200},
      {0, 224, 0},
      {40, 40, 40},
  }};
  // Numbers below 1 count as series 1, and the colours start over after the last: series 16 gives
  // (16 - 1) % 15 = 0, the first colour again.
  return colours[static_cast<size_t>((std::max(series, 1) - 1) % kSeriesColours)];
}

// Each full round of colours moves on to the next dash: series 15 gives 14 / 15 = 0, solid, and
// series 16 gives 1, dashed. Series 61 gives 60 / 15 % 4 = 0 and looks like series 1 again.
LineDash DefaultSeriesDash(int series) { return static_cast<LineDash>((std::max(series, 1) - 1) / kSeriesColours % 4); }

void ChartData::ClearData() {
  std::fill(values_.begin(), values_.end(), 0.0f);
  // Legends go by the order of the AddLegend calls, so they must be emptied for the next call to
  // name series 1 again.
  legends_.clear();
  note_.clear();
  pointLabelText_.clear();
  lineWidth_.clear();
  colour_.clear();
}

void ChartData::TakeData(ChartData&& from) {
  // The move below replaces every member, so what belongs to this chart rather than to its data is
  // set aside first and put back afterwards.
  const bool visible = visible_;
  const int drawCount = drawCount_;
  std::function<void()> notify = std::move(onChange);
  *this = std::move(from);
  visible_ = visible;
  drawCount_ = drawCount;
  onChange = std::move(notify);
}

void ChartData::SetNumPoints(int points) {
  Check(points >= 0);
  // A new point count shifts the start of every series after the first, so the values are copied
  // to a new array: going from 3 to 4 points moves series 2 from index 3 to index 4. Added points
  // are 0.
  std::vector<float> values(static_cast<size_t>(sets_) * static_cast<size_t>(points), 0.0f);
  for (int s = 0; s < sets_; ++s)
    for (int p = 0; p < std::min(points, points_); ++p)
      values[static_cast<size_t>(s) * points + p] = values_[static_cast<size_t>(s) * points_ + p];
  values_.swap(values);
  points_ = points;
}

void ChartData::SetNumSets(int sets) {
  Check(sets >= 0);
  // Series lie one after another, so adding or dropping them at the end moves no other value and a
  // plain resize is enough.
  values_.resize(static_cast<size_t>(sets) * static_cast<size_t>(points_), 0.0f);
  sets_ = sets;
}

void ChartData::AddLegend(std::string text) { legends_.push_back(std::move(text)); }

std::string ChartData::Legend(int series) const {
  CheckSeries(series);
  return static_cast<size_t>(series) <= legends_.size() ? legends_[static_cast<size_t>(series) - 1] : std::string();
}

void ChartData::CheckSeries(int series) const { Check(series >= 1 && series <= sets_); }
void ChartData::CheckPoint(int point) const { Check(point >= 1 && point <= points_); }

size_t ChartData::Index(int series, int point) const {
  CheckSeries(series);
  CheckPoint(point);
  // With 10 points a series, series 3 and point 4 give 2 * 10 + 3 = 23.
  return static_cast<size_t>(series - 1) * static_cast<size_t>(points_) + static_cast<size_t>(point - 1);
}

void ChartData::SetValue(int series, int point, double value) {
  values_[Index(series, point)] = static_cast<float>(value);
}

float ChartData::Value(int series, int point) const { return values_[Index(series, point)]; }

std::span<const float> ChartData::Values(int series) const {
  CheckSeries(series);
  // The span looks straight into values_, so it must not be kept across a resize or TakeData.
  return std::span<const float>(values_).subspan(static_cast<size_t>(series - 1) * points_,
                                                 static_cast<size_t>(points_));
}

void ChartData::SetPoints(int first, int n, const std::vector<float>& block) {
  if (n <= 0) return;
  // Both ends and the block's size are checked before the first write, so a bad call changes
  // nothing.
  CheckPoint(first);
  CheckPoint(first + n - 1);
  Check(block.size() >= static_cast<size_t>(n) * static_cast<size_t>(sets_));
  // Turns the block from point order to series order: with 2 series, block[3] is k = 1, s = 1, the
  // second point of series 2.
  for (int s = 0; s < sets_; ++s)
    for (int k = 0; k < n; ++k)
      values_[static_cast<size_t>(s) * points_ + first - 1 + k] = block[static_cast<size_t>(k) * sets_ + s];
}

void ChartData::SetPointLabel(int point, std::string text) {
  CheckPoint(point);
  pointLabelText_[point] = std::move(text);
}

std::string ChartData::PointLabel(int point) const {
  CheckPoint(point);
  const auto label = pointLabelText_.find(point);
  return label != pointLabelText_.end() ? label->second : std::string();
}

std::string ChartData::XLabel(int point) const {
  // Point labels are placed where the view put them; the plain numbering follows the spacing.
  if (pointLabels_) return PointLabel(point);
  CheckPoint(point);
  // Counted from point 1, so a spacing of 5 labels points 1, 6 and 11. The max keeps a spacing of
  // 0 from dividing by zero.
  if ((point - 1) % std::max(labelEvery_, 1) != 0) return std::string();
  return std::to_string(point);
}

void ChartData::SetFixedScale(double min, double max, int ticks) {
  autoScale_ = false;
  yMin_ = min;
  yMax_ = max;
  yTicks_ = ticks;
}

void ChartData::SetLineWidth(int series, int pixels) {
  CheckSeries(series);
  // Series skipped over get 0, which LineWidth reads as not set and answers with the default.
  if (lineWidth_.size() < static_cast<size_t>(series)) lineWidth_.resize(static_cast<size_t>(series), 0);
  lineWidth_[static_cast<size_t>(series) - 1] = pixels;
}

int ChartData::LineWidth(int series) const {
  CheckSeries(series);
  const int set = static_cast<size_t>(series) <= lineWidth_.size() ? lineWidth_[static_cast<size_t>(series) - 1] : 0;
  if (set > 0) return set;
  return thickLines_ ? 2 : 1;
}

void ChartData::SetColour(int series, int paletteIndex) {
  CheckSeries(series);
  Check(paletteIndex >= 0 && paletteIndex < kPaletteSize);
  // The filler is -1 because 0 is a palette index of its own.
  if (colour_.size() < static_cast<size_t>(series)) colour_.resize(static_cast<size_t>(series), -1);
  colour_[static_cast<size_t>(series) - 1] = paletteIndex;
}

int ChartData::Colour(int series) const {
  CheckSeries(series);
  return static_cast<size_t>(series) <= colour_.size() ? colour_[static_cast<size_t>(series) - 1] : -1;
}

Rgb ChartData::LineColour(int series) const {
  const int set = Colour(series);
  return set >= 0 ? PaletteColour(set) : DefaultSeriesColour(series);
}

LineDash ChartData::Dash(int series) const { return Colour(series) >= 0 ? LineDash::Solid : DefaultSeriesDash(series); }

void ChartData::Draw() {
  // A drawn graph is a successful one: a chart hidden after "not enough data" shows again.
  visible_ = true;
  ++drawCount_;
  if (onChange) onChange();
}

void ChartData::SetVisible(bool on) {
  visible_ = on;
  if (onChange) onChange();
}

std::string ChartData::ToTabSeparated() const {
  std::ostringstream out;
  WriteTabSeparated(out);
  return std::move(out).str();
}

void ChartData::WriteTabSeparated(std::ostream& out) const {
  std::string text = "Point";
  for (int s = 1; s <= sets_; ++s) {
    text += '\t';
    AppendTabCell(text, Legend(s));
  }
  // The values are kept series by series and written point by point: a block of points of
  // every series is read at a time, so the reads stay within the processor's caches.
  constexpr int kBlock = 64;
  std::vector<float> block;
  for (int first = 1; first <= points_; first += kBlock) {
    // The last block may be shorter: 150 points are written as 64, 64 and 22.
    const int n = std::min(kBlock, points_ - first + 1);
    block.resize(static_cast<size_t>(n) * static_cast<size_t>(sets_));
    for (int s = 0; s < sets_; ++s)
      for (int i = 0; i < n; ++i)
        block[static_cast<size_t>(i) * sets_ + s] = values_[static_cast<size_t>(s) * points_ + first - 1 + i];
    for (int i = 0; i < n; ++i) {
      // The line break goes before each row, so the text ends without one.
      text += '\n';
      text += std::to_string(first + i);
      for (int s = 0; s < sets_; ++s) {
        text += '\t';
        AppendSingleText(text, block[static_cast<size_t>(i) * sets_ + s]);
      }
    }
    // Emptied after each block, so the memory used does not grow with the number of points.
    out << text;
    text.clear();
  }
  // Has something to write only when there are no points; the header has not gone out yet then.
  out << text;
}

void SetPreparedGraphMarks(ChartData& chart) {
  const int points = chart.NumPoints();
  if (points < 41) {
    chart.SetTickEvery(1);
    chart.SetLabelEvery(2);
  } else {
    // At 41 points this gives 41 / 10 + 1 = 5, so labels fall on 1, 6 and so on up to 41.
    chart.SetTickEvery(points / 10 + 1);
    chart.SetLabelEvery(points / 10 + 1);
  }
}

}  // namespace kordex
