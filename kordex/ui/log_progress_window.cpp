/*
 * Shows the state of a running analysis and records a wish to cancel. It never stops the work
 * itself: the button sets a flag, and the analysis asks for it through its observer. OK and Cancel
 * are enabled by the progress it is given.
 */
#include "kordex/ui/log_progress_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>

#include "kordex/ui/qt_text.h"

namespace kordex::ui {

LogProgressWindow::LogProgressWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LogProgress"));
  setWindowTitle(QString::fromLatin1(LogProgress::kCaption));
  // Without a close button the user is left with OK, Cancel and the keyboard, which reject()
  // handles.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QGridLayout(this);
  int row = 0;
  auto addValue = [&](const char* label, const char* name) {
    auto* value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(name));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(90);
    layout->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
    // The row advances after the value is placed, so label and value share it; after four calls it
    // is 4, the row of the buttons.
    layout->addWidget(value, row++, 1);
    return value;
  };
  games_ = addValue(LogProgress::kMapsLabel, "Games");
  frags_ = addValue(LogProgress::kPointsLabel, "Frags");
  rejected_ = addValue(LogProgress::kRejectedLabel, "Rejected");
  time_ = addValue(LogProgress::kTimeLabel, "ZeitAnzeige");
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("OK"));
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cancel_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  layout->addLayout(buttons, row, 0, 1, 2);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(ok_, &QPushButton::clicked, this, &QDialog::hide);
  // The flag stays set until ResetCancel, so a check that comes later still sees the click.
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelClicked_ = true; });
}

void LogProgressWindow::Show(const LogProgress& progress) {
  games_->setText(FromMessage(progress.Games));
  frags_->setText(FromMessage(progress.Frags));
  rejected_->setText(FromMessage(progress.Rejected));
  time_->setText(FromMessage(progress.ZeitAnzeige));
  ok_->setEnabled(progress.OkEnabled);
  // Never enabled together with OK: it is on while the work runs and off once OK is allowed.
  cancel_->setEnabled(progress.Visible && !progress.OkEnabled);
  // Shows or hides only on a change, so repeated progress does not raise the window each time.
  if (progress.Visible && !isVisible()) {
    show();
    raise();
  } else if (!progress.Visible && isVisible()) {
    hide();
  }
  // Draws now, as the analysis may not return to the event loop for a while.
  repaint();
}

// Escape arrives here and acts as whichever button is enabled, OK first. With neither enabled it
// does nothing, so the window cannot vanish during work without a Cancel being recorded.
void LogProgressWindow::reject() {
  if (ok_->isEnabled()) {
    ok_->click();
  } else if (cancel_->isEnabled()) {
    cancel_->click();
  }
}

QString LogProgressWindow::Value(const QString& label) const {
  if (label == QLatin1String(LogProgress::kMapsLabel)) return games_->text();
  if (label == QLatin1String(LogProgress::kPointsLabel)) return frags_->text();
  if (label == QLatin1String(LogProgress::kRejectedLabel)) return rejected_->text();
  if (label == QLatin1String(LogProgress::kTimeLabel)) return time_->text();
  return {};
}

}  // namespace kordex::ui
