// tessary: composes a player name of the game's glyphs and saves it as a name script.

#include <QApplication>
#include <QIcon>

#include "tessary/ui/glyph_box.h"
#include "tessary/ui/qt_platform.h"
#include "tessary/ui/splash_window.h"
#include "tessary/ui/tessary_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessary"));
  QApplication::setDesktopFileName(QStringLiteral("tessary"));
  // Needs the application object above, since the path is derived from the executable's directory.
  const QString supplied = tessary::SuppliedFilesDir();
  QApplication::setWindowIcon(QIcon(supplied + QStringLiteral("/tessary.png")));

  tessary::QtSettingsStore settings;
  tessary::QtDialogs dialogs;
  tessary::TessaryWindow window(settings, dialogs, supplied);
  // The window takes the dialogs in its constructor, so they can learn their parent only
  // afterwards; until then status texts are dropped.
  dialogs.SetWindow(&window);
  // The sheet is a temporary: Text returns a pixmap of its own, 13 glyphs at scale 3, thus 312 x
  // 24 pixels.
  tessary::SplashWindow splash(window, tessary::GlyphSheet(supplied + QStringLiteral("/glyphs.png"))
                                           .Text(QByteArrayLiteral("\x1d\x1e\x1eTessary\x1e\x1e\x1f"), 3));
  splash.show();
  return app.exec();
}
