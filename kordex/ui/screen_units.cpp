/*
 * Converts layout measures to pixels and places windows on the screen. The measures and the
 * placing both start from the screen a widget is on, found by ScreenOf. KeepWindowsOnScreen
 * applies KeepOnScreen to top-level windows as they are shown, once it is installed as an event
 * filter.
 */
#include "kordex/ui/screen_units.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace kordex::ui {

namespace {

constexpr double kTwipsPerInch = 1440.0;

// Falls back to the primary screen, which is itself null when there is no screen, so callers check
// the result.
const QScreen* ScreenOf(const QWidget* w) {
  const QScreen* s = w ? w->screen() : nullptr;
  return s ? s : QGuiApplication::primaryScreen();
}

double Dpi(const QWidget* w) {
  const QScreen* s = ScreenOf(w);
  return s ? s->logicalDotsPerInchX() : 96.0;
}

}  // namespace

// At 96 dots per inch a pixel is 15 twips: 100 twips give 6.67, and adding 0.5 before the cut
// makes 7.
int TwipsToPixels(const QWidget* w, int twips) { return static_cast<int>(twips * Dpi(w) / kTwipsPerInch + 0.5); }

int PixelsToTwips(const QWidget* w, int pixels) { return static_cast<int>(pixels * kTwipsPerInch / Dpi(w) + 0.5); }

void CentreOnScreen(QWidget* w) {
  const QScreen* s = ScreenOf(w);
  if (!s) return;
  // Centres the frame, title bar included, because move places the frame's corner and not that of
  // the contents.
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

void KeepOnScreen(QWidget* w) {
  const QScreen* s = QGuiApplication::screenAt(w->frameGeometry().center());
  if (!s) s = ScreenOf(w);
  if (!s) return;
  const QRect area = s->availableGeometry();
  const QRect inner = w->geometry();
  // The frame the window manager draws around it, once the window has one.
  const QSize frame = w->frameGeometry().size() - inner.size();
  // The minimum size wins over the screen, so a window with a large minimum may still stick out.
  const QSize fitted(std::max(w->minimumWidth(), std::min(inner.width(), area.width() - frame.width())),
                     std::max(w->minimumHeight(), std::min(inner.height(), area.height() - frame.height())));
  if (fitted != inner.size()) w->resize(fitted);
  const QRect outer = w->frameGeometry();
  // right() is the last pixel inside, hence the + 1: on an area 0 to 1919, a window 800 wide at
  // 1500 moves to 1120. One wider than the area keeps its left edge visible.
  const QPoint inside(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())),
                      std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
  if (inside != outer.topLeft()) w->move(inside);
}

bool KeepWindowsOnScreen::eventFilter(QObject* watched, QEvent* event) {
  // A show asked for by the program, not a window coming back from being minimised.
  if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (w->isWindow()) KeepOnScreen(w);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kordex::ui
