#pragma once
// The progress window (LogProgress), "Analysing ...": the maps, points, rejected maps and time of the log being
// read. OK (enabled once the log is read) hides it; Cancel abandons the log while it is read.
// The window is modal, so nothing else can be started while a log is read.

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "kordex/analysis/log_progress.h"

namespace kordex::ui {

class LogProgressWindow : public QDialog {
  Q_OBJECT
 public:
  explicit LogProgressWindow(QWidget* parent = nullptr);

  // Shows the values and paints them at once.
  void Show(const LogProgress& progress);
  // True once Cancel was clicked during this analysis.
  bool CancelClicked() const { return cancelClicked_; }
  void ResetCancel() { cancelClicked_ = false; }

  QString Value(const QString& label) const;
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  // There is no close box; Escape is OK once the log is read and Cancel while it is read.
  void reject() override;

 private:
  QLabel* games_;
  QLabel* frags_;
  QLabel* rejected_;
  QLabel* time_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool cancelClicked_ = false;
};

}  // namespace kordex::ui
