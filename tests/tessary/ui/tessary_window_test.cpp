// The main window driven as a user would: start-up, picking and applying glyphs, the number
// field, typing, undo, the options, Save and Open Script through scripted dialogs, the
// directory chooser and a window that scales.

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "tessary/glyph_codes.h"
#include "tessary/ui/preview_dialog.h"
#include "tessary/ui/qt_platform.h"
#include "tessary/ui/splash_window.h"
#include "tessary/ui/tessary_window.h"
#include "tessary/ui/zentor_dir_dialog.h"
#include "tests/tessary/support/fakes.h"

using namespace tessary;

// Drives a real main window with simulated clicks, keys and drops, then compares what the boxes
// and labels show, the name buffer, the stored settings and the written files. Start() builds the
// window most tests use, around the settings store and scripted dialogs that the fixture holds.
// Answers must be queued in dialogs_ before the click or action that needs them, because an
// unscripted dialog counts as cancelled. init() wipes the stored settings and the dialog script
// before each test, while the script folder lasts for the whole run, so files from earlier tests
// may still lie there.
class TessaryWindowTest : public QObject {
  Q_OBJECT

 private:
  // Takes the place of the user's own settings folder once initTestCase has redirected QSettings
  // to it, and is removed from disk together with the fixture.
  QTemporaryDir settingsDir_;
  // Shared by the tests and never emptied between them. Nothing may create a "missing" folder in
  // it, since several tests count on that path failing.
  QTemporaryDir scriptDir_;
  QtSettingsStore settings_;
  // Holds both the queued answers and the record of what was asked. Leftover answers would be
  // handed to the next dialog, so a test that may not use one up has to clear it.
  testing::ScriptedDialogs dialogs_;

  // Starts the program as main() does: the start-up window builds the main window.
  std::unique_ptr<TessaryWindow> Start(QStringList* messages = nullptr) {
    // The window alone is not ready for use: the start-up window is given a reference to it, and
    // Run() below completes it.
    auto window = std::make_unique<TessaryWindow>(settings_, dialogs_, SuppliedFilesDir());
    SplashWindow splash(*window, QPixmap());
    // Connected before Run(), otherwise the first steps would be missed. The lambda's pointer
    // stays valid because the splash dies with this function, before the caller's list can.
    if (messages) {
      connect(&splash, &SplashWindow::progressed, this, [messages](int percent, const QString& message) {
        *messages << QString("%1 %2").arg(percent).arg(message);
      });
    }
    // Start-up is finished when this returns, so callers can look up boxes and read counters
    // straight away.
    splash.Run();
    return window;
  }

  // Reads through a QSettings object of its own and not through the window, so a match proves that
  // the value was really stored. A key that was never written gives an empty string, and switches
  // are stored as the texts "True" and "False".
  static QString Setting(const QString& key) {
    QSettings settings(QStringLiteral("Tessary"));
    return settings.value(QStringLiteral("Settings/") + key).toString();
  }

  // Looks up a widget at any depth by type and object name. A missing one aborts the whole run,
  // which is why callers use the pointer without a check. T may be a base class: QWidget finds the
  // underline shapes.
  template <typename T>
  static T* Child(QWidget& window, const QString& name) {
    T* child = window.findChild<T*>(name);
    if (!child) qFatal("no widget %s", qPrintable(name));
    return child;
  }

  // Fires the action without opening its menu. A checkable option flips on each call, so calling
  // this twice brings it back to where it was.
  static void Trigger(QWidget& window, const QString& action) {
    QAction* found = window.findChild<QAction*>(action);
    if (!found) qFatal("no action %s", qPrintable(action));
    found->trigger();
  }

  // Selecting the old text first makes the typed digits replace it. The keys arrive one at a time
  // and the window reacts to each: "16" is first seen as "1", which is a valid slot, and only then
  // as "16".
  static void TypeNumber(TessaryWindow& window, const QString& number) {
    auto* field = Child<QLineEdit>(window, "txtCurrent");
    field->selectAll();
    QTest::keyClicks(field, number);
  }

  // Slot numbers count from 1 as the user sees them, while box names and buffer indexes count from
  // 0: slot 5 fills Picture1_4. The number is typed each time, so the result does not depend on
  // AutoAdvance.
  static void PickAndApply(TessaryWindow& window, const QString& box, int slot) {
    QTest::mouseClick(Child<GlyphBox>(window, box), Qt::LeftButton);
    TypeNumber(window, QString::number(slot));
    QTest::mouseClick(Child<QPushButton>(window, "cmdApply"), Qt::LeftButton);
  }

  // The slots as text: a glyph as its character, an empty slot as '.'.
  static QString Slots(TessaryWindow& window) {
    // Reads the boxes on screen instead of the buffer, so a window that forgot to redraw would
    // fail here. Dots at the end are cut: glyph A in slot 5 alone gives "....A", and fifteen empty
    // slots give "". A name that really ends in a dot would lose it too.
    QString text;
    for (int i = 0; i < kSlotCount; ++i) {
      const int code = Child<GlyphBox>(window, QString("Picture1_%1").arg(i))->Glyph();
      text += code < 0 ? QChar('.') : QChar(code);
    }
    while (text.endsWith('.')) text.chop(1);
    return text;
  }

  // Gives the index of the underlined slot counted from 0, or -1 when none is. isVisible() also
  // needs the window itself to be shown, so a hidden window gives -1.
  static int Underlined(TessaryWindow& window) {
    int shown = -1;
    for (int i = 0; i < kSlotCount; ++i) {
      if (Child<QWidget>(window, QString("shpGoldUnder_%1").arg(i))->isVisible()) {
        if (shown >= 0) qFatal("two slots underlined");
        shown = i;
      }
    }
    return shown;
  }

  // The marker text keeps a file that cannot be opened apart from one that is empty.
  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  // The dialogs deal in byte strings, so paths are encoded as Qt encodes file names before they
  // are queued or compared.
  static std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

  // Drags `carried` over the middle of `target` and drops it there; false when refused.
  static bool Drop(QWidget* target, const QMimeData& carried) {
    // Both events are sent directly and handled before sendEvent returns. As in a real drag, the
    // drop follows only when the target accepted the enter, so false can mean a refusal at either
    // stage. The carried data stays the caller's.
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &carried, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &carried, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }

  // Carries the paths as local file URLs, as a file manager does. Calls such as Drop(w,
  // *Files({file})) are sound because the temporary lives until the full expression ends.
  static std::unique_ptr<QMimeData> Files(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    auto carried = std::make_unique<QMimeData>();
    carried->setUrls(urls);
    return carried;
  }

 private slots:
  // Runs once, ahead of every test.
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    // User-scope settings objects created from here on use the temporary folder, which keeps the
    // counters of a real installation out of the tests.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    // Without the glyph sheet every window from Start() would count drawing errors, so the run
    // stops here with a clear cause.
    QVERIFY(QFile::exists(SuppliedFilesDir() + "/glyphs.png"));
  }

  // Runs before each test.
  void init() {
    // With this file gone TimesUsed starts again, so the first Start() of a test shows 1. Nothing
    // exists to remove the first time, hence the ignored result.
    QFile::remove(settingsDir_.path() + "/Tessary.conf");
    // Assigns into the same object instead of making a new one, so a reference to dialogs_ stays
    // valid.
    dialogs_ = testing::ScriptedDialogs();
  }

  // Checks the progress texts, then each box of each tab, then the counters. The list of messages
  // is compared whole, so order and percentages matter as much as the wording.
  void startUpDrawsEveryGlyphAndCountsRuns() {
    QStringList messages;
    auto first = Start(&messages);
    QCOMPARE(messages,
             QStringList({"1 Loading Tessary..", "5 Creating Tabs..", "10 Drawing Name Characters..",
                          "20 Drawing Characters 1-49", "35 Drawing Characters 50-99", "50 Drawing Characters 100-149",
                          "65 Drawing Characters 150-199", "80 Drawing Characters 200-249",
                          "90 Drawing Characters 250-255", "100 Finished!"}));
    QVERIFY(first->isVisible());
    QCOMPARE(first->composer().ErrorCount(), 0);
    int drawn = 0;
    for (const GlyphTab& tab : kGlyphTabs) {
      // Boxes are named after the first code of their tab, except that the tab starting at 0 is
      // called pic1s. Box k shows firstCode + k: pic50s_15 is glyph 65.
      const int name = tab.firstCode == 0 ? 1 : tab.firstCode;
      for (int k = 0; k < tab.boxCount; ++k) {
        auto* box = Child<GlyphBox>(*first, QString("pic%1s_%2").arg(name).arg(k));
        const bool hidden = IsHiddenCode(tab.firstCode + k);
        // Hidden codes keep their box, so the numbering has no gaps, but the box is disabled and
        // has no picture.
        QCOMPARE(box->isEnabled(), !hidden);
        QCOMPARE(box->HasPicture(), !hidden);
        drawn += box->HasPicture();
      }
    }
    // Guards the loop as well: a tab table that lost entries would still pass the checks on each
    // box but not this total.
    QCOMPARE(drawn, 252);
    QVERIFY(!Child<GlyphBox>(*first, "pic1s_34")->isVisible());  // the double quote
    // Box 6 of this tab would be code 256, past the last one-byte code 255.
    QVERIFY(!first->findChild<GlyphBox*>("pic250s_6"));
    QCOMPARE(Child<QLabel>(*first, "lblNumUses")->text(), QString("1"));
    QCOMPARE(Child<QLabel>(*first, "lblNumScriptsSaved")->text(), QString("0"));
    QCOMPARE(Setting("TimesUsed"), QString("1"));
    QCOMPARE(Setting("NumScriptsSaved"), QString("0"));

    // A second run counts at once, before the first was ever closed.
    auto second = Start();
    // The first window is still open here, so the count of 2 can only come from a value stored
    // during start-up.
    QCOMPARE(Child<QLabel>(*second, "lblNumUses")->text(), QString("2"));
    QCOMPARE(Setting("TimesUsed"), QString("2"));
  }

  void drawingFailuresAreCountedAndStopApply() {
    QTemporaryDir noSheet;
    // Start() always passes the supplied folder, so this window is built by hand around an empty
    // one. The folder is declared first and therefore outlives the window.
    TessaryWindow window(settings_, dialogs_, noSheet.path());
    SplashWindow splash(window, QPixmap());
    splash.Run();
    QCOMPARE(window.composer().ErrorCount(), 255);  // the hidden boxes are drawn, then blanked
    // Picking draws the glyph again, which fails and adds one error: 255 + 1 = 256. Apply adds
    // none, or the count would be 257.
    QTest::mouseClick(Child<GlyphBox>(window, "pic1s_16"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(window, "cmdApply"), Qt::LeftButton);
    QCOMPARE(window.composer().ErrorCount(), 256);  // the pick failed, so Apply had nothing to write
    QVERIFY(window.composer().Buffer().IsEmpty(0));
    QCOMPARE(window.composer().ErrorInformation(), std::string("There have been 256 errors for this run of Tessary."));
  }

  // Follows one window through a chain of steps, each starting from the slot the previous one
  // left. Slot numbers in the field count from 1 and Underlined() from 0, so "5" stands beside 4.
  void theNumberFieldDrivesApplyClearAdvanceAndUnderline() {
    auto window = Start();
    // Turns AutoAdvance on, which the steps after Apply and Clear rely on.
    Trigger(*window, "mnuAutoAdvance");
    QCOMPARE(Setting("AutoAdvance"), QString("True"));  // stored when it changes
    QTest::mouseClick(Child<GlyphBox>(*window, "Picture1_2"), Qt::LeftButton);
    QCOMPARE(Underlined(*window), 2);
    TypeNumber(*window, "5");
    QCOMPARE(Underlined(*window), 4);
    // Glyph 65 is on the second tab, whose codes begin at 50.
    Child<QTabBar>(*window, "TabStrip1")->setCurrentIndex(1);
    QTest::mouseClick(Child<GlyphBox>(*window, "pic50s_15"), Qt::LeftButton);  // glyph 65
    QCOMPARE(Child<QLabel>(*window, "lblCode")->text(), QString("Code 65"));
    // Writes to index 4 and then moves on, so the field shows 6 and the underline is at index 5.
    QTest::mouseClick(Child<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    QCOMPARE(Slots(*window), QString("....A"));
    QCOMPARE(Child<QLineEdit>(*window, "txtCurrent")->text(), QString("6"));
    QCOMPARE(Underlined(*window), 5);
    // Clear also advances: it empties index 4 and again leaves index 5 current, which is the 5
    // expected in the loop below.
    TypeNumber(*window, "5");
    QTest::mouseClick(Child<QPushButton>(*window, "cmdClear"), Qt::LeftButton);
    QCOMPARE(Slots(*window), QString(""));
    QCOMPARE(Underlined(*window), 5);

    // Letters and numbers out of range are refused with a message.
    for (const char* refused : {"x", "0", "16"}) {
      // Cleared first, so the message found afterwards must come from this entry.
      dialogs_.statuses.clear();
      TypeNumber(*window, refused);
      QVERIFY2(!dialogs_.statuses.empty(), refused);
      QCOMPARE(dialogs_.statuses.back(), std::string(kSlotNumberMessage));
      // "x" and "0" leave the current slot at 5. "16" passes through "1", which selects index 0,
      // and the refused second digit leaves it there.
      QCOMPARE(window->composer().Buffer().CurrentSlot(), refused == std::string("16") ? 0 : 5);
    }
    // A valid number takes the stale message away.
    TypeNumber(*window, "7");
    QCOMPARE(dialogs_.statuses.back(), std::string());
    TypeNumber(*window, "999");
    // The first 9 is valid and selects index 8. The digits after it change neither the text nor
    // the slot.
    QCOMPARE(Child<QLineEdit>(*window, "txtCurrent")->text(), QString("9"));
    QCOMPARE(Underlined(*window), 8);

    // A double-click on a slot selects it and applies the picked glyph.
    QTest::mouseDClick(Child<GlyphBox>(*window, "Picture1_14"), Qt::LeftButton);
    // Glyph 65 is still the picked one from far above. Index 14 is the last of the fifteen slots,
    // and the underline stays there although AutoAdvance is on.
    QCOMPARE(window->composer().Buffer().Code(14), 65);
    QCOMPARE(Underlined(*window), 14);
  }

  // The option is on in fresh settings, so the first trigger switches it off and the second on
  // again. Each state gets the same right click on the same slot.
  void rightClickDeletesOnlyWhenOn() {
    auto window = Start();
    PickAndApply(*window, "pic1s_16", 5);
    auto* slot = Child<GlyphBox>(*window, "Picture1_4");
    Trigger(*window, "mnuRightClickDelete");
    QCOMPARE(Setting("RightClickDelete"), QString("False"));
    QTest::mouseClick(slot, Qt::RightButton);
    QCOMPARE(window->composer().Buffer().Code(4), 16);
    QVERIFY(slot->HasPicture());
    Trigger(*window, "mnuRightClickDelete");
    QTest::mouseClick(slot, Qt::RightButton);
    QVERIFY(window->composer().Buffer().IsEmpty(4));
    QVERIFY(!slot->HasPicture());
    // Deleting leaves the emptied slot current instead of moving on.
    QCOMPARE(window->composer().Buffer().CurrentSlot(), 4);
  }

  // An empty slot and one holding glyph 32 both show no strokes, yet only the second is part of
  // the name as typed, so they must be painted differently.
  void emptySlotsLookUnlikeBlankGlyphs() {
    auto window = Start();
    QTest::mouseClick(Child<GlyphBox>(*window, "pic1s_5"), Qt::LeftButton);  // the keyboard stays with the name
    // focusWidget() is null while no window of the program is active, as can happen on a test
    // platform. The key then goes to the window itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Space);
    auto* blank = Child<GlyphBox>(*window, "Picture1_0");
    auto* empty = Child<GlyphBox>(*window, "Picture1_1");
    // The space typed glyph 32. It did not apply glyph 5, which had just been picked.
    QCOMPARE(blank->Glyph(), 32);
    QVERIFY(!empty->HasPicture());
    // grab() renders the boxes as painted, so this compares what the user sees and not the stored
    // codes.
    const QImage blankImage = blank->grab().toImage();
    const QImage emptyImage = empty->grab().toImage();
    QVERIFY(blankImage.pixelColor(10, 10) != emptyImage.pixelColor(10, 10));
  }

  // Goes from a failed save through first save, repeated save, cancelled Save As and New Script to
  // an empty name. The saved-scripts counter and the number of dialog requests are carried from
  // step to step.
  void saveScriptWritesTheSlotsAndTellsWhatHappened() {
    auto window = Start();
    Trigger(*window, "mnuAutoAdvance");
    // [12] then a bar: 16 18 19 17 in slots 1 to 4, the bar in 6 to 8.
    for (auto [box, slot] : {std::pair{"pic1s_16", 1},
                             {"pic1s_19", 2},
                             {"pic1s_20", 3},
                             {"pic1s_17", 4},
                             {"pic1s_29", 6},
                             {"pic1s_30", 7},
                             {"pic1s_31", 8}}) {
      PickAndApply(*window, box, slot);
    }
    // The bytes are 16 19 20 17 for slots 1 to 4, a blank for the empty slot 5, then 29 30 31.
    // Empty slots after the last glyph are not written, and the line ends in CR LF.
    const QByteArray expected("name \"\x10\x13\x14\x11 \x1d\x1e\x1f\"\r\n");
    // Four glyphs, the blank and three bar pieces make 8: the preview fills the gap just as the
    // script does.
    QCOMPARE(Child<NamePreview>(*window, "picName")->Name().size(), std::size_t{8});

    // A folder that is not there: the reason is told and nothing is counted.
    const QString missing = scriptDir_.filePath("missing/name.scr");
    // Queued before the click because the dialog is answered while the click is being handled.
    dialogs_.answers.push_back(Native(missing));
    QTest::mouseClick(Child<QPushButton>(*window, "cmdSaveScript"), Qt::LeftButton);
    QCOMPARE(dialogs_.messages, std::vector<std::string>{"The script could not be saved to " + Native(missing) +
                                                         ": No such file or directory."});
    // Neither the label nor the stored value may move unless a file was written.
    QCOMPARE(Child<QLabel>(*window, "lblNumScriptsSaved")->text(), QString("0"));
    QCOMPARE(Setting("NumScriptsSaved"), QString("0"));

    // A name without extension gets .scr; Save writes that file again without asking.
    const QString file = scriptDir_.filePath("name.scr");
    // One answer serves two saves. If the second save opened a dialog, it would find the queue
    // empty, count as cancelled and leave the counter at 1.
    dialogs_.answers.push_back(Native(scriptDir_.filePath("name")));
    for (int save = 1; save <= 2; ++save) {
      QTest::mouseClick(Child<QPushButton>(*window, "cmdSaveScript"), Qt::LeftButton);
      QCOMPARE(ReadFile(file), expected);
      QCOMPARE(dialogs_.statuses.back(), "The script was saved to " + Native(file) + ".");
      QCOMPARE(Child<QLabel>(*window, "lblNumScriptsSaved")->text(), QString::number(save));
    }
    // One request from the failed save and one from the first good save.
    QCOMPARE(dialogs_.requests.size(), std::size_t{2});
    QVERIFY(!QFile::exists(scriptDir_.filePath("name")));
    QCOMPARE(Setting("NumScriptsSaved"), QString("2"));
    // The blank in the file is made for writing only. Slot 5 stays empty in the buffer.
    QVERIFY(window->composer().Buffer().IsEmpty(4));

    // Save As asks; a cancelled dialog changes nothing.
    Trigger(*window, "mnuSaveAs");
    QCOMPARE(Child<QLabel>(*window, "lblNumScriptsSaved")->text(), QString("2"));
    // The third request shows that the dialog did open. Nothing was queued, so it came back
    // cancelled.
    QCOMPARE(dialogs_.requests.size(), std::size_t{3});
    // The dialog starts in the folder of the file saved last.
    QCOMPARE(dialogs_.requests.back().initialDirectory, Native(scriptDir_.path()));

    // New Script forgets the picked glyph too: Apply has nothing to write. An empty name is
    // saved only when the user agrees.
    QTest::mouseClick(Child<QPushButton>(*window, "cmdNewScript"), Qt::LeftButton);
    QVERIFY(dialogs_.questions.empty());  // the name was saved
    // The picked glyph's own box and its code label are emptied along with the slots, so the Apply
    // below has no glyph left to write.
    QVERIFY(!Child<GlyphBox>(*window, "picBuffer")->HasPicture());
    QCOMPARE(Child<QLabel>(*window, "lblCode")->text(), QString());
    QTest::mouseClick(Child<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    QCOMPARE(Slots(*window), QString());
    dialogs_.answers.push_back(Native(file));
    // File answers and question replies wait in separate queues, so the order in which the window
    // asks for them does not matter here.
    dialogs_.replies.push_back(Answer::Yes);
    QTest::mouseClick(Child<QPushButton>(*window, "cmdSaveScript"), Qt::LeftButton);
    QCOMPARE(dialogs_.questions, std::vector<std::string>{"The name is empty. Save it anyway?"});
    // The earlier content of this file is replaced in full. An empty name still gives a complete
    // command with nothing between the quotes.
    QCOMPARE(ReadFile(file), QByteArray("name \"\"\r\n"));
  }

  // Saves a name, tries to open a file that is no name script, then opens the saved one and writes
  // it again.
  void openScriptReadsWhatWasSaved() {
    auto window = Start();
    QTest::keyClicks(window.get(), "Zen 7");
    const QString first = scriptDir_.filePath("first.scr");
    dialogs_.answers.push_back(Native(first));
    QTest::mouseClick(Child<QPushButton>(*window, "cmdSaveScript"), Qt::LeftButton);
    // The name was just saved, so no question is due. One would be answered with Cancel or No
    // here, as no reply is queued.
    QTest::mouseClick(Child<QPushButton>(*window, "cmdNewScript"), Qt::LeftButton);

    // Not a name script: refused, the slots stay as they are.
    const QString config = scriptDir_.filePath("autoexec.cfg");
    QFile out(config);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // After the closing quote of "a" more text follows, which makes the line more than a name
    // command.
    out.write("name \"a\";quit\"\r\n");
    // Closing flushes the text to disk before the window reads the file.
    out.close();
    dialogs_.answers.push_back(Native(config));
    Trigger(*window, "mnuOpenScript");
    QCOMPARE(dialogs_.messages.back(), Native(config) + " is not a name script: there is more after the name.");
    QCOMPARE(Slots(*window), QString());

    dialogs_.answers.push_back(Native(first));
    Trigger(*window, "mnuOpenScript");
    QCOMPARE(Slots(*window), QString("Zen 7"));
    // Opening puts the current slot at the start of the name, not after its last glyph.
    QCOMPARE(Underlined(*window), 0);
    QCOMPARE(dialogs_.statuses.back(), "The script was opened from " + Native(first) + ".");
    const QString second = scriptDir_.filePath("second.scr");
    dialogs_.answers.push_back(Native(second));
    // Saving the opened name under another path must give the same bytes, so nothing is lost or
    // added on the way through the slots.
    Trigger(*window, "mnuSaveAs");
    QCOMPARE(ReadFile(second), ReadFile(first));
    QCOMPARE(ReadFile(second), QByteArray("name \"Zen 7\"\r\n"));
  }

  // Edits build up a history of insert, type and delete, which Undo then walks back one step at a
  // time.
  void typingBackspaceUndoAndCopy() {
    auto window = Start();
    QTest::keyClicks(window.get(), "a\"b;");  // the double quote is no glyph of a name
    QCOMPARE(Slots(*window), QString("ab;"));
    // Three glyphs were taken from four keys, and typing moved on after each although AutoAdvance
    // is off.
    QCOMPARE(Underlined(*window), 3);
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    QCOMPARE(Slots(*window), QString("ab"));
    QCOMPARE(Underlined(*window), 2);
    QTest::keyClicks(Child<QLineEdit>(*window, "txtCurrent"), "q");  // the number field takes no glyphs
    QCOMPARE(Slots(*window), QString("ab"));

    QTest::mouseClick(Child<GlyphBox>(*window, "Picture1_0"), Qt::LeftButton);
    // Pushes "ab" one place to the right and leaves an empty slot at index 0, shown as a dot.
    Trigger(*window, "mnuInsertSlot");
    QCOMPARE(Slots(*window), QString(".ab"));
    QTest::keyClick(window.get(), Qt::Key_X);
    QCOMPARE(Slots(*window), QString("xab"));
    QTest::mouseClick(Child<GlyphBox>(*window, "Picture1_1"), Qt::LeftButton);
    // Removes the "a" at index 1 and closes the gap, unlike Clear, which leaves an empty slot
    // behind.
    Trigger(*window, "mnuDeleteSlot");
    QCOMPARE(Slots(*window), QString("xb"));

    Trigger(*window, "mnuUndo");
    QCOMPARE(Slots(*window), QString("xab"));
    // Undo restores the current slot along with the glyphs: index 1 is where the deletion was
    // made.
    QCOMPARE(Underlined(*window), 1);
    // These two take back the typed x and then the inserted slot, which leads from "xab" over
    // ".ab" to "ab".
    Trigger(*window, "mnuUndo");
    Trigger(*window, "mnuUndo");
    QCOMPARE(Slots(*window), QString("ab"));
    Trigger(*window, "mnuRedo");
    QCOMPARE(Slots(*window), QString(".ab"));
    // Only the insert was redone. The typed x and the deletion are still waiting.
    QVERIFY(window->findChild<QAction*>("mnuRedo")->isEnabled());

    Trigger(*window, "mnuCopy");
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    // The empty first slot is copied as a blank. The plain text has no line end, while the
    // program's own type carries the full script line with CR LF.
    QCOMPARE(copied->text(), QString("name \" ab\""));
    QCOMPARE(copied->data("application/x-tessary-name-script"), QByteArray("name \" ab\"\r\n"));
  }

  // A fresh settings store, AutoAdvance off: the name is typed as in a text field.
  void aNameIsTypedAsPlayersType() {
    auto window = Start();
    QTest::keyClicks(window.get(), "Zen");
    QCOMPARE(Slots(*window), QString("Zen"));
    QCOMPARE(Underlined(*window), 3);
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    QCOMPARE(Slots(*window), QString("Ze"));
    // Home goes to index 0 and Right to index 1, so Backspace removes the Z before it and "Ze"
    // becomes "e".
    QTest::keyClick(window.get(), Qt::Key_Home);
    QTest::keyClick(window.get(), Qt::Key_Right);
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    QCOMPARE(Slots(*window), QString("e"));
    QTest::keyClick(window.get(), Qt::Key_End);
    // Fifteen letters follow the one glyph already there, one more than fits. The last, p, is
    // refused with the message.
    QTest::keyClicks(window.get(), "bcdefghijklmnop");
    QCOMPARE(Slots(*window), QString("ebcdefghijklmno"));
    QCOMPARE(dialogs_.statuses.back(), std::string(NameBuffer::kFullMessage));
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    QCOMPARE(Slots(*window), QString("ebcdefghijklmn"));  // the 15th, no blank left in the middle
    // Left moves from index 14 to 13, onto the n, and Delete removes the glyph at the current slot
    // instead of the one before it.
    QTest::keyClick(window.get(), Qt::Key_Left);
    QTest::keyClick(window.get(), Qt::Key_Delete);
    QCOMPARE(Slots(*window), QString("ebcdefghijklm"));
  }

  // The clipboard's text is what the player pastes into the game's console.
  void copyGivesTheGameSBytesAndPasteTakesThemBack() {
    auto window = Start();
    // Loaded straight into the buffer because codes 200 and 201 have no key to type them with
    // here.
    window->composer().Buffer().Load({200, 201, 16, 17});
    Trigger(*window, "mnuCopy");
    // 200 is c8 and 201 is c9 in hexadecimal; 16 and 17 are 10 and 11.
    const QByteArray command("name \"\xc8\xc9\x10\x11\"");
    // Latin-1 maps each byte to the character of the same number, so the text can be turned back
    // into exactly these bytes.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(command));
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("text/plain;charset=ISO-8859-1"), command);
    QCOMPARE(dialogs_.statuses.back(), std::string("The name was copied to the clipboard."));

    // End moves to index 4, after the last glyph, so the paste appends: four codes become eight.
    QTest::keyClick(window.get(), Qt::Key_End);
    Trigger(*window, "mnuPaste");  // our own type: the glyphs again
    QCOMPARE(window->composer().Buffer().ScriptCodes(), (std::vector<int>{200, 201, 16, 17, 200, 201, 16, 17}));
    // The whole paste is one step of the history, not one for each glyph.
    Trigger(*window, "mnuUndo");
    QCOMPARE(window->composer().Buffer().ScriptCodes(), (std::vector<int>{200, 201, 16, 17}));

    struct Case {
      QString text;
      QString name;
      std::string message;
    };
    // A full command, the same with codes above 127, a character beyond code 255, and a text of 16
    // glyphs for 15 slots. The last two must leave the slots empty: nothing is pasted in part.
    for (const Case& c : {Case{"name \"Zen\"\r\n", "Zen", ""},
                          Case{QString::fromLatin1(command), QString::fromLatin1("\xc8\xc9\x10\x11"), ""},
                          Case{"Zen\u20ac", "",
                               "The clipboard holds no name: the text holds a character that is no "
                               "glyph of the game."},
                          Case{"sixteen glyphs!!", "", ""}}) {
      // Lets New Script discard a changed name. When the case before was refused the name is
      // unchanged, so the reply may go unused and is cleared below.
      dialogs_.replies.push_back(Answer::No);
      QTest::mouseClick(Child<QPushButton>(*window, "cmdNewScript"), Qt::LeftButton);
      QCOMPARE(dialogs_.statuses.back(), std::string());  // nothing told of the name thrown away
      dialogs_.replies.clear();
      dialogs_.messages.clear();
      dialogs_.statuses.clear();
      // Replaces all earlier clipboard content, the program's own type included, so the paste has
      // only plain text to go by.
      QGuiApplication::clipboard()->setText(c.text);
      Trigger(*window, "mnuPaste");
      QCOMPARE(Slots(*window), c.name);
      QCOMPARE(dialogs_.messages.empty() ? std::string() : dialogs_.messages.back(), c.message);
      // Holds for the 16-glyph text alone. A full name is told in the status line, a text that is
      // no name in a message.
      if (c.text.size() > kSlotCount) QCOMPARE(dialogs_.statuses.back(), std::string(NameBuffer::kFullMessage));
    }
  }

  void dropsOpenScriptsPutGlyphsAndMoveSlots() {
    auto window = Start();
    const QString file = scriptDir_.filePath("dropped.scr");
    QFile script(file);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("name \"Zen\"\r\n");
    script.close();
    const auto slot = [&window](int i) { return Child<GlyphBox>(*window, QString("Picture1_%1").arg(i)); };
    // A reference, so each check below sees the buffer as it is at that moment.
    const NameBuffer& buffer = window->composer().Buffer();

    // A script file dropped on the window or on a slot opens as Open Script does.
    QVERIFY(Drop(window.get(), *Files({file})));
    QCOMPARE(Slots(*window), QString("Zen"));
    QVERIFY(window->windowTitle().contains("dropped.scr"));
    // Opening by drop counts as a clean start, so the name just loaded is not marked as changed.
    QVERIFY(!window->isWindowModified());

    // A glyph dragged from a tab goes into the slot it is dropped on.
    std::unique_ptr<QMimeData> glyph(window->DragData(Child<GlyphBox>(*window, "pic1s_16")));
    QVERIFY(Drop(slot(4), *glyph));
    // The glyph went to index 4 while index 3 was empty, so the script codes hold a blank, 32,
    // between the n and 16.
    QCOMPARE(buffer.ScriptCodes(), (std::vector<int>{'Z', 'e', 'n', 32, 16}));
    QCOMPARE(Underlined(*window), 4);

    // A slot dragged onto another moves there, in one undoable step.
    std::unique_ptr<QMimeData> moved(window->DragData(slot(0)));
    // Z leaves index 0, e and n move up, and Z goes in at index 2. The glyphs behind it keep their
    // places.
    QVERIFY(Drop(slot(2), *moved));
    QCOMPARE(buffer.ScriptCodes(), (std::vector<int>{'e', 'n', 'Z', 32, 16}));
    QCOMPARE(Underlined(*window), 2);
    // One Undo brings back the old order. Taking out and putting in as two steps would need two.
    Trigger(*window, "mnuUndo");
    QCOMPARE(buffer.ScriptCodes(), (std::vector<int>{'Z', 'e', 'n', 32, 16}));

    // A changed name is thrown away only after the question; Cancel keeps it.
    dialogs_.replies.push_back(Answer::Cancel);
    // The drop itself is accepted, as the file is a fitting one. Whether it is opened is decided
    // by the question that follows.
    QVERIFY(Drop(slot(0), *Files({file})));
    // Being the only question so far, it also shows that the first drop, onto an unchanged name,
    // asked nothing.
    QCOMPARE(dialogs_.questions, std::vector<std::string>{"Save the name first?"});
    QCOMPARE(buffer.ScriptCodes(), (std::vector<int>{'Z', 'e', 'n', 32, 16}));

    // Refused: a glyph or a slot beside the slots, two files, a text, a slot of another window.
    QMimeData text;
    // Refused as a drop although Paste takes a text of this form.
    text.setText("name \"x\"");
    QMimeData foreignSlot;
    foreignSlot.setData("application/x-tessary-slot", "65");
    QMimeData hidden;
    // 34 is the double quote, a hidden code, so a drag that carries it is refused even over a
    // slot.
    hidden.setData("application/x-tessary-glyph", "34");
    QVERIFY(!Drop(window.get(), *glyph));
    QVERIFY(!Drop(slot(1), *Files({file, file})));
    QVERIFY(!Drop(slot(1), text));
    QVERIFY(!Drop(slot(1), foreignSlot));
    QVERIFY(!Drop(slot(1), hidden));
    // None of the refused drops may leave a trace in the slots.
    QCOMPARE(buffer.ScriptCodes(), (std::vector<int>{'Z', 'e', 'n', 32, 16}));
  }

  // At the game's pixel size and at 2 x on both backgrounds; the PNG at the chosen scale.
  void theNameIsShownAndExportedAsTheGameDrawsIt() {
    const GlyphSheet sheet(SuppliedFilesDir() + "/glyphs.png");
    const std::vector<int> name{'Z', 200, ' ', 17};
    PreviewDialog preview(sheet, name, dialogs_, Native(scriptDir_.path()));
    for (const char* background : {"Console", "Scoreboard"}) {
      for (int scale : {1, 2}) {
        const QPixmap shown = Child<QLabel>(preview, QString("picName%1%2").arg(background).arg(scale))->pixmap();
        // Size times pixel ratio gives device pixels. Four glyphs of 8 plus a margin of 2 on each
        // side are 36 wide and 12 high, and 72 by 24 at scale 2.
        QCOMPARE(shown.deviceIndependentSize() * shown.devicePixelRatio(),
                 QSizeF((4 * 8 + 4) * scale, (8 + 4) * scale));
      }
    }

    struct Case {
      int scale;
      int background;
      QColor color;
    };
    for (const Case& c :
         {Case{1, 0, kConsoleBackground}, Case{3, 1, kScoreboardBackground}, Case{4, 0, kConsoleBackground}}) {
      // The scale is part of the file name, so each case reads its own picture and cannot pass on
      // the one before.
      const QString file = scriptDir_.filePath(QString("name%1.png").arg(c.scale));
      dialogs_.answers.push_back(Native(file));
      Child<QSpinBox>(preview, "spnScale")->setValue(c.scale);
      Child<QComboBox>(preview, "cboBackground")->setCurrentIndex(c.background);
      QTest::mouseClick(Child<QPushButton>(preview, "cmdExportPng"), Qt::LeftButton);
      QCOMPARE(dialogs_.requests.back().defaultSuffix, std::string("png"));
      QCOMPARE(dialogs_.requests.back().title, std::string("Export as PNG"));
      QCOMPARE(dialogs_.statuses.back(), "The name was exported to " + Native(file) + ".");
      const QImage png(file);
      QCOMPARE(png.size(), QSize((4 * 8 + 4) * c.scale, (8 + 4) * c.scale));
      QCOMPARE(png, sheet.Name(name, c.scale, c.color));
      // The corner lies in the margin, where no glyph reaches.
      QCOMPARE(png.pixelColor(0, 0), c.color);
      // The strokes only: the glyph's black cell is the background, the blank is all background.
      const QRect blank(2 * c.scale + 16 * c.scale, 2 * c.scale, 8 * c.scale, 8 * c.scale);
      // The blank is the third glyph, so its cell starts at (2 + 16) times the scale: at scale 3
      // that is x 54, y 6 and 24 pixels square.
      QCOMPARE(png.copy(blank), [&] {
        QImage all(blank.size(), png.format());
        // Built in the format of the exported picture, because comparing two QImages takes the
        // format into account.
        all.fill(c.color);
        return all;
      }());
      // The cell of the Z must differ from the blank one, or a picture without any strokes would
      // pass.
      QVERIFY(png.copy(QRect(2 * c.scale, 2 * c.scale, 8 * c.scale, 8 * c.scale)) != png.copy(blank));
    }

    // A failed write and an empty name are told.
    dialogs_.answers.push_back(Native(scriptDir_.filePath("missing/name.png")));
    // Called directly, because the result tells a failed export apart from a successful one.
    QVERIFY(!preview.ExportPng());
    QVERIFY(QString::fromStdString(dialogs_.messages.back()).startsWith("The picture could not be saved to "));
    PreviewDialog empty(sheet, {}, dialogs_, Native(scriptDir_.path()));
    QVERIFY(!empty.ExportPng());
    QCOMPARE(dialogs_.messages.back(), std::string("The name is empty: there is nothing to export."));
  }

  // Each way of leaving a changed name must ask first, and an unchanged one must not.
  void workIsNotLostWithoutAQuestion() {
    auto window = Start();
    window->show();
    QVERIFY(window->windowTitle().startsWith("Tessary v"));
    QVERIFY(window->windowTitle().contains("Untitled"));
    QVERIFY(!window->isWindowModified());
    QTest::keyClicks(window.get(), "Zen");
    QVERIFY(window->isWindowModified());

    // Closing asks; Cancel keeps the window and the name.
    for (const char* close : {"cmdExit", ""}) {
      dialogs_.replies.push_back(Answer::Cancel);
      // The empty string stands for closing the window by its frame; the other entry clicks the
      // Exit button. Both have to ask.
      if (*close) {
        QTest::mouseClick(Child<QPushButton>(*window, close), Qt::LeftButton);
      } else {
        window->close();
      }
      QVERIFY(window->isVisible());
    }
    QCOMPARE(dialogs_.questions, std::vector<std::string>(2, "Save the name first?"));

    // Yes saves first, asking for a file: the title shows it.
    const QString file = scriptDir_.filePath("zen.scr");
    // The reply sends the window on to the file dialog, which needs its answer queued at the same
    // time.
    dialogs_.replies.push_back(Answer::Yes);
    dialogs_.answers.push_back(Native(file));
    QTest::mouseClick(Child<QPushButton>(*window, "cmdNewScript"), Qt::LeftButton);
    QCOMPARE(ReadFile(file), QByteArray("name \"Zen\"\r\n"));
    QCOMPARE(Slots(*window), QString());
    QVERIFY(!window->isWindowModified());

    dialogs_.answers.push_back(Native(file));
    // The slots are unchanged after New Script, so this opens without a question.
    Trigger(*window, "mnuOpenScript");
    QVERIFY(window->windowTitle().contains("zen.scr"));
    QVERIFY(!window->isWindowModified());
    auto* recent = Child<QMenu>(*window, "mnuRecent");
    // The file was saved and then opened, yet it is listed once.
    QCOMPARE(recent->actions().size(), qsizetype{1});
    QCOMPARE(recent->actions().front()->text(), file);
    // After opening, the current slot is index 0, so x replaces the Z and "Zen" becomes "xen".
    QTest::keyClick(window.get(), Qt::Key_X);
    QVERIFY(window->isWindowModified());
    QTest::mouseClick(Child<QPushButton>(*window, "cmdSaveScript"), Qt::LeftButton);  // no dialog
    QCOMPARE(ReadFile(file), QByteArray("name \"xen\"\r\n"));
    // One request for the save after Yes and one for Open. The last save went to the opened file
    // without asking.
    QCOMPARE(dialogs_.requests.size(), std::size_t{2});

    // Unchanged: no question; the window closes.
    dialogs_.questions.clear();
    QTest::mouseClick(Child<QPushButton>(*window, "cmdExit"), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QVERIFY(dialogs_.questions.empty());
  }

  // Glyphs are picked and the name made without a mouse; screen readers say what each shows.
  void theKeyboardReachesEveryGlyphAndScreenReadersNameThem() {
    auto window = Start();
    window->show();
    // Until the window is active focusWidget() may be null, and the key clicks below send to it.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(QApplication::focusWidget(), window->centralWidget());
    QStringList order;
    // Nine stops, and the tenth Tab is back at the first. The slots and the glyph grid are one
    // stop each; arrow keys move inside them.
    for (int i = 0; i < 10; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, QStringList({"Picture1_0", "txtCurrent", "cmdApply", "cmdClear", "TabStrip1", "pic1s_1",
                                 "cmdNewScript", "cmdSaveScript", "cmdExit", "Picture1_0"}));

    // Arrow keys in the grid step over the hidden glyphs; Enter and Space pick.
    struct Step {
      Qt::Key key;
      const char* focus;
    };
    // Rows are ten wide. Down from 3 would reach 13, which is hidden, so it goes on to 23, and Up
    // returns the same way. Up in the top row stays. Right from 12 skips 13 and lands on 14.
    Child<GlyphBox>(*window, "pic1s_1")->setFocus();
    for (const Step& step :
         {Step{Qt::Key_Right, "pic1s_2"}, Step{Qt::Key_Right, "pic1s_3"}, Step{Qt::Key_Down, "pic1s_23"},
          Step{Qt::Key_Up, "pic1s_3"}, Step{Qt::Key_Up, "pic1s_3"}, Step{Qt::Key_Left, "pic1s_2"},
          Step{Qt::Key_Down, "pic1s_12"}, Step{Qt::Key_Right, "pic1s_14"}}) {
      QTest::keyClick(QApplication::focusWidget(), step.key);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString(step.focus));
    }
    QCOMPARE(Child<QWidget>(*window, "pic1s_10")->isEnabled(), false);
    // Goes 14, 12, 11 and then stays: Left does not wrap into the row above.
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("pic1s_11"));  // 10 is hidden, 9 in the row above
    // Goes 12, 14, 15, 16, with 13 skipped again.
    for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("pic1s_16"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(Child<QLabel>(*window, "lblCode")->text(), QString("Code 16"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(Child<QLabel>(*window, "lblCode")->text(), QString("Code 17"));
    QCOMPARE(Slots(*window), QString());  // Space picked, it typed no blank
    Child<QPushButton>(*window, "cmdApply")->setFocus();
    // On a button Space presses it, so the picked glyph 17 goes into slot 1 instead of a blank.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(window->composer().Buffer().Code(0), 17);
    Child<GlyphBox>(*window, "pic1s_17")->setFocus();

    // Ctrl+Tab switches tabs and the keyboard follows into the new grid; Space on the tab bar
    // only belongs to the tabs.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Child<QTabBar>(*window, "TabStrip1")->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("pic50s_0"));
    Child<QTabBar>(*window, "TabStrip1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Still the one glyph 17: Space on the tab bar has added no blank.
    QCOMPARE(Slots(*window), QString(QChar(17)));

    // Slots: the focused one is the current one; typing goes on from it.
    Child<GlyphBox>(*window, "Picture1_0")->setFocus();
    // Typing starts at the focused slot, so Z replaces glyph 17, and the focus moves along to
    // index 3.
    QTest::keyClicks(QApplication::focusWidget(), "Zen");
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Picture1_3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(Underlined(*window), 2);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Picture1_2"));

    const auto accessible = [&](const char* name, QAccessible::Text text) {
      return QAccessible::queryAccessibleInterface(Child<QWidget>(*window, name))->text(text);
    };
    // Loads the buffer directly. Undo and Redo then lead back to these codes through the window's
    // own actions, so the boxes and their spoken names are up to date.
    window->composer().Buffer().Load({16, 150, 225});
    Trigger(*window, "mnuUndo");
    Trigger(*window, "mnuRedo");
    QCOMPARE(accessible("pic1s_16", QAccessible::Name), QString("gold ["));
    QCOMPARE(accessible("pic1s_16", QAccessible::Description), QString("code 16, left bracket gold"));
    QCOMPARE(QAccessible::queryAccessibleInterface(Child<QWidget>(*window, "pic1s_16"))->role(), QAccessible::Button);
    QCOMPARE(accessible("pic150s_0", QAccessible::Name), QString("red 4"));
    QCOMPARE(accessible("Picture1_0", QAccessible::Name), QString("slot 1: gold ["));
    QCOMPARE(accessible("Picture1_2", QAccessible::Name), QString("slot 3: brown a"));
    // Three codes were loaded, so slot 4 is the first empty one and says so.
    QCOMPARE(accessible("Picture1_3", QAccessible::Name), QString("slot 4: empty"));
    QCOMPARE(accessible("txtCurrent", QAccessible::Name), QString("Number of the character to modify"));
    QCOMPARE(accessible("picName", QAccessible::Name), QString("Name in the game"));
    QCOMPARE(accessible("picName", QAccessible::Description), QString("gold [, red 4, brown a"));
  }

  // A highlighted folder counts as chosen without being opened, OK stores it and Cancel stores
  // nothing.
  void theChooserTakesTheHighlightedFolder() {
    auto window = Start();
    QVERIFY(QDir(scriptDir_.path()).mkpath("Zentor/VOR1"));
    const QString zentor = scriptDir_.filePath("Zentor");
    {
      // The block destroys this chooser before the next is made, so the second can know the folder
      // only from what was stored.
      ZentorDirDialog chooser(window->composer(), window.get());
      // A folder that does not exist is refused, and the caller learns it from the result.
      QVERIFY(!chooser.SetDirectory(scriptDir_.filePath("missing")));
      QVERIFY(chooser.SetDirectory(zentor));
      auto* list = Child<QListWidget>(chooser, "Dir1");
      const auto found = list->findItems("VOR1", Qt::MatchContains);
      QCOMPARE(found.size(), qsizetype{1});
      list->setCurrentItem(found.front());  // highlighted, not opened
      QCOMPARE(Child<QLabel>(chooser, "lblPath")->text(), zentor + "/VOR1");
      // Enter opens the highlighted folder and leaves the dialog open.
      chooser.show();
      list->setFocus();
      QTest::keyClick(list, Qt::Key_Return);
      QVERIFY(chooser.isVisible());
      QCOMPARE(chooser.Directory(), zentor + "/VOR1");
      QTest::mouseClick(Child<QPushButton>(chooser, "cmdOK"), Qt::LeftButton);
      QCOMPARE(chooser.result(), int(QDialog::Accepted));
      for (const QLabel* label : chooser.findChildren<QLabel*>()) QVERIFY(!label->text().contains('\\'));
    }
    QCOMPARE(Setting("ScriptPath"), zentor + "/VOR1");
    {
      ZentorDirDialog chooser(window->composer(), window.get());
      QCOMPARE(Child<QLabel>(chooser, "lblPath")->text(), zentor + "/VOR1");  // from the start
      // Moves away from the stored folder first, so that Cancel has a change to throw away.
      chooser.SetDirectory(scriptDir_.path());
      QTest::mouseClick(Child<QPushButton>(chooser, "cmdCancel"), Qt::LeftButton);
      QCOMPARE(chooser.result(), int(QDialog::Rejected));
    }
    QCOMPARE(Setting("ScriptPath"), zentor + "/VOR1");
    // No answer is queued, so the dialog is cancelled and nothing is written. Its request still
    // shows the folder it would have started in.
    QTest::mouseClick(Child<QPushButton>(*window, "cmdSaveScript"), Qt::LeftButton);
    QCOMPARE(dialogs_.requests.back().initialDirectory, Native(zentor + "/VOR1"));
  }

  // Also run on a 1280 x 900 screen at a display scale of 3, where the designed size does not fit.
  void theWindowStaysOnTheScreenAndScalesInWholePixels() {
    auto window = Start();
    const QRect area = window->screen()->availableGeometry();
    // On failure the text gives the window's place and size and the room there was, since the
    // sizes depend on the machine.
    QVERIFY2(area.contains(window->frameGeometry()), qPrintable(QString("%1,%2 %3x%4 in %5x%6")
                                                                    .arg(window->frameGeometry().x())
                                                                    .arg(window->frameGeometry().y())
                                                                    .arg(window->frameGeometry().width())
                                                                    .arg(window->frameGeometry().height())
                                                                    .arg(area.width())
                                                                    .arg(area.height())));
    const double fitted = window->Scale();
    // A window that does not fit is shrunk, but none starts larger than designed.
    QVERIFY(fitted <= 1.0);
    const QSize started = Child<GlyphBox>(*window, "pic1s_1")->size();

    window->resize(window->size() * 2);
    // Waits for the new size to take effect. The limit of 1.8 rather than 2 leaves room for
    // rounding.
    QTRY_VERIFY(window->Scale() > fitted * 1.8);
    GlyphBox* box = Child<GlyphBox>(*window, "pic1s_1");
    QVERIFY(box->width() >= started.width() * 3 / 2);
    // The glyph stands inside a rim of one pixel.
    const QSize inner = box->size() - QSize(2, 2);
    // Scaling is by whole device pixels for an 8-pixel glyph: with an inner height of 50 and a
    // pixel ratio of 1 the scale is 6, and 2 pixels are left over.
    const int scale = WholePixelScale(inner, 1, window->devicePixelRatioF());
    QCOMPARE(scale, static_cast<int>(inner.height() * window->devicePixelRatioF()) / 8);

    const QImage image = box->grab().toImage();
    // The rim is one logical pixel, so its width in the grabbed image follows the pixel ratio.
    const int rim = static_cast<int>(window->devicePixelRatioF());
    QVERIFY(image.pixel(0, 0) != image.pixel(rim, rim));  // the rim is not the cell's black
    // Every sheet pixel of the glyph is a square of `scale` device pixels, so colours change
    // only on multiples of it.
    for (int y = rim; y + 1 < rim + scale * 8; ++y) {
      // With a rim of 1 and a scale of 6, colours may change between x 6 and 7, as 7 - 1 is a
      // multiple of 6, but not between 7 and 8. A blurred or fractional scaling would change in
      // between.
      for (int x = rim; x + 1 < rim + scale * 8; ++x) {
        if (image.pixel(x, y) != image.pixel(x + 1, y))
          QVERIFY2((x + 1 - rim) % scale == 0, qPrintable(QString::number(x)));
      }
    }
  }

  // Run at screen sizes and display scales by CMake; at any size no text is cut or covered.
  void theLayoutKeepsTextsWholeAtEveryScale() {
    auto window = Start();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));

    auto* tabs = Child<QTabBar>(*window, "TabStrip1");
    // The fifth tab starts at code 200, so box 48 picks 248, a code of three digits that needs the
    // full width of the label.
    tabs->setCurrentIndex(4);
    QTest::mouseClick(Child<GlyphBox>(*window, "pic200s_48"), Qt::LeftButton);
    auto* code = Child<QLabel>(*window, "lblCode");
    QCOMPARE(code->text(), QString("Code 248"));
    QVERIFY(code->fontMetrics().horizontalAdvance(code->text()) <= code->contentsRect().width());
    // right() is the last column inside the label, so being less than the button's x means that
    // the two do not overlap.
    QVERIFY(code->geometry().right() < Child<QPushButton>(*window, "cmdApply")->x());

    QVERIFY2(tabs->sizeHint().height() <= tabs->height(),
             qPrintable(QString("%1 > %2").arg(tabs->sizeHint().height()).arg(tabs->height())));
    for (int tab = 0; tab < 6; ++tab) {
      tabs->setCurrentIndex(tab);
      QGroupBox* frame = Child<QGroupBox>(*window, qPrintable(QString("fraTab%1").arg(tab + 1)));
      // Starts at the frame's full height and shrinks to the y of the topmost box.
      int top = frame->height();
      for (GlyphBox* box : frame->findChildren<GlyphBox*>()) {
        top = std::min(top, box->y());
        // Strokes at a cell's edge keep a dark rim between them and the light frame.
        const QImage cell = box->grab().toImage();
        // Looks at the outermost rows here and the outermost columns below. Grey values run from 0
        // to 255, so anything under 100 counts as dark.
        for (int i = 0; i < cell.width(); ++i) {
          for (const QPoint p : {QPoint(i, 0), QPoint(i, cell.height() - 1)})
            QVERIFY2(qGray(cell.pixel(p)) < 100, qPrintable(box->objectName()));
        }
        for (int i = 0; i < cell.height(); ++i) {
          for (const QPoint p : {QPoint(0, i), QPoint(cell.width() - 1, i)})
            QVERIFY2(qGray(cell.pixel(p)) < 100, qPrintable(box->objectName()));
        }
      }
      // The frame's drawn top edge: where its right border leaves the background above it.
      const QImage image = frame->grab().toImage();
      const int x = image.width() - 3;
      // Walks down a column near the right side until the colour differs from the top pixel, which
      // finds the border line itself and not the title's text.
      int edge = 0;
      while (edge < image.height() && image.pixel(x, edge) == image.pixel(x, 0)) ++edge;
      // The edge was counted in device pixels and the box in logical ones, hence the division by
      // the pixel ratio.
      QVERIFY2(edge / frame->devicePixelRatioF() <= top,
               qPrintable(QString("tab %1: %2 > %3").arg(tab).arg(edge).arg(top)));
    }
  }

  // The scale is the largest whole number at which the glyphs fit in both directions. A box of 24
  // at ratio 1.25 has 30 device pixels, and 30 / 8 gives 3. Fifteen glyphs in 244 by 20 give 244 /
  // 120 = 2 and 20 / 8 = 2, so 2. A box of 3 would give 0, but the result is at least 1.
  void wholePixelScales() {
    QCOMPARE(WholePixelScale(QSize(25, 24), 1, 1.0), 3);
    QCOMPARE(WholePixelScale(QSize(50, 48), 1, 1.0), 6);
    QCOMPARE(WholePixelScale(QSize(20, 19), 1, 1.0), 2);
    QCOMPARE(WholePixelScale(QSize(24, 24), 1, 1.25), 3);
    QCOMPARE(WholePixelScale(QSize(16, 16), 1, 3.0), 6);
    QCOMPARE(WholePixelScale(QSize(244, 20), 15, 1.0), 2);
    QCOMPARE(WholePixelScale(QSize(3, 3), 1, 1.0), 1);
  }
};

// Creates the application object and runs the private slots in the order of declaration. The class
// has Q_OBJECT inside a source file, so its generated code has to be included after it.
QTEST_MAIN(TessaryWindowTest)
#include "tessary_window_test.moc"
