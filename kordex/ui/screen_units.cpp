#include "kordex/ui/screen_units.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWindow>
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

QMargins FrameMarginsOf(const QWidget* w) {
  const QWindow* window = w->windowHandle();
  return window ? window->frameMargins() : QMargins();
}

// The frame the window manager draws around w. It is known once w has been on the screen;
// before, the frame of another window stands for it, or a generous one in the window
// manager's own (unscaled) pixels, so a title bar is never placed above the screen.
QMargins Frame(const QWidget* w) {
  if (const QMargins own = FrameMarginsOf(w); !own.isNull()) return own;
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (const QMargins seen = FrameMarginsOf(other); other->isVisible() && !seen.isNull()) return seen;
  const double ratio = w->devicePixelRatioF();
  auto px = [ratio](int devicePixels) { return static_cast<int>(devicePixels / ratio + 0.5); };
  return QMargins(px(8), px(40), px(8), px(8));
}

// The area the inside of w may take on screen s: its available area less w's frame. At a
// fractional display scale the frame in whole logical pixels may be one short.
QRect ClientArea(const QWidget* w, const QScreen* s) {
  const double ratio = w->devicePixelRatioF();
  const int rounding = ratio == static_cast<int>(ratio) ? 0 : 1;
  return s->availableGeometry().marginsRemoved(Frame(w) + QMargins(rounding, rounding, rounding, rounding));
}

const QScreen* ScreenUnder(const QWidget* w) {
  const QScreen* s = QGuiApplication::screenAt(w->frameGeometry().center());
  return s ? s : ScreenOf(w);
}

// Shrinks w, as far as its least size allows, to the client area of s.
QRect Fit(QWidget* w, const QScreen* s) {
  const QRect area = ClientArea(w, s);
  const QSize inner = w->size();
  const QSize fitted(std::max(w->minimumWidth(), std::min(inner.width(), area.width())),
                     std::max(w->minimumHeight(), std::min(inner.height(), area.height())));
  if (fitted != inner) w->resize(fitted);
  return area;
}

// Moves the inside of w to client: the position of the inside, unlike that of the frame,
// means the same before and after the window manager has framed the window.
void MoveInside(QWidget* w, const QPoint& client) { w->setGeometry(QRect(client, w->size())); }

}  // namespace

// At 96 dots per inch a pixel is 15 twips: 100 twips give 6.67, and adding 0.5 before the cut
// makes 7.
int TwipsToPixels(const QWidget* w, int twips) { return static_cast<int>(twips * Dpi(w) / kTwipsPerInch + 0.5); }

int PixelsToTwips(const QWidget* w, int pixels) { return static_cast<int>(pixels * kTwipsPerInch / Dpi(w) + 0.5); }

void CentreOnScreen(QWidget* w) {
  const QScreen* s = ScreenOf(w);
  if (!s) return;
  const QRect area = Fit(w, s);
  QRect inner(QPoint(), w->size());
  inner.moveCenter(area.center());
  // A window still larger than the screen keeps its title bar on it.
  MoveInside(w, QPoint(std::max(area.left(), inner.left()), std::max(area.top(), inner.top())));
}

void ShowCentredOnce(QWidget* w, bool& centred) {
  if (!centred) {
    w->adjustSize();
    // adjustSize stops at two thirds of the screen; the window may have what it asks for up
    // to the whole screen, which CentreOnScreen allows.
    w->resize(w->size().expandedTo(w->sizeHint()));
    CentreOnScreen(w);
    centred = true;
  }
  w->show();
  w->raise();
  w->activateWindow();
}

bool FitsOnScreen(const QWidget* w, const QRect& inner) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(),
                     [&](const QScreen* s) { return ClientArea(w, s).contains(inner); });
}

bool FitsOnScreen(const QWidget* w, const QSize& inner) {
  const QScreen* s = ScreenOf(w);
  if (!s) return false;
  const QSize area = ClientArea(w, s).size();
  return inner.width() <= area.width() && inner.height() <= area.height();
}

void KeepOnScreen(QWidget* w) {
  const QScreen* s = ScreenUnder(w);
  if (!s) return;
  const QRect area = Fit(w, s);
  const QRect inner = w->geometry();
  const QPoint inside(std::max(area.left(), std::min(inner.left(), area.right() + 1 - inner.width())),
                      std::max(area.top(), std::min(inner.top(), area.bottom() + 1 - inner.height())));
  if (inside != inner.topLeft()) MoveInside(w, inside);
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
