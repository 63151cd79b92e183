// Windows open wholly on the screen, whatever the saved placement and the display scale: the
// test runs on a screen of 1280 x 800 pixels (fixtures/screen-1280x800.json, with window
// frames) at QT_SCALE_FACTOR=1.5, where a placement saved at scale 1 reaches past the screen.

#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "kordex/ui/about_window.h"
#include "kordex/ui/analysis_menu.h"
#include "kordex/ui/analysis_windows.h"
#include "kordex/ui/graph_window.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/ui/options_dialog.h"
#include "tests/kordex/support/scripted_dialogs.h"

using kordex::testing::ScriptedDialogs;

namespace {

constexpr int kTwipsPerPixelAt96Dpi = 15;

QString OffScreen(const QWidget* w) {
  const QRect area = w->screen()->availableGeometry();
  if (area.contains(w->frameGeometry())) return {};
  QString text;
  QDebug(&text) << w->objectName() << w->frameGeometry() << "outside" << area;
  return text;
}

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

 private slots:
  void windowsOpenWhollyOnTheScreen() {
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.5"));
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    kordex::KordexSession session;
    kordex::ui::KordexWindow window(session, dialogs);
    kordex::ui::AnalysisMenu analysis(window, session, dialogs);
    kordex::StartUp(session, dir.path().toStdString() + "/", dialogs);
    const QRect area = window.screen()->availableGeometry();
    QVERIFY2(area.width() < 1000 && area.height() < 700, "the scaled screen is smaller than the saved window");

    // Saved at scale 1 on this screen (1280 x 800): 200 pixels from the left, 1000 wide, 700
    // high; and one saved far beyond the right edge of every screen.
    for (const int left : {200, 5000}) {
      auto twips = [](int pixels) { return pixels * kTwipsPerPixelAt96Dpi; };
      session.settings.placement = kordex::WindowPlacement{twips(60), twips(left), twips(700), twips(1000)};
      window.PlaceWindow();
      window.show();
      QCOMPARE(OffScreen(&window), QString());
      window.hide();
    }

    kordex::ui::AboutWindow* about = window.About();
    about->ShowPainted();
    QCOMPARE(OffScreen(about), QString());
    about->hide();
    window.show();
    analysis.Graph()->OpenEventGraphs();
    QCOMPARE(OffScreen(analysis.Graph()), QString());
    analysis.Editor()->Open();
    QCOMPARE(OffScreen(analysis.Editor()), QString());
    window.Options()->show();
    QCOMPARE(OffScreen(window.Options()), QString());
  }
};

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
