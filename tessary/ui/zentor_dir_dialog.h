#pragma once
// frmZentorDir: chooses the directory that the save dialog proposes.

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;

namespace tessary {

class Composer;

class ZentorDirDialog : public QDialog {
  Q_OBJECT

 public:
  // Opens at the script directory of `composer`, or where the list stood when that fails.
  ZentorDirDialog(Composer& composer, QWidget* parent = nullptr);

  // Opens `path` in the directory list: its parents, then its subdirectories. False (and the
  // list unchanged) when `path` is no readable directory.
  bool SetDirectory(const QString& path);
  QString Directory() const;
  // The folder highlighted in the list, which OK stores; the opened one when none is.
  QString Highlighted() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseDrive(int index);
  void Confirm();

  Composer& composer_;
  QComboBox* drive1_;
  QListWidget* dir1_;
  QLabel* lblPath_;
  QString directory_;
};

}  // namespace tessary
