// The main window driven as a user would: start-up, picking and applying glyphs, the options,
// Save Script through a scripted save dialog and the directory chooser.

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "tests/tessary/support/fakes.h"
#include "tessary/glyph_codes.h"
#include "tessary/ui/qt_platform.h"
#include "tessary/ui/splash_window.h"
#include "tessary/ui/tessary_window.h"
#include "tessary/ui/zentor_dir_dialog.h"

using namespace tessary;

class TessaryWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;
  QTemporaryDir scriptDir_;
  QtSettingsStore settings_;
  testing::ScriptedFileDialogs dialogs_;

  // Starts the program as main() does: the start-up window builds the main window.
  std::unique_ptr<TessaryWindow> Start(QStringList* messages = nullptr) {
    auto window = std::make_unique<TessaryWindow>(settings_, dialogs_, SuppliedFilesDir());
    SplashWindow splash(*window, QPixmap());
    if (messages) {
      connect(&splash, &SplashWindow::progressed, this,
              [messages](int percent, const QString& message) { *messages << QString("%1 %2").arg(percent).arg(message); });
    }
    splash.Run();
    return window;
  }

  static QString Setting(const QString& key) {
    QSettings settings(QStringLiteral("Tessary"));
    return settings.value(QStringLiteral("Settings/") + key).toString();
  }

  template <typename T>
  static T* Child(QWidget& window, const QString& name) {
    T* child = window.findChild<T*>(name);
    if (!child) qFatal("no widget %s", qPrintable(name));
    return child;
  }

  static void PickAndApply(TessaryWindow& window, const QString& box, int slot) {
    QTest::mouseClick(Child<GlyphBox>(window, box), Qt::LeftButton);
    auto* number = Child<QLineEdit>(window, "txtCurrent");
    number->selectAll();
    QTest::keyClicks(number, QString::number(slot));
    QTest::mouseClick(Child<QPushButton>(window, "cmdApply"), Qt::LeftButton);
  }

  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    QVERIFY(QFile::exists(SuppliedFilesDir() + "/glyphs.png"));
  }

  void init() {
    QFile::remove(settingsDir_.path() + "/Tessary.conf");
    dialogs_ = testing::ScriptedFileDialogs();
  }

  void startUpDrawsEveryGlyphAndCountsRuns() {
    QStringList messages;
    auto first = Start(&messages);
    QCOMPARE(messages, QStringList({"1 Loading Tessary..", "5 Creating Tabs..", "10 Drawing Name Characters..",
                                    "20 Drawing Characters 1-49", "35 Drawing Characters 50-99",
                                    "50 Drawing Characters 100-149", "65 Drawing Characters 150-199",
                                    "80 Drawing Characters 200-249", "90 Drawing Characters 250-255",
                                    "100 Finished!"}));
    QVERIFY(first->isVisible());
    QCOMPARE(first->composer().ErrorCount(), 0);
    int drawn = 0;
    for (const GlyphTab& tab : kGlyphTabs) {
      const int name = tab.firstCode == 0 ? 1 : tab.firstCode;
      for (int k = 0; k < tab.boxCount; ++k) {
        auto* box = Child<GlyphBox>(*first, QString("pic%1s_%2").arg(name).arg(k));
        const bool hidden = IsHiddenCode(tab.firstCode + k);
        QCOMPARE(box->isEnabled(), !hidden);
        QCOMPARE(box->HasPicture(), !hidden);
        drawn += box->HasPicture();
      }
    }
    QCOMPARE(drawn, 253);
    QVERIFY(!first->findChild<GlyphBox*>("pic250s_6"));
    QCOMPARE(Child<QLabel>(*first, "lblNumUses")->text(), QString("1"));
    QCOMPARE(Child<QLabel>(*first, "lblNumScriptsSaved")->text(), QString("0"));
    QCOMPARE(Setting("TimesUsed"), QString("1"));
    QCOMPARE(Setting("NumScriptsSaved"), QString("0"));
    first->close();
    QCOMPARE(Setting("TimesUsed"), QString("1"));
    QCOMPARE(Setting("AutoAdvance"), QString("False"));
    QCOMPARE(Setting("RightClickDelete"), QString("True"));

    auto second = Start();
    QCOMPARE(Child<QLabel>(*second, "lblNumUses")->text(), QString("2"));
    second->close();
    QCOMPARE(Setting("TimesUsed"), QString("2"));
  }

  void drawingFailuresAreCountedAndStopApply() {
    QTemporaryDir noSheet;
    TessaryWindow window(settings_, dialogs_, noSheet.path());
    SplashWindow splash(window, QPixmap());
    splash.Run();
    QCOMPARE(window.composer().ErrorCount(), 255);  // 10 and 13 are drawn, then blanked
    QTest::mouseClick(Child<GlyphBox>(window, "pic1s_16"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(window, "cmdApply"), Qt::LeftButton);
    QCOMPARE(window.composer().ErrorCount(), 256);  // the pick failed, so Apply had nothing to draw
    QCOMPARE(window.composer().Buffer().Slot(0).code, EmptySlotTag);
    QCOMPARE(window.composer().ErrorInformation(), std::string("There have been 256 errors for this run of Tessary."));
    window.close();
  }

  void applyAdvancesFromTheCurrentSlot() {
    auto window = Start();
    window->findChild<QAction*>("mnuAutoAdvance")->trigger();
    Child<QTabBar>(*window, "TabStrip1")->setCurrentIndex(1);
    PickAndApply(*window, "pic50s_15", 3);  // glyph 65
    QVERIFY(Child<GlyphBox>(*window, "picBuffer")->HasPicture());
    QVERIFY(Child<GlyphBox>(*window, "Picture1_2")->HasPicture());
    QCOMPARE(window->composer().Buffer().Slot(2).code, 65);
    QCOMPARE(Child<QLineEdit>(*window, "txtCurrent")->text(), QString("2"));
    QVERIFY(Child<QWidget>(*window, "shpGoldUnder_1")->isVisible());
    QVERIFY(!Child<QWidget>(*window, "shpGoldUnder_0")->isVisible());
    QVERIFY(!Child<QWidget>(*window, "shpGoldUnder_3")->isVisible());

    // A double-click on a slot selects it and applies the picked glyph.
    QTest::mouseDClick(Child<GlyphBox>(*window, "Picture1_14"), Qt::LeftButton);
    QCOMPARE(window->composer().Buffer().Slot(14).code, 65);
    QCOMPARE(window->composer().Buffer().CurrentSlot(), 14);
    window->close();
    QCOMPARE(Setting("AutoAdvance"), QString("True"));
  }

  void rightClickDeletesOnlyWhenOn() {
    auto window = Start();
    PickAndApply(*window, "pic1s_16", 5);
    auto* slot = Child<GlyphBox>(*window, "Picture1_4");
    window->findChild<QAction*>("mnuRightClickDelete")->trigger();
    QTest::mouseClick(slot, Qt::RightButton);
    QCOMPARE(window->composer().Buffer().Slot(4).code, 16);
    QVERIFY(slot->HasPicture());
    window->findChild<QAction*>("mnuRightClickDelete")->trigger();
    QTest::mouseClick(slot, Qt::RightButton);
    QCOMPARE(window->composer().Buffer().Slot(4).code, EmptySlotTag);
    QVERIFY(!slot->HasPicture());
    QCOMPARE(window->composer().Buffer().CurrentSlot(), 0);
  }

  void saveScriptWritesTheNameOfSpecialGlyphs() {
    auto window = Start();
    window->findChild<QAction*>("mnuAutoAdvance")->trigger();
    // [12] then a bar: 16 18 19 17 in slots 1 to 4, the bar in 6 to 8.
    for (auto [box, slot] : {std::pair{"pic1s_16", 1}, {"pic1s_19", 2}, {"pic1s_20", 3}, {"pic1s_17", 4},
                             {"pic1s_29", 6}, {"pic1s_30", 7}, {"pic1s_31", 8}}) {
      PickAndApply(*window, box, slot);
    }
    const QString file = scriptDir_.filePath("name.scr");
    dialogs_.answers.push_back(QFile::encodeName(file).toStdString());
    QTest::mouseClick(Child<QPushButton>(*window, "cmdSaveScript"), Qt::LeftButton);
    QCOMPARE(ReadFile(file), QByteArray("name \"\x10\x13\x14\x11 \x1d\x1e\x1f\"\r\n"));
    QCOMPARE(window->composer().Buffer().Slot(4).code, EmptySlotTag);
    QCOMPARE(Child<QLabel>(*window, "lblNumScriptsSaved")->text(), QString("1"));
    QCOMPARE(Setting("NumScriptsSaved"), QString("1"));

    // A cancelled dialog changes nothing.
    QTest::mouseClick(Child<QPushButton>(*window, "cmdSaveScript"), Qt::LeftButton);
    QCOMPARE(Child<QLabel>(*window, "lblNumScriptsSaved")->text(), QString("1"));
    QCOMPARE(dialogs_.requests.size(), std::size_t{2});

    QTest::mouseClick(Child<QPushButton>(*window, "cmdNewScript"), Qt::LeftButton);
    QVERIFY(!Child<GlyphBox>(*window, "Picture1_0")->HasPicture());
    QVERIFY(!Child<GlyphBox>(*window, "picBuffer")->HasPicture());
    dialogs_.answers.push_back(QFile::encodeName(file).toStdString());
    QTest::mouseClick(Child<QPushButton>(*window, "cmdSaveScript"), Qt::LeftButton);
    QCOMPARE(ReadFile(file), QByteArray("name \"\"\r\n"));
    QCOMPARE(Child<QLabel>(*window, "lblNumScriptsSaved")->text(), QString("2"));
  }

  void confirmedDirectoryOpensTheNextSaveDialog() {
    auto window = Start();
    {
      ZentorDirDialog chooser(window->composer(), window.get());
      QVERIFY(!chooser.SetDirectory(scriptDir_.filePath("missing")));
      QVERIFY(chooser.SetDirectory(scriptDir_.path()));
      QTest::mouseClick(Child<QPushButton>(chooser, "cmdOK"), Qt::LeftButton);
      QCOMPARE(chooser.result(), int(QDialog::Accepted));
    }
    QCOMPARE(Setting("ScriptPath"), scriptDir_.path());
    QTest::mouseClick(Child<QPushButton>(*window, "cmdSaveScript"), Qt::LeftButton);
    QCOMPARE(dialogs_.requests.back().initialDirectory, QFile::encodeName(scriptDir_.path()).toStdString());
  }
};

QTEST_MAIN(TessaryWindowTest)
#include "tessary_window_test.moc"
