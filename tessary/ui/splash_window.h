#pragma once
// frmSplash: shows the progress while the main window builds and draws its glyph tabs.

#include <QWidget>

class QLabel;

namespace tessary {

class TessaryWindow;

class SplashWindow : public QWidget {
  Q_OBJECT

 public:
  SplashWindow(TessaryWindow& main, const QPixmap& logo);

  // Builds the main window, shows it and closes the start-up window.
  void Run();
  void UpdateProgBar(int percent, const QString& message);

 signals:
  void progressed(int percent, const QString& message);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TessaryWindow& main_;
  QLabel* lblStatus_;
  QLabel* lblProgBar_;
  QWidget* shpProgBar_;
  bool started_ = false;
};

}  // namespace tessary
