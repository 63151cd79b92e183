#pragma once
// The options dialog (Options): every user setting of the statistics; its OK applies them (the suicide rule
// to the whole database, new limits by saving and restarting).

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <functional>

#include "kordex/platform/dialogs.h"
#include "kordex/views/startup.h"

namespace kordex::ui {

class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  OptionsDialog(KordexSession& session, Dialogs& dialogs, QWidget* parent = nullptr);

  // MnOptions: fills the controls from the running program and shows the dialog.
  void Prepare();
  // OK: the apply step; afterRestart runs when new limits were saved.
  void ApplyOptions();
  void SetAfterLimitsSaved(std::function<void()> restart) { afterLimitsSaved_ = std::move(restart); }

  QCheckBox* SubtractSuicides() const { return subtractSuicides_; }
  QLineEdit* Field(const QString& objectName) const;
  // Cancel and Escape: the options are as the dialog found them.
  void reject() override;

 signals:
  void Applied();

 private:
  void ShowView();
  void TakeFields();

  KordexSession& session_;
  Dialogs& dialogs_;
  QCheckBox* subtractSuicides_;
  QCheckBox* patchCTF_;
  QLineEdit* maxP_;
  QLineEdit* maxM_;
  QLineEdit* minFrag_;
  QLineEdit* colWidth_;
  QLabel* locNet_;
  QLabel* dataDir_;
  QLineEdit* lineThickness_;
  std::function<void()> afterLimitsSaved_;
  // The options when the dialog was opened or last applied.
  OptionsView opened_;
};

}  // namespace kordex::ui
