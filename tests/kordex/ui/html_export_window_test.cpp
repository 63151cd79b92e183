// The HTML Export window and the export entries, opened from the menus as a user would, on
// the export tests' sample database.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "kordex/ui/analysis_menu.h"
#include "kordex/ui/analysis_windows.h"
#include "kordex/ui/export_menu.h"
#include "kordex/ui/html_export_window.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/ui/scores_menu.h"
#include "kordex/ui/team_scores_window.h"
#include "tests/kordex/export/export_fixture.h"
#include "tests/kordex/ui/test_program.h"

namespace {

namespace fs = std::filesystem;

// The program as main() builds it, its program and data directory a copy of the supplied files.
struct Program : kordex::testing::TestProgram {
  explicit Program(const std::string& dir) {
    // copy_file throws on a directory and on a file that is already there, so the source must hold
    // plain files only and dir must start without them.
    for (const auto& entry : fs::directory_iterator(KORDEX_SOURCE_DATA))
      fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename());
    kordex::StartUp(session, dir + "/", dialogs);
    // The sample replaces whatever StartUp() loaded. The list of games was filled from the old
    // model, which is why UpdateChooseDate() follows.
    session.model = kordex::testing::SampleModel();
    // Without a browser the exports do not offer to show their pages, so the tests need no answer
    // for that question.
    session.options.BrowserLocation = kordex::kNoBrowser;
    session.selection.UpdateChooseDate();
    // Messages from starting up are dropped, as the tests compare the whole list.
    dialogs.messages.clear();
  }
  bool Exists(const std::string& name) const { return fs::exists(session.settings.DataDir + name); }
};

}  // namespace

// Runs the exports from menus and buttons on a sample model held in memory and looks for the files
// they leave in a temporary data directory. Each test builds its own Program, so files, dialogs
// and ticked boxes start fresh. The recorded dialogs are checked along with the files, since a
// silent export and one that reports are both part of the expected behaviour.
class HtmlExportWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void opensClearAndExportsTheTickedPages() {
    QTemporaryDir dir;
    Program p(dir.path().toStdString());
    p.window->Action(QStringLiteral("MnExportSomeMapsHtml"))->trigger();
    kordex::ui::HtmlExportWindow* w = p.exports->HtmlExport();
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("HTML Export"));
    QVERIFY(!w->HTMLRanking()->isChecked() && !w->NormalMaps()->isChecked() && !w->ClanData()->isChecked());
    // The ranking list stays empty until its box is ticked, when it gets its 14 entries; the clan
    // list is likewise disabled until the clan box is ticked.
    QCOMPARE(w->RankingByWhat()->count(), 0);
    QVERIFY(!w->WhichClan()->isEnabled());

    w->NormalMaps()->click();
    w->CTFData()->click();
    w->HTMLRanking()->click();
    w->ClanData()->click();
    // A click on one box leaves the others as they were ticked.
    QVERIFY(w->NormalMaps()->isChecked() && w->CTFData()->isChecked());
    QCOMPARE(w->RankingByWhat()->count(), 14);
    QCOMPARE(w->RankingByWhat()->currentText(), QStringLiteral("Kills"));
    QVERIFY(w->WhichClan()->isEnabled());
    QCOMPARE(w->WhichClan()->itemText(1), QStringLiteral("Blue&Co"));
    // Limits the clan pages to Blue&Co, the clan at entry 1.
    w->WhichClan()->setCurrentIndex(1);
    w->WebAdd()->setText(QStringLiteral("http://example.org/stats/"));

    w->OK()->click();
    QCOMPARE(p.dialogs.messages, std::vector<std::string>{"Done!"});
    QVERIFY(!w->isVisible());
    for (const char* page : {"HTML/main.htm", "HTML/ranking.htm", "HTML/7zdm.htm", "HTML/2ctf.htm", "HTML/1clan.htm"})
      QVERIFY2(p.Exists(page), page);
    // Blue&Co met Red<Fox> once (Red<Fox> itself has three matches).
    QVERIFY(!p.Exists("HTML/2clan.htm"));
    // The export must leave the data directory setting as it was, or later files would land
    // elsewhere.
    QCOMPARE(p.session.settings.DataDir, dir.path().toStdString() + "/");
    // The ranking and clan pages are made without bringing up the windows that show the same
    // tables.
    QVERIFY(!p.analysis->Ranking()->isVisible());
    QVERIFY(!p.scores->Teams()->isVisible());

    // Shown again, the window keeps its choices; closed, it forgets them.
    w->Open();
    QVERIFY(w->HTMLRanking()->isChecked());
    QCOMPARE(w->WebAdd()->text(), QStringLiteral("http://example.org/stats/"));
    w->close();
    w->Open();
    QVERIFY(!w->HTMLRanking()->isChecked());
    QVERIFY(w->WebAdd()->text().isEmpty());
  }

  void clanBoxWithoutClansIsClearedAgain() {
    QTemporaryDir dir;
    Program p(dir.path().toStdString());
    // Done before the window opens, so the click on the clan box meets a model without clans: it
    // gives one message and the tick is taken back.
    p.session.model.SetClanCount(0);
    kordex::ui::HtmlExportWindow* w = p.exports->HtmlExport();
    w->Open();
    w->ClanData()->click();
    QVERIFY(!w->ClanData()->isChecked());
    QCOMPARE(p.dialogs.messages, std::vector<std::string>{"There are no Clans!"});
  }

  void tableAndRankingExportsFromTheirButtons() {
    QTemporaryDir dir;
    Program p(dir.path().toStdString());
    // The tabbed table goes into the data directory itself and the HTML page into its HTML folder,
    // together with wall.jpg.
    p.window->Action(QStringLiteral("MnExportThisMapTabbed"))->trigger();
    QVERIFY(p.Exists("zresults.xls"));
    p.window->Action(QStringLiteral("MnExportThisMapHtml"))->trigger();
    QVERIFY(p.Exists("HTML/zresults.htm"));
    QVERIFY(p.Exists("HTML/wall.jpg"));
    p.window->Action(QStringLiteral("MnRanking"))->trigger();
    kordex::ui::RankingWindow* ranking = p.analysis->Ranking();
    // click() does nothing on a disabled button, so this check tells a disabled button apart from
    // an export that failed.
    QVERIFY(ranking->ExportTabbed()->isEnabled() && ranking->ExportHtml()->isEnabled());
    ranking->ExportTabbed()->click();
    ranking->ExportHtml()->click();
    QVERIFY(p.Exists("zranking.xls"));
    QVERIFY(p.Exists("HTML/zranks.htm"));
    QVERIFY(p.dialogs.messages.empty());
  }

  void webSiteEntryExportsIntoTheChosenFolderAndOffersTheBrowser() {
    QTemporaryDir dir;
    Program p(dir.path().toStdString());
    // A program that ends at once and ignores its arguments, so answering Yes opens nothing on the
    // screen.
    p.session.options.BrowserLocation = "/bin/true";
    p.dialogs.fileAnswers = {p.session.settings.DataDir + "public"};
    p.dialogs.yesNoAnswers = {true};
    p.window->Action(QStringLiteral("MnExportWebSite"))->trigger();
    // The dialog starts in site, but the answer is public: the pages must follow the answer and
    // not the suggestion.
    QCOMPARE(p.dialogs.fileRequests.back().initialDirectory, p.session.settings.DataDir + "site");
    QVERIFY(p.Exists("site"));  // made, so the dialog can open there
    QVERIFY(p.Exists("public/index.html") && p.Exists("public/style.css") && p.Exists("public/player-1-ann.html"));
    QCOMPARE(p.dialogs.questions, std::vector<std::string>{"Do you want to load the pages into the browser?"});
    QVERIFY(p.dialogs.messages.empty());
    // Cancelling the folder dialog exports nothing.
    p.dialogs.fileAnswers = {std::nullopt};
    // The Yes has been used up by the first export, so a browser question after the cancelled
    // dialog would find no answer.
    p.window->Action(QStringLiteral("MnExportWebSite"))->trigger();
    // The folder exists only as the place where the dialog opens. Finding it empty shows that
    // neither the first export nor the cancelled one wrote there.
    QVERIFY(std::filesystem::is_empty(p.session.settings.DataDir + "site"));
  }
};

QTEST_MAIN(HtmlExportWindowTest)
#include "html_export_window_test.moc"
