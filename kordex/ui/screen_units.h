#pragma once
// Layout measures of kordex are twips (1/1440 inch); the screen's logical resolution turns
// them into pixels. Dialogs are centred on the screen when they are first shown, and no
// window reaches past the available area of its screen, its frame and title bar included.

#include <QWidget>

namespace kordex::ui {

int TwipsToPixels(const QWidget* w, int twips);
int PixelsToTwips(const QWidget* w, int pixels);
// Shrinks w as far as needed and it can be shrunk, and moves it to the middle of its
// screen's available area. A dialog should be laid out first (adjustSize).
void CentreOnScreen(QWidget* w);
// Shows a secondary window in front; the first time it is laid out and centred, later it
// keeps where the user left it.
void ShowCentredOnce(QWidget* w, bool& centred);
// Whether the inside of w could be at inner (or of that size) with its frame wholly on the
// available area of a screen.
bool FitsOnScreen(const QWidget* w, const QRect& inner);
bool FitsOnScreen(const QWidget* w, const QSize& inner);
// Moves w, and shrinks it as far as it can be shrunk, so that it lies wholly on the
// available area of its screen (a placement saved at another display scale may not).
void KeepOnScreen(QWidget* w);

// Keeps every window of the program on its screen each time it is shown.
class KeepWindowsOnScreen : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kordex::ui
