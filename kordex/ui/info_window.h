#pragma once
// The Database Info window (Info): the six totals of the database, recomputed whenever the window is shown or
// gets the focus.

#include <QDialog>
#include <QLabel>
#include <vector>

#include "kordex/store/statistics_model.h"

namespace kordex::ui {

class InfoWindow : public QDialog {
  Q_OBJECT
 public:
  InfoWindow(const StatisticsModel& model, QWidget* parent = nullptr);
  void UpDateInfo();
  // The value shown beside a label ("Games:" ...).
  QString Value(const QString& label) const;

 protected:
  bool event(QEvent* e) override;

 private:
  const StatisticsModel& model_;
  std::vector<QLabel*> labels_;
  std::vector<QLabel*> values_;
};

}  // namespace kordex::ui
