#include "kordex/ui/chart_widget.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <span>

#include "kordex/ui/qt_text.h"

namespace kordex::ui {

namespace {

// A line is drawn through at most about twice this many points, more than a screen has
// pixels across: a graph of an evening holds hundreds of thousands.
constexpr int kDrawnRuns = 2000;

Qt::PenStyle ToPenStyle(LineDash dash) {
  switch (dash) {
    case LineDash::Dash: return Qt::DashLine;
    case LineDash::Dot: return Qt::DotLine;
    case LineDash::DashDot: return Qt::DashDotLine;
    case LineDash::Solid: break;
  }
  return Qt::SolidLine;
}

// The points of a series as drawn: every one while they are few, else the lowest and the
// highest of each of kDrawnRuns runs of points, in their order, so no peak is lost.
QList<QPointF> DrawnPoints(std::span<const float> values) {
  QList<QPointF> drawn;
  const size_t n = values.size();
  if (n <= 2 * kDrawnRuns) {
    drawn.reserve(static_cast<qsizetype>(n));
    for (size_t i = 0; i < n; ++i) drawn.append(QPointF(static_cast<double>(i + 1), values[i]));
    return drawn;
  }
  drawn.reserve(2 * kDrawnRuns);
  for (int r = 0; r < kDrawnRuns; ++r) {
    const size_t first = n * static_cast<size_t>(r) / kDrawnRuns;
    const size_t end = n * static_cast<size_t>(r + 1) / kDrawnRuns;
    const auto [low, high] = std::minmax_element(values.begin() + first, values.begin() + end);
    for (auto it : {std::min(low, high), std::max(low, high)})
      drawn.append(QPointF(static_cast<double>(it - values.begin() + 1), *it));
  }
  return drawn;
}

}  // namespace

ChartWidget::ChartWidget(ChartData& chart, QWidget* parent) : QChartView(parent), data_(chart) {
  setRenderHint(QPainter::Antialiasing);
  setMinimumSize(320, 200);
  data_.onChange = [this] { Render(); };
  Render();
}

ChartWidget::~ChartWidget() { data_.onChange = nullptr; }

void ChartWidget::Render() {
  setVisible(data_.Visible());
  auto* chart = new QChart();
  chart->legend()->setAlignment(Qt::AlignRight);
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->setTitle(FromBytes(data_.Note()).toHtmlEscaped());
  const int points = data_.NumPoints();
  const int sets = data_.NumSets();

  double low = 0, high = 0;
  bool any = false;
  for (int s = 1; s <= sets; ++s) {
    auto* series = new QLineSeries();
    // The legend reads its text as rich text: a clan tag such as "<RZ>" must stay text.
    series->setName(FromBytes(data_.Legend(s)).toHtmlEscaped());
    const QList<QPointF> drawn = DrawnPoints(data_.Values(s));
    for (const QPointF& p : drawn) {
      low = any ? std::min(low, p.y()) : p.y();
      high = any ? std::max(high, p.y()) : p.y();
      any = true;
    }
    series->replace(drawn);
    const Rgb c = data_.LineColour(s);
    QPen pen(QColor(c.r, c.g, c.b));
    pen.setWidth(std::clamp(data_.LineWidth(s), 1, 5));
    pen.setStyle(ToPenStyle(data_.Dash(s)));
    series->setPen(pen);
    chart->addSeries(series);
  }

  // x: a grid line at every tick and the view's label texts. With point labels the view
  // places its own few labels between the ticks; grid lines go at those alone, so no line
  // stands doubled beside its label. Category labels must be unique, so each carries a
  // different number of zero-width spaces.
  auto* x = new QCategoryAxis();
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const int tickEvery = std::max(data_.TickEvery(), 1);
  int marks = 0;
  if (data_.PointLabels()) {
    // Only the labelled points: an event graph has a point for every event.
    for (const auto& [p, text] : data_.LabelledPoints())
      if (p <= points && !text.empty()) x->append(FromBytes(text) + QString(++marks, QChar(0x200B)), p);
  } else {
    for (int p = 1; p <= points; ++p) {
      const QString label = FromBytes(data_.XLabel(p));
      if ((p - 1) % tickEvery != 0 && label.isEmpty()) continue;
      x->append(label + QString(++marks, QChar(0x200B)), p);
    }
  }
  x->setRange(1, std::max(points, 2));
  x->setStartValue(1);

  auto* y = new QValueAxis();
  if (data_.AutoScale()) {
    if (!any || high <= low) high = low + 1;
    y->setRange(low, high);
    y->applyNiceNumbers();
  } else {
    const double max = data_.YMax() > data_.YMin() ? data_.YMax() : data_.YMin() + 1;
    y->setRange(data_.YMin(), max);
    if (data_.YTicks() > 0)
      y->setTickCount(data_.YTicks() + 1);
    else
      y->applyNiceNumbers();  // the view fixed only the ends; round them for readable marks
  }
  // Whole numbers unless the scale is finer than that.
  y->setLabelFormat(y->max() - y->min() >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%g"));
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(x);
    series->attachAxis(y);
  }
  QChart* old = this->chart();
  setChart(chart);
  delete old;
}

QImage ChartWidget::Picture() {
  QImage image(size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  render(&painter);
  return image;
}

}  // namespace kordex::ui
