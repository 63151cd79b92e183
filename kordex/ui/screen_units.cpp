#include "kordex/ui/screen_units.h"

#include <QGuiApplication>
#include <QScreen>

namespace kordex::ui {

namespace {

constexpr double kTwipsPerInch = 1440.0;

const QScreen* ScreenOf(const QWidget* w) {
  const QScreen* s = w ? w->screen() : nullptr;
  return s ? s : QGuiApplication::primaryScreen();
}

double Dpi(const QWidget* w) {
  const QScreen* s = ScreenOf(w);
  return s ? s->logicalDotsPerInchX() : 96.0;
}

}  // namespace

int TwipsToPixels(const QWidget* w, int twips) { return static_cast<int>(twips * Dpi(w) / kTwipsPerInch + 0.5); }

int PixelsToTwips(const QWidget* w, int pixels) { return static_cast<int>(pixels * kTwipsPerInch / Dpi(w) + 0.5); }

void CentreOnScreen(QWidget* w) {
  const QScreen* s = ScreenOf(w);
  if (!s) return;
  QRect frame = w->frameGeometry();
  frame.moveCenter(s->availableGeometry().center());
  w->move(frame.topLeft());
}

void ShowCentredOnce(QWidget* w, bool& centred) {
  if (!centred) {
    w->adjustSize();
    CentreOnScreen(w);
    centred = true;
  }
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace kordex::ui
