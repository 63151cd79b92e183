// Every window opens wholly on a screen of 1280 x 800 pixels (fixtures/screen-1280x800.json,
// with window frames) at each display scale ctest runs this at (QT_SCALE_FACTOR 1 to 2),
// with its title bar on the screen and nothing cut inside, whatever placement was saved.

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "kordex/ui/analysis_windows.h"
#include "kordex/ui/log_progress_window.h"
#include "tests/kordex/support/log_builder.h"
#include "tests/kordex/ui/test_program.h"

using kordex::testing::Flag;
using kordex::testing::LogBuilder;

namespace {

constexpr const char* kLongName = "[OX]Spindleshanks";
constexpr int kTwipsPerPixel = 15;  // at the fixture screen's 96 dots per inch

double Scale() { return qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble(); }

// What of w lies outside the available area of its screen, or an empty text.
QString OffScreen(const QWidget* w) {
  const QRect area = w->screen()->availableGeometry();
  if (area.contains(w->frameGeometry())) return {};
  QString text;
  QDebug(&text) << w->objectName() << w->frameGeometry() << "outside" << area;
  return text;
}

// The first button of window w that its window cuts, or an empty text.
QString CutButton(const QWidget* w) {
  for (const QPushButton* b : w->findChildren<QPushButton*>()) {
    if (b->window() != w || !b->isVisibleTo(w) ||
        QRect(QPoint(), w->size()).contains(QRect(b->mapTo(w, QPoint()), b->size())))
      continue;
    return w->objectName() + ": " + b->text();
  }
  return {};
}

// The program on one CTF game of two maps whose players have a long name among them, in
// two clans.
struct Program : kordex::testing::TestProgram {
  explicit Program(const QString& dir) {
    Start(dir.toStdString() + "/");
    LogBuilder log;
    log.Level("ctf1").Frag("Bob", kLongName).Frag(kLongName, "Bob").Frag("Cat", "Dan").Frag("Dan", "Cat");
    log.Got(kLongName, Flag::Blue).Got("Bob", Flag::Red).Got("Dan", Flag::Blue).Got("Cat", Flag::Red);
    log.Captured(kLongName, Flag::Blue);
    log.Level("ctf2").Frag(kLongName, "Dan").Frag("Bob", kLongName).Frag("Cat", kLongName);
    log.Got(kLongName, Flag::Blue).Got("Bob", Flag::Red).Got("Dan", Flag::Red).Got("Cat", Flag::Red);
    log.Captured("Dan", Flag::Red);
    dialogs.fileAnswers.push_back(log.WriteTo(dir.toStdString(), "friday.log"));
    dialogs.inputAnswers.push_back("friday");
    Trigger("MnAddLog");
    progressOffScreen = OffScreen(window->Progress());
    if (window->Progress()->OkButton()->isEnabled()) QTest::mouseClick(window->Progress()->OkButton(), Qt::LeftButton);
    kordex::StatisticsModel& m = session.model;
    m.SetClanCount(2);
    m.SetClanName(1, "Alpha");
    m.SetClanName(2, "Bravo");
    for (const char* name : {kLongName, "Dan"}) m.SetPlayerClan(m.FindSlot(0, name), 1);
    for (const char* name : {"Bob", "Cat"}) m.SetPlayerClan(m.FindSlot(0, name), 2);
    window->Refresh();
  }
  QString progressOffScreen;
};

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::copy(QStringLiteral(KORDEX_SOURCE_DATA "/zwisch.dat"), dir_->path() + "/zwisch.dat"));
  }

  // A saved placement is used where it fits this screen at this scale, its size alone where
  // only that fits; what the window then has is saved, and fits when used again.
  void savedPlacementOnlyWhereItFits() {
    Program p(dir_->path());
    struct Case {
      const char* what;
      QRect saved;           // in pixels at scale 1
      double sizeUsedUpTo;   // the highest scale at which the saved size fits the screen
      double placeUsedUpTo;  // ... and the whole placement, title bar included
    } cases[] = {
        {"beside the middle", {200, 60, 1000, 700}, 1.0, 1.0},
        {"small, near the corner", {40, 40, 500, 300}, 2.0, 2.0},
        {"at 0,0 as large as the screen at 1.5", {0, 0, 853, 533}, 1.25, 0.0},
        {"beyond the right edge of every screen", {5000, 60, 600, 300}, 2.0, 0.0},
        {"larger than the screen at scale 1", {0, 0, 1400, 900}, 0.0, 0.0},
    };
    const double scale = Scale();
    for (const Case& c : cases) {
      const QRect& s = c.saved;
      p.session.settings.placement = kordex::WindowPlacement{s.top() * kTwipsPerPixel, s.left() * kTwipsPerPixel,
                                                             s.height() * kTwipsPerPixel, s.width() * kTwipsPerPixel};
      p.window->PlaceWindow();
      p.window->show();
      QCOMPARE(OffScreen(p.window.get()), QString());
      QVERIFY2((p.window->geometry() == s) == (scale <= c.placeUsedUpTo), c.what);
      QVERIFY2((p.window->size() == s.size()) == (scale <= c.sizeUsedUpTo), c.what);

      const QRect shown = p.window->geometry();
      p.dialogs.yesNoCancelAnswers.push_back(kordex::Answer::Cancel);  // the placement is taken all the same
      p.Trigger("MnQuit");
      const kordex::WindowPlacement written = p.session.settings.placement.value();
      QCOMPARE(QRect(written.left, written.top, written.width, written.height),
               QRect(shown.topLeft() * kTwipsPerPixel, shown.size() * kTwipsPerPixel));
      p.window->hide();
      p.window->PlaceWindow();
      p.window->show();
      QCOMPARE(p.window->geometry(), shown);
      p.window->hide();
    }
  }

  // Each window from its menu entry: on the screen, at least as large as its contents need,
  // none of its buttons cut.
  void everyWindowFitsWithItsButtons() {
    Program p(dir_->path());
    QCOMPARE(p.progressOffScreen, QString());
    p.Choose(p.window->ChooseDate(), 1);
    p.Choose(p.window->ChooseMap(), 1);
    for (const char* entry :
         {"MnAbout", "MnOptions", "MnInfo", "MnGraphs", "MnRanking", "MnLiga", "MnPvP", "MnHistory", "MnPlayer",
          "MnEditPlayers", "MnCTFTeamScores", "MnClanTeamScores", "MnExportSomeMapsHtml"}) {
      p.Trigger(entry);
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        QCOMPARE(OffScreen(w), QString());
        QCOMPARE(CutButton(w), QString());
        QVERIFY2(w->width() >= w->minimumSizeHint().width() && w->height() >= w->minimumSizeHint().height(),
                 qPrintable(w->objectName()));
        if (w != p.window.get()) w->hide();
      }
    }
  }

  // Player vs Player shows the names whole, the long one too.
  void playerVersusPlayerShowsWholeNames() {
    Program p(dir_->path());
    p.Trigger("MnPvP");
    kordex::ui::PvpWindow* pvp = p.analysis->Pvp();
    for (int side : {0, 1}) {
      QListWidget* list = pvp->List(side);
      QVERIFY(!list->findItems(QString::fromLatin1(kLongName), Qt::MatchExactly).isEmpty());
      for (int i = 0; i < list->count(); ++i) {
        const QString name = list->item(i)->text();
        const int needed = list->fontMetrics().horizontalAdvance(name);
        QVERIFY2(list->visualItemRect(list->item(i)).width() >= needed, qPrintable(name));
        QVERIFY2(list->viewport()->width() >= list->sizeHintForColumn(0), qPrintable(name));
      }
    }
  }
};

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
