/*
 * Shows label and value pairs computed from the model, one grid row per pair. The labels are set
 * once, at construction; the values are computed again when the window is shown or activated, so
 * no change signal from the model is needed.
 */
#include "kordex/ui/info_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>

#include "kordex/ui/qt_text.h"
#include "kordex/views/info_view.h"

namespace kordex::ui {

// The number of rows is fixed here. UpDateInfo later writes by position, so the free function must
// keep returning the same rows in the same order, and never more of them.
InfoWindow::InfoWindow(const StatisticsModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("Info"));
  setWindowTitle(QStringLiteral("Info"));
  auto* layout = new QGridLayout(this);
  const auto rows = kordex::UpDateInfo(model_);
  for (size_t i = 0; i < rows.size(); ++i) {
    labels_.push_back(new QLabel(FromMessage(rows[i].first), this));
    values_.push_back(new QLabel(this));
    values_.back()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    values_.back()->setMinimumWidth(80);
    layout->addWidget(labels_.back(), static_cast<int>(i), 0);
    layout->addWidget(values_.back(), static_cast<int>(i), 1);
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  connect(ok, &QPushButton::clicked, this, &QDialog::hide);
  // Rows count from 0, so with six pairs in rows 0 to 5 the button lands in row 6.
  layout->addWidget(ok, static_cast<int>(rows.size()), 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  UpDateInfo();
}

void InfoWindow::UpDateInfo() {
  const auto rows = kordex::UpDateInfo(model_);
  for (size_t i = 0; i < rows.size(); ++i) values_[i]->setText(FromMessage(rows[i].second));
}

// Compares the whole label text, colon included; an unknown label gives an empty string.
QString InfoWindow::Value(const QString& label) const {
  for (size_t i = 0; i < labels_.size(); ++i)
    if (labels_[i]->text() == label) return values_[i]->text();
  return {};
}

bool InfoWindow::event(QEvent* e) {
  if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) UpDateInfo();
  return QDialog::event(e);
}

}  // namespace kordex::ui
