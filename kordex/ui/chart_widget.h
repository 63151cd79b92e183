#pragma once
// Renders the program's chart data with Qt Charts: one line per series in its palette colour
// and width, the x marks and labels the view asked for, the y axis fixed or scaled to the
// data. It redraws whenever the data is drawn, shown or hidden.

#include <QChartView>
#include <QImage>

#include "kordex/views/chart_data.h"

namespace kordex::ui {

class ChartWidget : public QChartView {
  Q_OBJECT
 public:
  explicit ChartWidget(ChartData& chart, QWidget* parent = nullptr);
  ~ChartWidget() override;

  // Builds the chart again from the data.
  void Render();
  // The chart as a picture of the widget's size.
  QImage Picture();
  ChartData& Data() { return data_; }

 private:
  ChartData& data_;
};

}  // namespace kordex::ui
