// The main window follows its database file while another kordex saves it.

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "kordex/analysis/add_log.h"
#include "kordex/store/database_file.h"
#include "kordex/ui/database_watch.h"
#include "kordex/ui/kordex_window.h"
#include "tests/kordex/support/log_builder.h"
#include "tests/kordex/support/scripted_dialogs.h"

using kordex::testing::LogBuilder;
using kordex::testing::ScriptedDialogs;

// Lets a second writer change the database file behind an open window and checks when the window
// reloads, asks or merges. OtherWriterAdds() works on a model of its own, so the file is the only
// way its games can reach the window. Most checks call the watch's Check() directly to avoid
// waiting; the first reload is left to the window itself. Only private slots are run as tests,
// which keeps the helpers out.
class DatabaseWatchTest : public QObject {
  Q_OBJECT

 private:
  std::string Dir() const { return dir_->path().toStdString() + "/"; }

  // Another kordex adds a game of two levels to the database on disk.
  void OtherWriterAdds(const std::string& game) {
    // The settings are copied, so the writer uses the same database path without touching the
    // session.
    kordex::KordexSettings settings = session_->settings;
    kordex::DatabaseOptions options;
    kordex::StatisticsModel model;
    // Dialogs of its own, so that nothing the writer says or asks ends up in the window's records,
    // which the tests count.
    ScriptedDialogs quiet;
    // The result is not checked, because the first call of a test finds no database yet and starts
    // from an empty model. Later calls load the earlier games and add one more.
    kordex::LoadDataFromDisk(model, options, settings);
    const std::string log = LogBuilder()
                                .Level("dm1")
                                .Frag("Kira", "Zed")
                                .Frag("Zed", "Kira")
                                .Level("dm2")
                                .Frag("Kira", "Zed")
                                .Frag("Zed", "Kira")
                                .WriteTo(Dir(), "server.log");
    kordex::LogProgressObserver ignored;
    kordex::AddLogContext context{model, session_->patterns, {}, quiet, ignored, Dir(), settings.DatabasePath()};
    context.addAgain = true;  // the same log each time, as another game
    QCOMPARE(kordex::AddLogFile(context, log, game), kordex::AddLogOutcome::Analysed);
    QVERIFY(kordex::SaveDataToDisk(model, options, settings).Saved());
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<kordex::KordexSession> session_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  // Declared last because it is built on the session and the dialogs and has to go before them.
  std::unique_ptr<kordex::ui::KordexWindow> window_;

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    std::filesystem::copy_file(std::string(KORDEX_SOURCE_DATA) + "/zwisch.dat", Dir() + "zwisch.dat");
    session_ = std::make_unique<kordex::KordexSession>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    // The window is built before the session is started, so it has to be told of the loaded data
    // by the two calls after StartUp().
    window_ = std::make_unique<kordex::ui::KordexWindow>(*session_, *dialogs_);
    kordex::StartUp(*session_, Dir(), *dialogs_);
    window_->DatabaseLoaded();
    window_->Refresh();
    window_->show();
    QVERIFY(window_->LoadedLabel()->text().startsWith(QStringLiteral("Data loaded at ")));
    // Emptied so that the text found later proves a new load and is not left over from this one.
    window_->LoadedLabel()->clear();
  }
  void cleanup() {
    // The window refers to the session, so it is destroyed first.
    window_.reset();
    session_.reset();
  }

  // Without changes of its own, the window loads what was saved and keeps its selection.
  void reloadsAndKeepsTheSelection() {
    OtherWriterAdds("monday");
    // Check() is not called here: the window has to notice the new file by itself while
    // QTRY_COMPARE runs the event loop.
    QTRY_COMPARE(session_->model.GameCount(), int32_t{1});
    QVERIFY(window_->LoadedLabel()->text().startsWith(QStringLiteral("Data loaded at ")));
    session_->selection.SelectGame(1);
    session_->selection.SelectMap(2);
    window_->Refresh();
    OtherWriterAdds("tuesday");
    window_->Watch()->Check();
    QCOMPARE(session_->model.GameCount(), int32_t{2});
    QCOMPARE(session_->selection.GameIndex(), 1);
    QCOMPARE(session_->selection.MapIndex(), 2);
    // Two games and the entry for all games make three.
    QCOMPARE(window_->ChooseDate()->count(), 3);
    QVERIFY(dialogs_->questions.empty());
  }

  // With changes not saved, it asks; No keeps the data in hand, Yes loads the file.
  void asksFirstWhenItHoldsChangesNotSaved() {
    OtherWriterAdds("monday");
    window_->Watch()->Check();
    // Changing the model is enough to count as unsaved; the window's menu is not needed for it.
    session_->model.SetGameName(1, "renamed here");
    OtherWriterAdds("tuesday");
    // The queue serves the whole test: No for Tuesday's file, Yes for Wednesday's. A question
    // about the same file in between would use up the Yes and fail the count.
    dialogs_->yesNoAnswers = {false, true};
    window_->Watch()->Check();
    QCOMPARE(dialogs_->questions.back(), std::string(kordex::ui::DatabaseWatch::kChangedQuestion));
    QCOMPARE(session_->model.GameName(1), std::string("renamed here"));
    QCOMPARE(session_->model.GameCount(), int32_t{1});
    window_->Watch()->Check();  // the same file: not asked again
    QCOMPARE(dialogs_->questions.size(), size_t{1});
    OtherWriterAdds("wednesday");
    window_->Watch()->Check();
    QCOMPARE(dialogs_->questions.size(), size_t{2});
    QCOMPARE(session_->model.GameCount(), int32_t{3});
    // The other writer never saw the new name, so the loaded file brings back monday along with
    // all three games.
    QCOMPARE(session_->model.GameName(1), std::string("monday"));
  }

  // No keeps the window's change, and its save then joins it with the newer file instead of
  // writing over the other writer's game.
  void savesItsChangesIntoTheNewerFile() {
    OtherWriterAdds("monday");
    window_->Watch()->Check();
    session_->selection.SelectGame(1);
    dialogs_->inputAnswers = {"renamed here"};
    window_->Action(QStringLiteral("MnRenameGame"))->trigger();
    OtherWriterAdds("tuesday");
    dialogs_->yesNoAnswers = {false};
    window_->Watch()->Check();
    // Tuesday's game is not in the window before saving. It can therefore reach the saved file
    // only by the save joining in the file on disk.
    QCOMPARE(session_->model.GameCount(), int32_t{1});
    window_->Action(QStringLiteral("MnSave"))->trigger();
    QCOMPARE(dialogs_->questions.size(), size_t{1});
    kordex::StatisticsModel saved;
    kordex::DatabaseOptions options;
    // Read back into a separate model, so that the checks concern the file and not what the window
    // holds.
    QCOMPARE(kordex::LoadDataFromDisk(saved, options, session_->settings).outcome, kordex::LoadOutcome::Loaded);
    QCOMPARE(saved.GameCount(), int32_t{2});
    QCOMPARE(saved.GameName(1), std::string("renamed here"));
    QCOMPARE(saved.GameName(2), std::string("tuesday"));
    QCOMPARE(session_->model.GameCount(), int32_t{2});
    // The star at the end of the title marks unsaved changes and must be gone after the save.
    QVERIFY(!window_->windowTitle().endsWith(QLatin1Char('*')));
  }

  // The window's own save is nothing to reload.
  void ownSaveIsNoChange() {
    OtherWriterAdds("monday");
    window_->Watch()->Check();
    // Emptied after the first load, so a reload caused by the window's own save would show as new
    // text.
    window_->LoadedLabel()->clear();
    session_->model.SetGameName(1, "renamed here");
    dialogs_->fileAnswers = {session_->settings.DatabasePath()};
    window_->Action(QStringLiteral("MnSave"))->trigger();
    window_->Watch()->Check();
    QVERIFY(dialogs_->questions.empty());
    QVERIFY(window_->LoadedLabel()->text().isEmpty());
    QCOMPARE(session_->model.GameName(1), std::string("renamed here"));
  }
};

QTEST_MAIN(DatabaseWatchTest)
#include "database_watch_test.moc"
