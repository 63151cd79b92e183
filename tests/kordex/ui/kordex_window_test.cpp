// The main window driven as a user drives it, with every dialog answered in advance.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "kordex/platform/process.h"
#include "kordex/store/statistics_model.h"
#include "kordex/ui/info_window.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/ui/log_progress_window.h"
#include "kordex/ui/options_dialog.h"
#include "kordex/views/main_menu.h"
#include "tests/kordex/support/log_builder.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/ui/test_program.h"

using kordex::testing::LogBuilder;
using kordex::testing::ScriptedDialogs;

namespace {

// One running program on programDir.
struct Program : kordex::testing::TestProgram {
  // TestProgram has already built the window and its menus when this body runs. Start expects the
  // directory to end in "/", which QTemporaryDir does not supply, so it is added here.
  explicit Program(const QString& programDir) { Start(programDir.toStdString() + "/"); }
  QString Cell(int row, int col) const { return window->Players()->CellText(row, col); }
};

}  // namespace

// Each test builds its own Program on a fresh directory and drives it through menu entries,
// selectors and mouse clicks. Trigger runs an action before it returns, so the answers to its
// dialogs must be queued beforehand, in the order they will be asked for.
class KordexWindowTest : public QObject {
  Q_OBJECT

 private:
  QString Dir() const { return dir_->path(); }
  // Writes the one log the tests share: three map records, dm1, e1m1 and dm1 again, between three
  // players. Frag names the victim first: the three Frag("Kira", "Vortex") lines become three
  // kills for Vortex. The expected counts below depend on these lines, so a change here changes
  // them too.
  std::string LogPath() const {
    LogBuilder log;
    log.Line("server start").Level("dm1");
    for (int i = 0; i < 3; ++i) log.Frag("Kira", "Vortex");
    log.Frag("Vortex", "Kira").Suicide("Vortex");
    log.Level("e1m1").Frag("Zed", "Kira").FragPlain("Kira", "Zed").Frag("Zed", "Kira");
    log.Level("dm1").Frag("Kira", "Zed").Frag("Zed", "Vortex");
    return log.WriteTo(Dir().toStdString(), "monday.log");
  }
  // Adds the log through the menu as game "monday"; the progress window stays open (it is
  // modal) until its OK is clicked.
  void AddLog(Program& p, bool clickOk = true) {
    p.dialogs.fileAnswers.push_back(LogPath());
    p.dialogs.inputAnswers.push_back("monday");
    p.Trigger("MnAddLog");
    // A disabled button ignores clicks, so OK is clicked only when it is enabled. A caller that
    // passes false finds the progress window as the action left it and can still read its counts.
    if (clickOk && p.window->Progress()->OkButton()->isEnabled())
      QTest::mouseClick(p.window->Progress()->OkButton(), Qt::LeftButton);
  }

  // Replaced before each test, which removes the previous directory with its files. The Programs
  // are locals of the test functions, so none is still using it by then.
  std::unique_ptr<QTemporaryDir> dir_;

 private slots:
  // Qt Test calls this before every test function and skips the function if a check in here fails.
  // Since the directory is new, no ini file or database of an earlier test can leak into the next.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::copy(QStringLiteral(KORDEX_SOURCE_DATA "/zwisch.dat"), Dir() + "/zwisch.dat"));
  }

  void startsEmptyWithEveryMenuEntry() {
    Program p(Dir());
    // The whole list is compared, so a second message at start-up would fail here as well.
    QCOMPARE(p.dialogs.messages, std::vector<std::string>{"No Data on Players!"});
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Kordex"));
    QCOMPARE(p.Items(p.window->ChooseDate()), QStringList{"All Games"});
    QCOMPARE(p.Items(p.window->ChooseMap()), QStringList{"All Maps"});
    // Walks the program's own menu table, so an entry added there is checked without a change
    // here. The ampersand is removed because Qt uses it in an action's text to mark the access
    // key, and the caption is compared without one.
    for (const kordex::MenuEntry& e : kordex::MainMenu()) {
      if (e.IsSeparator()) continue;
      QAction* action = p.window->Action(QString::fromStdString(e.name));
      QVERIFY2(action, e.name.c_str());
      QCOMPARE(QString(action->text()).remove(QLatin1Char('&')), QString::fromStdString(e.caption));
    }
    // These entries need data, or a game or map to work on, and are disabled in an empty database.
    // Those in the next list must work without any.
    for (const char* off : {"MnSave", "MnEdit", "MnDelete", "MnRanking", "MnScoresbyMaps", "MnInfo", "MnClanTeamScores",
                            "MnCTFTeamScores"})
      QVERIFY2(!p.window->Action(off)->isEnabled(), off);
    for (const char* on : {"MnNew", "MnLoad", "MnAddLog", "MnQuit", "MnOptions", "MnAbout", "MnHelp"})
      QVERIFY2(p.window->Action(on)->isEnabled(), on);
    QCOMPARE(p.window->Action("MnLoad")->shortcut(), QKeySequence(QKeySequence::Open));
  }

  void addsALogAndFollowsTheSelectors() {
    Program p(Dir());
    AddLog(p, false);
    QCOMPARE(p.dialogs.fileRequests.back().title, std::string("Select a log ..."));
    kordex::ui::LogProgressWindow* progress = p.window->Progress();
    QVERIFY(progress->isVisible());
    // Map records are counted, not map names: dm1 was played twice, so the log gives 3 and not 2.
    QCOMPARE(progress->Value("Maps:"), QStringLiteral("3"));
    // The two buttons change roles once the log is read: from then on it can only be confirmed, no
    // longer abandoned.
    QVERIFY(progress->OkButton()->isEnabled());
    QVERIFY(!progress->CancelButton()->isEnabled());
    QTest::mouseClick(progress->OkButton(), Qt::LeftButton);
    QVERIFY(!progress->isVisible());

    QCOMPARE(p.Items(p.window->ChooseDate()), (QStringList{"All Games", "monday"}));
    QCOMPARE(p.window->ChooseDate()->currentIndex(), 0);
    QVERIFY(p.window->Action("MnSave")->isEnabled());
    p.Choose(p.window->ChooseDate(), 1);
    // The maps stand in the order played, with a repeated name listed again. With only one game
    // loaded, an index in this list is therefore also the number of the map record, 2 for e1m1.
    QCOMPARE(p.Items(p.window->ChooseMap()), (QStringList{"All Maps", "dm1", "e1m1", "dm1"}));
    p.Choose(p.window->ChooseMap(), 1);
    // dm1: Vortex fragged Kira three times, Kira fragged Vortex once, Vortex killed himself.
    QCOMPARE(p.Cell(0, 1), QStringLiteral("Kira"));
    QCOMPARE(p.Cell(0, 2), QStringLiteral("Vortex"));
    // The row is the victim and the column the killer, with the names in row 0 and column 0. Row 1
    // is Kira and column 2 is Vortex, hence his three kills of her.
    QCOMPARE(p.Cell(1, 2), QStringLiteral("3"));
    // The statistics follow the players' rows, so the offset is the number of players on the map,
    // here 2.
    QCOMPARE(p.Cell(2 + kordex::ColKills, 2), QStringLiteral("3"));
    // Suicides are subtracted by default: 3 kills less 1 suicide leave 2 frags.
    QCOMPARE(p.Cell(2 + kordex::ColFrags, 2), QStringLiteral("2"));
    auto* table = p.window->Players();
    // CellText counts the names as row and column 0 but the model keeps them in its headers, so
    // column 2 above is section 1 here.
    QCOMPARE(table->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Vortex"));
    QCOMPARE(table->columnWidth(0), table->TwipsToPixels(1000));

    // Scores by maps: both dm1 records together, with the check mark.
    p.Trigger("MnScoresbyMaps");
    QVERIFY(p.window->Action("MnScoresbyMaps")->isChecked());
    QVERIFY(p.window->ChooseMapForMap()->isVisible());
    QVERIFY(!p.window->ChooseDate()->isVisible());
    QCOMPARE(p.Items(p.window->ChooseMapForMap()), (QStringList{"dm1", "e1m1"}));
    // The selector lists each map name once, and the count beside it tells how many records were
    // added up: dm1 was played twice.
    QCOMPARE(p.window->MapPlayed()->text(), QStringLiteral("2"));
    p.Trigger("MnScoresbyMaps");
    QVERIFY(!p.window->Action("MnScoresbyMaps")->isChecked());
    QVERIFY(p.window->ChooseDate()->isVisible());
    // The map selector stood on index 1 before the switch. Coming back to the normal view starts
    // it again at "All Maps".
    QCOMPARE(p.window->ChooseMap()->currentIndex(), 0);
  }

  void cancelAbandonsTheLog() {
    Program p(Dir());
    // Trigger does not return until the log is dealt with, so a click after it would come too
    // late. A zero timer fires as soon as the action lets events be processed, which is while the
    // log is being read.
    QTimer::singleShot(0, p.window.get(), [&] { p.window->Progress()->CancelButton()->click(); });
    AddLog(p, false);
    QVERIFY(!p.window->Progress()->isVisible());
    // An abandoned log must leave nothing half read behind: neither the game nor any of the map
    // records that came before the click.
    QCOMPARE(p.session.model.GameCount(), int32_t{0});
    QCOMPARE(p.session.model.MapRecordCount(), int32_t{0});
    QCOMPARE(p.Items(p.window->ChooseDate()), QStringList{"All Games"});
    QVERIFY(!p.window->Action("MnSave")->isEnabled());
  }

  void optionsApplyTheSuicideRule() {
    Program p(Dir());
    AddLog(p);
    p.Trigger("MnOptions");
    kordex::ui::OptionsDialog* options = p.window->Options();
    QVERIFY(options->isVisible());
    QCOMPARE(options->Field("MaxM")->text(), QStringLiteral("1000000"));
    QVERIFY(options->SubtractSuicides()->isChecked());
    QCheckBox* box = options->SubtractSuicides();
    // A check box reacts only on its box and text, and the default click in the middle of a wide
    // widget can miss both. Eight pixels from the left edge hits the box itself.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    // The rule takes effect with the click, before OK. That is why Cancel has to put the old value
    // back, as the next test checks.
    QCOMPARE(p.session.model.SuicideFactor, int32_t{0});
    QTest::mouseClick(options->findChild<QPushButton*>("OK"), Qt::LeftButton);
    QVERIFY(!options->isVisible());
    // Only new limits lead to a question and a restart; the suicide rule alone is applied in
    // place.
    QVERIFY(p.dialogs.questions.empty());
    const kordex::StatisticsModel& m = p.session.model;
    const int vortex = m.FindSlot(1, "Vortex");
    // On map record 1 Vortex has 3 kills and 1 suicide. With the factor at 0 the suicide no longer
    // counts, so his frags rise from 2 to 3 and equal his kills.
    QCOMPARE(m.Stat(1, vortex, kordex::ColFrags), m.Stat(1, vortex, kordex::ColKills));

    // New limits: saved with them, then kordex starts again.
    p.Trigger("MnOptions");
    options->Field("MaxP")->setText("64");
    p.dialogs.yesNoAnswers.push_back(true);
    QTest::mouseClick(options->findChild<QPushButton*>("OK"), Qt::LeftButton);
    QCOMPARE(p.dialogs.questions.size(), size_t{1});
    // The desktop only records the program it is asked to start, so the restart shows up as one
    // entry here and one call of the ender, while the test goes on running.
    QCOMPARE(p.desktop.started.size(), size_t{1});
    QCOMPARE(p.ended, 1);
    QVERIFY(QFile::exists(Dir() + "/player.dat"));
  }

  // Cancel and Escape keep the options as they were, a refused value among them; OK keeps the
  // game and map shown.
  void optionsCancelAndKeepTheSelection() {
    Program p(Dir());
    AddLog(p);
    p.Choose(p.window->ChooseDate(), 1);
    p.Choose(p.window->ChooseMap(), 2);
    // The window hands out one dialog that is filled anew at each opening, so this pointer stays
    // good for all the openings below.
    kordex::ui::OptionsDialog* options = p.window->Options();
    p.Trigger("MnOptions");
    options->Field("MaxM")->setText("1e3");
    QTest::mouseClick(options->findChild<QPushButton*>("OK"), Qt::LeftButton);
    // Only the first 23 characters are compared, which leaves the limits named in the rest of the
    // message free to change.
    QCOMPARE(p.dialogs.messages.back().substr(0, 23), std::string("Max maps must be betwee"));
    p.Trigger("MnOptions");
    // Opening the dialog refills its fields from the options in force, so the refused text is
    // gone.
    QCOMPARE(options->Field("MaxM")->text(), QStringLiteral("1000000"));
    options->Field("LineThickness")->setText("9");
    QTest::mouseClick(options->findChild<QPushButton*>("OK"), Qt::LeftButton);
    // A refused value keeps the dialog open for correction, so leaving it takes Escape or Cancel.
    QVERIFY(options->isVisible());
    QTest::keyClick(options, Qt::Key_Escape);
    QVERIFY(!options->isVisible());
    p.Trigger("MnOptions");
    QCOMPARE(options->Field("LineThickness")->text(), QStringLiteral("2"));
    QCheckBox* box = options->SubtractSuicides();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QTest::mouseClick(options->findChild<QPushButton*>("Cancel"), Qt::LeftButton);
    QVERIFY(!options->isVisible());
    // The click had already set the factor to 0; Cancel restores -1, the value that subtracts
    // suicides.
    QCOMPARE(p.session.model.SuicideFactor, int32_t{-1});
    p.Trigger("MnOptions");
    QTest::mouseClick(options->findChild<QPushButton*>("OK"), Qt::LeftButton);
    QCOMPARE(p.window->ChooseDate()->currentIndex(), 1);
    QCOMPARE(p.window->ChooseMap()->currentIndex(), 2);
  }

  void savesLoadsAndDeletesAMap() {
    {
      // This program goes at the end of the block without having quit. The next one can learn of
      // week.dat only from what is on disk by then.
      Program p(Dir());
      AddLog(p);
      p.dialogs.fileAnswers.push_back(Dir().toStdString() + "/week.dat");
      p.Trigger("MnSaveAs");
      QCOMPARE(p.window->windowTitle(), QStringLiteral("Kordex: week.dat"));
    }
    Program p(Dir());  // starts on the ini file's database
    QVERIFY(p.dialogs.messages.empty());
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Kordex: week.dat"));
    QCOMPARE(p.Items(p.window->ChooseDate()), (QStringList{"All Games", "monday"}));

    p.Choose(p.window->ChooseDate(), 1);
    p.Choose(p.window->ChooseMap(), 2);
    // The answers are used up in order: No for the first deletion, Yes for the second.
    p.dialogs.yesNoAnswers = {false, true};
    p.Trigger("MnDeleteMap");  // No keeps it
    QCOMPARE(p.Items(p.window->ChooseMap()), (QStringList{"All Maps", "dm1", "e1m1", "dm1"}));
    p.Trigger("MnDeleteMap");
    QCOMPARE(p.dialogs.questions.back(), std::string("Delete map 2 'e1m1' of game monday?"));
    QCOMPARE(p.dialogs.messages.back(), std::string("Map 2 'e1m1' of game monday is deleted!"));
    // The records behind the deleted one move up, so the second dm1 is now map 2 instead of 3.
    QCOMPARE(p.Items(p.window->ChooseMap()), (QStringList{"All Maps", "dm1", "dm1"}));

    // The star marks changes that are not saved. It is also what makes the load below ask first.
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Kordex: week.dat*"));
    p.dialogs.yesNoCancelAnswers.push_back(kordex::Answer::No);
    p.dialogs.fileAnswers.push_back(Dir().toStdString() + "/week.dat");
    p.Trigger("MnLoad");  // the deletion was not saved
    QCOMPARE(p.dialogs.questions.back(), std::string("Save data to disk?"));
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Kordex: week.dat"));
    QCOMPARE(p.Items(p.window->ChooseMap()), (QStringList{"All Maps", "dm1", "e1m1", "dm1"}));

    // A game goes with its maps, after one question.
    p.Choose(p.window->ChooseDate(), 1);
    p.dialogs.yesNoAnswers = {false, true};
    p.Trigger("MnDeleteGame");
    QCOMPARE(p.Items(p.window->ChooseDate()), (QStringList{"All Games", "monday"}));
    p.Trigger("MnDeleteGame");
    QCOMPARE(p.dialogs.questions.back(), std::string("Delete game monday with its 3 maps?"));
    QCOMPARE(p.dialogs.messages.back(), std::string("Game monday has been deleted with its 3 maps!"));
    QCOMPARE(p.Items(p.window->ChooseDate()), (QStringList{"All Games"}));
  }

  void quitAsksToSave() {
    Program p(Dir());
    AddLog(p);
    // Cancel refuses the close: the ender is not called and no ini file is written. With No the
    // program ends and writes its ini file, but the database stays unwritten.
    p.dialogs.yesNoCancelAnswers.push_back(kordex::Answer::Cancel);
    p.window->close();
    QCOMPARE(p.ended, 0);
    QVERIFY(!QFile::exists(Dir() + "/Kordex.ini"));
    p.dialogs.yesNoCancelAnswers.push_back(kordex::Answer::No);
    p.window->close();
    QCOMPARE(p.dialogs.questions.back(), std::string("Save data to disk?"));
    QCOMPARE(p.ended, 1);
    QVERIFY(QFile::exists(Dir() + "/Kordex.ini"));
    QVERIFY(!QFile::exists(Dir() + "/player.dat"));

    // A second program in the same directory, now with the ini file of the first. It leaves
    // through the menu entry instead of the window's close button, and both ways must ask the same
    // question.
    Program q(Dir());
    AddLog(q);
    q.dialogs.yesNoCancelAnswers.push_back(kordex::Answer::Yes);
    q.Trigger("MnQuit");
    QCOMPARE(q.ended, 1);
    QVERIFY(q.dialogs.fileRequests.size() == 1);  // the log's; Yes saves without a dialog
    QVERIFY(QFile::exists(Dir() + "/player.dat"));
  }

  void droppedLogStartsTheSameAction() {
    Program p(Dir());
    const std::string log = LogPath();
    // The drag events hold only a pointer to this data, so it has to outlive both of them.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(log))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    p.dialogs.inputAnswers.push_back("dropped");
    QApplication::sendEvent(p.window.get(), &drop);
    // The reading need not be over when sendEvent returns, so this check runs the event loop and
    // tries again until the game is there or the time limit is reached.
    QTRY_COMPARE(p.session.model.GameCount(), int32_t{1});
    QVERIFY(p.dialogs.fileRequests.empty());  // no open dialog: the dropped file is the choice
    QCOMPARE(p.dialogs.shown.back(), std::string("Specify the name(for example the date) of the game!"));
    QCOMPARE(p.session.model.GameName(1), std::string("dropped"));
  }

  void deletesTheMarkedPlayerOfTheShownMap() {
    Program p(Dir());
    AddLog(p);
    p.Choose(p.window->ChooseDate(), 1);
    p.Choose(p.window->ChooseMap(), 2);  // e1m1: Kira and Zed
    // The test does not rely on the order of the players: Zed may be in column 1 or 2, and the
    // next check confirms the guess.
    const int zed = p.Cell(0, 1) == QStringLiteral("Zed") ? 1 : 2;
    QCOMPARE(p.Cell(0, zed), QStringLiteral("Zed"));
    // The column decides who is deleted. If Zed is in column 2, row 1 belongs to Kira, and still
    // the question must name Zed.
    p.window->Players()->MarkCell(1, zed);
    p.dialogs.yesNoAnswers = {true};
    p.Trigger("MnDeletePlayer");
    QCOMPARE(p.dialogs.questions.back(), std::string("Delete player Zed from map 2 'e1m1' of game monday?"));
    QCOMPARE(p.dialogs.messages.back(), std::string("Player Zed has been deleted from map 2 'e1m1' of game monday!"));
    QCOMPARE(p.session.model.MapPlayerCount(2), int32_t{1});
    QCOMPARE(p.session.model.SlotName(2, 1), std::string("Kira"));
    QCOMPARE(p.window->ChooseMap()->currentIndex(), 2);
  }

  void newEmptiesTheDataUnderTheSameFile() {
    {
      Program p(Dir());
      AddLog(p);
      // No file name is shown before the first save or load, only the star for the unsaved log.
      QCOMPARE(p.window->windowTitle(), QStringLiteral("Kordex*"));
      // With the log not saved New asks first; Cancel keeps everything.
      p.dialogs.yesNoCancelAnswers.push_back(kordex::Answer::Cancel);
      p.Trigger("MnNew");
      QCOMPARE(p.dialogs.questions, std::vector<std::string>{"Save data to disk?"});
      QCOMPARE(p.session.model.GameCount(), int32_t{1});
      // Ctrl+S saves to the current file without a dialog.
      QCOMPARE(p.window->Action("MnSave")->shortcut(), QKeySequence(QKeySequence::Save));
      QCOMPARE(p.window->Action("MnSaveAs")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
      p.Trigger("MnSave");
      QVERIFY(QFile::exists(Dir() + "/player.dat"));
      QCOMPARE(p.dialogs.fileRequests.size(), size_t{1});  // the log's
      QCOMPARE(p.window->windowTitle(), QStringLiteral("Kordex: player.dat"));
      // Nothing changed since the save: New asks nothing, starts nothing and ends nothing.
      p.Trigger("MnNew");
      QCOMPARE(p.dialogs.questions.size(), size_t{1});
      QVERIFY(p.desktop.started.empty());
      QCOMPARE(p.ended, 0);
      QCOMPARE(p.session.model.GameCount(), int32_t{0});
      QCOMPARE(p.window->ChooseDate()->count(), 1);
      // Emptying the data counts as a change like any other, so the star returns although the file
      // name stays.
      QCOMPARE(p.window->windowTitle(), QStringLiteral("Kordex: player.dat*"));
      QCOMPARE(p.session.settings.DatabaseFile, std::string("player.dat"));
    }
    // Not saved, the empty database left the file as it was.
    Program next(Dir());
    QCOMPARE(next.session.settings.DatabaseFile, std::string("player.dat"));
    QCOMPARE(next.session.model.GameCount(), int32_t{1});
  }

  void infoShowsTheTotals() {
    Program p(Dir());
    AddLog(p);
    p.Trigger("MnInfo");
    QCOMPARE(p.window->Info()->Value("Games:"), QStringLiteral("1"));
    QCOMPARE(p.window->Info()->Value("Maps:"), QStringLiteral("3"));
    // A player is counted once however many maps he played. The three records have 2, 2 and 3
    // players, and adding those up would give 7.
    QCOMPARE(p.window->Info()->Value("Players:"), QStringLiteral("3"));
  }
};

// Supplies main() with a QApplication and runs the private slots as tests. The moc file below is
// included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(KordexWindowTest)
#include "kordex_window_test.moc"
