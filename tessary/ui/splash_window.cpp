/*
 * Shows a start-up window and, from it, drives the building of the main window step by step. The
 * constructor lays out the labels and the bar; the first show queues Run, which calls the main
 * window's build methods in a fixed order and reports before each stage through UpdateProgBar.
 * That method lets pending events run, so the window repaints although Run holds the thread.
 * Events may therefore arrive in the middle of the work, and started_ keeps Run from being entered
 * twice.
 */
#include "tessary/ui/splash_window.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <cmath>

#include "tessary/ui/qt_platform.h"
#include "tessary/ui/tessary_window.h"

namespace tessary {

namespace {
constexpr int kBarWidth = 5055;  // twips at 100 %
}

SplashWindow::SplashWindow(TessaryWindow& main, const QPixmap& logo)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), main_(main) {
  setObjectName(QStringLiteral("frmSplash"));
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  // The labels are children and inherit this light text colour.
  black.setColor(QPalette::WindowText, QColor(216, 216, 208));
  setPalette(black);
  setAutoFillBackground(true);
  setFixedSize(Px(5535), Px(2760));

  auto* imgTSY = new QLabel(this);
  imgTSY->setObjectName(QStringLiteral("imgTSY"));
  imgTSY->setPixmap(logo);
  imgTSY->setAlignment(Qt::AlignCenter);
  imgTSY->setGeometry(TwRect(0, 240, 5535, 1080));

  lblStatus_ = new QLabel(QStringLiteral("Initializing...."), this);
  lblStatus_->setObjectName(QStringLiteral("lblStatus"));
  lblStatus_->setGeometry(TwRect(240, 1500, 4200, 300));
  lblProgBar_ = new QLabel(this);
  lblProgBar_->setObjectName(QStringLiteral("lblProgBar"));
  lblProgBar_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblProgBar_->setGeometry(TwRect(4440, 1500, 855, 300));

  auto* imgProgBar = new QFrame(this);
  imgProgBar->setObjectName(QStringLiteral("imgProgBar"));
  imgProgBar->setFrameShape(QFrame::Box);
  imgProgBar->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(176, 100, 44); }"));
  // The frame lies two pixels outside the bar on every side: at 96 dots per inch the full bar
  // starts at 16 and is 337 wide, the frame starts at 14 and is 341 wide.
  imgProgBar->setGeometry(Px(240) - 2, Px(1920) - 2, Px(kBarWidth) + 4, Px(300) + 4);
  shpProgBar_ = new QWidget(this);
  shpProgBar_->setObjectName(QStringLiteral("shpProgBar"));
  // Without this a plain child widget would not paint its palette's colour and the bar would stay
  // invisible.
  shpProgBar_->setAutoFillBackground(true);
  QPalette gold = shpProgBar_->palette();
  gold.setColor(QPalette::Window, QColor(232, 184, 56));
  shpProgBar_->setPalette(gold);

  CenterWindow(*this);
  lblProgBar_->setText(QStringLiteral("0%"));
  UpdateProgBar(1, QStringLiteral("Initializing.."));
}

// Showing the window again before Run has begun queues a second call, which returns at once.
void SplashWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Building starts once the window is on the screen, so the bar can be seen moving.
  if (!started_) QTimer::singleShot(0, this, &SplashWindow::Run);
}

void SplashWindow::UpdateProgBar(int percent, const QString& message) {
  // At 96 dots per inch 50 percent of 337 pixels is 168.5, rounded to 169. The percentage is not
  // clamped, so callers keep it within 0 to 100.
  shpProgBar_->setGeometry(Px(240), Px(1920), static_cast<int>(std::lround(Px(kBarWidth) * percent / 100.0)), Px(300));
  lblStatus_->setText(message);
  lblProgBar_->setText(QString::number(percent) + QLatin1Char('%'));
  emit progressed(percent, message);
  // Comes last, so that the repaint shows the new bar and both new texts.
  QCoreApplication::processEvents();
}

void SplashWindow::Run() {
  if (started_) return;
  // Set before the first report, whose event processing could deliver a queued call of Run.
  started_ = true;
  UpdateProgBar(1, QStringLiteral("Loading Tessary.."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  UpdateProgBar(5, QStringLiteral("Creating Tabs.."));
  main_.SetFrameCaptions();
  UpdateProgBar(10, QStringLiteral("Drawing Name Characters.."));
  main_.CreateNameSlots();
  // DrawTab fills the boxes that CreateTab has added, so the first tab must exist before the loop.
  main_.CreateTab(0);
  static const struct {
    int percent;
    const char* message;
  } kSteps[] = {
      {20, "Drawing Characters 1-49"},    {35, "Drawing Characters 50-99"},   {50, "Drawing Characters 100-149"},
      {65, "Drawing Characters 150-199"}, {80, "Drawing Characters 200-249"}, {90, "Drawing Characters 250-255"},
  };
  // Each round draws one tab and creates the next; the last, tab 5, has no successor to create.
  for (int tab = 0; tab < 6; ++tab) {
    UpdateProgBar(kSteps[tab].percent, QString::fromLatin1(kSteps[tab].message));
    main_.DrawTab(tab);
    if (tab < 5) main_.CreateTab(tab + 1);
  }
  // Needs the slots and the boxes of all tabs, since it hides some boxes and links them all into
  // the Tab key's order.
  main_.FinishGlyphs();
  main_.show();
  close();
  // close() only hides this window, so its labels can still be set, and listeners to progressed
  // get the final 100.
  UpdateProgBar(100, QStringLiteral("Finished!"));
  // Takes back the one override cursor set above; Qt stacks them, so the two calls must stay
  // paired.
  QApplication::restoreOverrideCursor();
}

}  // namespace tessary
