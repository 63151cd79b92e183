#include "kordex/ui/chart_widget.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "kordex/ui/qt_text.h"

namespace kordex::ui {

namespace {

QColor ToQColor(int paletteIndex) {
  const Rgb c = PaletteColour(paletteIndex);
  return QColor(c.r, c.g, c.b);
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
  const int points = data_.NumPoints();
  const int sets = data_.NumSets();

  double low = 0, high = 0;
  bool any = false;
  for (int s = 1; s <= sets; ++s) {
    auto* series = new QLineSeries();
    // The legend reads its text as rich text: a clan tag such as "<RZ>" must stay text.
    series->setName(FromBytes(data_.Legend(s)).toHtmlEscaped());
    for (int p = 1; p <= points; ++p) {
      const double v = data_.Value(s, p);
      series->append(p, v);
      low = any ? std::min(low, v) : v;
      high = any ? std::max(high, v) : v;
      any = true;
    }
    QPen pen(ToQColor(data_.Colour(s)));
    pen.setWidth(std::clamp(data_.LineWidth(s), 1, 5));
    pen.setStyle(Qt::SolidLine);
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
  for (int p = 1; p <= points; ++p) {
    const QString label = FromBytes(data_.XLabel(p));
    const bool tick = !data_.PointLabels() && (p - 1) % tickEvery == 0;
    if (!tick && label.isEmpty()) continue;
    x->append(label + QString(++marks, QChar(0x200B)), p);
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
