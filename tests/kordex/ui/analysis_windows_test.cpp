// The analysis windows opened from the main window's menu on a sample database, read as a
// user reads them; the graph saved as graph.bmp and printed.

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <future>
#include <memory>
#include <thread>

#include "kordex/store/database_file.h"
#include "kordex/ui/analysis_menu.h"
#include "kordex/ui/analysis_windows.h"
#include "kordex/ui/chart_widget.h"
#include "kordex/ui/graph_window.h"
#include "kordex/ui/grid_view.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/ui/player_window.h"
#include "tests/kordex/ui/test_program.h"
#include "tests/kordex/views/model_fixture.h"

using kordex::testing::AddLevel;
using kordex::testing::FragOf;

namespace {

// Two games of deathmatch and CTF levels, written as the database of dir.
void WriteSampleDatabase(const QString& dir) {
  // Each FragOf names the victim first and the killer second. Kira therefore has 6 + 4 + 1 = 11
  // kills and 3 + 1 + 2 = 6 deaths over the four levels, and the expected cells in the tests below
  // rest on these sums. Changing one frag here changes several of them.
  kordex::testing::ViewsModelBuilder b;
  const int monday = b.AddGame("monday");
  const auto times = [](int n, FragOf f) { return std::vector<FragOf>(static_cast<size_t>(n), f); };
  std::vector<FragOf> dm1 = times(6, {"Vortex", "Kira"});
  for (const FragOf& f : times(3, {"Kira", "Vortex"})) dm1.push_back(f);
  for (const FragOf& f : times(4, {"Zed", "Kira"})) dm1.push_back(f);
  AddLevel(b, monday, {"dm1", {"Kira", "Vortex", "Zed"}, dm1, {"Zed"}, {}});
  const int ctf = AddLevel(b, monday,
                           {"ctf1",
                            {"Kira", "Vortex", "Zed", "Ash"},
                            {{"Zed", "Kira"}, {"Kira", "Zed"}, {"Ash", "Vortex"}},
                            {},
                            {"Kira", "Zed"}});
  // Only Zed and Ash are put on a team here; Kira and Vortex get no such call, yet the CTF score
  // graph of this level is expected to show a Blue line beside the Red one.
  b.SetTeam(ctf, "Zed", kordex::kTeamRed);
  b.SetTeam(ctf, "Ash", kordex::kTeamRed);
  const int tuesday = b.AddGame("tuesday");
  AddLevel(b, tuesday, {"dm2", {"Zed", "Ash"}, times(5, {"Ash", "Zed"}), {}, {}});
  AddLevel(b, tuesday, {"dm1", {"Kira", "Ash"}, times(2, {"Kira", "Ash"}), {}, {}});
  kordex::KordexSettings settings;
  // The slash matters, because file names are appended to DataDir directly.
  settings.DataDir = dir.toStdString() + "/";
  kordex::DatabaseOptions options;
  // QVERIFY returns from the function it stands in, so it needs a void function, and a failure
  // here ends only this helper and not the test that called it. init() calls the helper last, so
  // nothing there runs on after a failed save.
  QVERIFY(kordex::SaveDataToDisk(b.model, options, settings).Saved());
}

// The program started on a directory that must already hold the sample database. Row() joins the
// first cells of a grid row for comparison; row 0 is the title row, so data begins at row 1.
struct Program : kordex::testing::TestProgram {
  explicit Program(const QString& dir) { Start(dir.toStdString() + "/"); }
  static QStringList Row(const kordex::ui::GridView* grid, int row, int cols) {
    QStringList cells;
    for (int c = 0; c < cols; ++c) cells << grid->CellText(row, c);
    return cells;
  }
};

}  // namespace

// Opens each analysis window through its menu entry and compares the cells, labels and files it
// produces with values worked out from the sample database. init() gives every test a new
// directory with that database, and each test then starts its own Program on it, so changes to the
// model or selection do not carry over. The graph test with a worker thread holds that thread by
// promises, so that the states in between can be looked at without depending on timing.
class AnalysisWindowsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  QString Dir() const { return dir_->path(); }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    // QFile::copy reports failure only by its result, so without the check a missing file would
    // show up later as a puzzling failure in some test.
    QVERIFY(QFile::copy(QStringLiteral(KORDEX_SOURCE_DATA "/zwisch.dat"), Dir() + "/zwisch.dat"));
    WriteSampleDatabase(Dir());
  }

  void rankingRanksTheShownRecordAndPreparesItsGraph() {
    Program p(Dir());
    p.Trigger("MnRanking");
    kordex::ui::RankingWindow* ranking = p.analysis->Ranking();
    QVERIFY(ranking->isVisible());
    QCOMPARE(ranking->windowTitle(), QStringLiteral("Ranking"));
    QCOMPARE(ranking->GameLabel()->text(), QStringLiteral("All Games"));
    QCOMPARE(ranking->MapLabel()->text(), QStringLiteral("All Maps"));
    QCOMPARE(Program::Row(ranking->Grid(), 0, 4), (QStringList{"Place", "PlayerName", "Kills", "Deaths"}));
    QCOMPARE(Program::Row(ranking->Grid(), 1, 3), (QStringList{" 1.", "Kira", "11"}));
    // The entries of the box count from 0 and begin with column 1, hence the - 1. Kira, Vortex and
    // Ash all have 6 deaths, so the next check also fixes that Kira comes first among equals.
    Program::Choose(ranking->ChooseRanking(), kordex::ColDeaths - 1);
    QCOMPARE(Program::Row(ranking->Grid(), 1, 3), (QStringList{" 1.", "Kira", "6"}));

    QVERIFY(ranking->GraphButton()->isEnabled());
    QTest::mouseClick(ranking->GraphButton(), Qt::LeftButton);
    kordex::ui::GraphWindow* graph = p.analysis->Graph();
    QVERIFY(graph->isVisible());
    // Opened from the ranking, the graph shows that ranking's record and offers no date to choose;
    // opened from the menu, as in eventGraphsDrawAndSaveAndPrint, it does.
    QVERIFY(!graph->ChooseDate()->isVisible());
    const kordex::ChartData& chart = graph->Chart()->Data();
    // The sample has four levels and four players, and the chart has as many points and sets.
    // Legend() counts from 1, so Legend(1) belongs to the first set.
    QCOMPARE(chart.NumPoints(), 4);
    QCOMPARE(chart.NumSets(), 4);
    QCOMPARE(chart.Legend(1), std::string("Kira"));
    QCOMPARE(graph->Chart()->chart()->series().size(), 4);
  }

  void leagueListsEveryPlayerWithPointsPerMap() {
    Program p(Dir());
    p.Trigger("MnLiga");
    kordex::ui::LeagueWindow* league = p.analysis->League();
    QCOMPARE(league->windowTitle(), QStringLiteral("League Table"));
    QCOMPARE(Program::Row(league->Grid(), 0, 4),
             (QStringList{"Player Name", "Points", "Maps Played", "Points per Map"}));
    // The last cell is points divided by maps: 5 / 3 = 1.667. Kira played three of the four
    // levels, all but dm2.
    QCOMPARE(Program::Row(league->Grid(), 1, 4), (QStringList{"Kira", "5", "3", "1.667"}));
    // click() does the work here, as emit expands to nothing. Kira must still lead the table under
    // the other option.
    emit league->Options()->button(1)->click();
    QCOMPARE(league->Grid()->CellText(1, 0), QStringLiteral("Kira"));
  }

  void playerVersusPlayerComparesTwoListEntries() {
    Program p(Dir());
    // Monday's dm1 is chosen before the window opens, because the lists take their players from
    // the level shown: Kira, Vortex and Zed, but not Ash, which makes the count 3.
    Program::Choose(p.window->ChooseDate(), 1);
    Program::Choose(p.window->ChooseMap(), 1);
    p.Trigger("MnPvP");
    kordex::ui::PvpWindow* pvp = p.analysis->Pvp();
    QCOMPARE(pvp->windowTitle(), QStringLiteral("Player vs Player"));
    QCOMPARE(pvp->List(0)->count(), 3);
    for (int side : {0, 1}) {
      QListWidgetItem* item = pvp->List(side)->item(side);
      pvp->List(side)->setCurrentItem(item);
      // setCurrentItem() does not send itemClicked, so the signal is sent by hand as a mouse click
      // would send it. Side 0 takes entry 0, Kira, and side 1 takes entry 1, Vortex.
      emit pvp->List(side)->itemClicked(item);
    }
    QCOMPARE(Program::Row(pvp->Grid(), 0, 4), (QStringList{"", "Kira", "Difference", "Vortex"}));
    // In dm1 Kira killed Vortex 6 times and Vortex killed Kira 3 times, so the difference is 3.
    // The row after it counts maps over all games, 3 and 2, although a single level is chosen.
    QCOMPARE(Program::Row(pvp->Grid(), 15, 4), (QStringList{"Direct Points", "6", "3", "3"}));
    QCOMPARE(Program::Row(pvp->Grid(), 16, 4), (QStringList{"Maps Played", "3", "", "2"}));
  }

  void historyShowsTheLastMapsNewestFirst() {
    Program p(Dir());
    p.Trigger("MnHistory");
    kordex::ui::HistoryWindow* history = p.analysis->History();
    QCOMPARE(history->windowTitle(), QStringLiteral("History of Player"));
    QCOMPARE(history->PlayerList()->currentText(), QStringLiteral("Kira"));
    QCOMPARE(history->Maps()->CellText(1, 0), QStringLiteral("dm1"));
    QCOMPARE(history->Maps()->CellText(3, 0), QStringLiteral("dm1"));
    // Row 3 is the oldest of Kira's three levels, Monday's dm1, with 10 kills and 3 deaths: 10 /
    // 13 = 76.923 percent.
    QCOMPARE(history->Maps()->CellText(3, 1), QStringLiteral("76.923"));
    QTest::keyClicks(history->LevelCount(), QStringLiteral("x"));  // "10x" still reads as 10
    // With the old text selected, the typed 1 replaces it instead of being added to it. Only the
    // newest level is left, Tuesday's dm1, where Ash was the sole opponent, so Ash heads the
    // opponents.
    history->LevelCount()->selectAll();
    QTest::keyClicks(history->LevelCount(), QStringLiteral("1"));
    QCOMPARE(history->View().History().size(), size_t{1});
    QCOMPARE(history->Opps()->CellText(1, 0), QStringLiteral("Ash"));
  }

  void playerWindowShowsAPlayerPageAndNarrowsTheChoiceAsOneTypes() {
    Program p(Dir());
    Program::Choose(p.window->ChooseDate(), 1);  // the main table shows Monday's totals
    // Kept to compare with after the player window has opened and the main window has refreshed.
    // The player page covers all games, and computing it must not disturb the Monday totals the
    // main table shows.
    const QStringList monday = Program::Row(p.window->Players(), 9, 4);
    p.Trigger("MnPlayer");
    kordex::ui::PlayerWindow* player = p.analysis->Player();
    QVERIFY(player->isVisible());
    QCOMPARE(player->windowTitle(), QStringLiteral("Player"));
    QCOMPARE(Program::Items(player->Choice()), (QStringList{"Kira", "Vortex", "Zed", "Ash"}));
    QCOMPARE(player->Choice()->currentText(), QStringLiteral("Kira"));
    QCOMPARE(player->Clan()->text(), QStringLiteral("No clan"));
    QCOMPARE(Program::Row(player->Totals(), 1, 2), (QStringList{"Levels played", "3"}));
    QCOMPARE(Program::Row(player->Totals(), 2, 2), (QStringList{"Kills", "11"}));
    // The first cell numbers the player's own levels from the oldest, while the rows run from the
    // newest. Tuesday's dm1 is Kira's third level and so stands first with a 3.
    QCOMPARE(Program::Row(player->Levels(), 1, 5), (QStringList{"3", "tuesday", "dm1", "2", "2"}));
    QCOMPARE(player->Rating()->chart()->series().size(), 1);
    QCOMPARE(player->Rating()->Data().NumPoints(), 3);
    p.window->Refresh();
    QCOMPARE(Program::Row(p.window->Players(), 9, 4), monday);

    // The filter ignores case and looks anywhere in the name: A finds both Kira and Ash. Kira
    // still matches, so she stays chosen; the next letter makes it As, which drops her and moves
    // the page to Ash.
    QTest::keyClicks(player->Filter(), QStringLiteral("A"));
    QCOMPARE(Program::Items(player->Choice()), (QStringList{"Kira", "Ash"}));
    QCOMPARE(player->Choice()->currentText(), QStringLiteral("Kira"));
    QTest::keyClicks(player->Filter(), QStringLiteral("s"));
    QCOMPARE(Program::Items(player->Choice()), (QStringList{"Ash"}));
    QCOMPARE(Program::Row(player->Levels(), 1, 3), (QStringList{"3", "tuesday", "dm1"}));
    QCOMPARE(Program::Row(player->Levels(), 3, 4), (QStringList{"1", "monday", "ctf1", "4"}));
    QTest::keyClicks(player->Filter(), QStringLiteral("x"));
    // Nothing contains Asx, so the choice is empty and the tables must be emptied too rather than
    // keep Ash's rows.
    QCOMPARE(player->Choice()->count(), 0);
    QCOMPARE(player->Levels()->CellText(1, 0), QString());
    player->Filter()->clear();
    // Clearing the filter brings back the full list, in which entry 2 is Zed. Zed's newest level
    // is Tuesday's dm2.
    Program::Choose(player->Choice(), 2);
    QCOMPARE(Program::Row(player->Totals(), 1, 2), (QStringList{"Levels played", "3"}));
    QCOMPARE(player->Levels()->CellText(1, 2), QStringLiteral("dm2"));
  }

  void filterBoxesNarrowTheMainTableAndTheEditorsList() {
    Program p(Dir());
    kordex::ui::GridView* table = p.window->Players();
    QCOMPARE(Program::Row(table, 0, 5), (QStringList{"", "Kira", "Vortex", "Zed", "Ash"}));
    // The names of the columns left visible. Model columns count from 0 without the name column,
    // while CellText() counts that column as 0, hence c + 1.
    const auto shownColumns = [table] {
      QStringList names;
      for (int c = 0; c < table->model()->columnCount(); ++c)
        if (!table->isColumnHidden(c)) names << table->CellText(0, c + 1);
      return names;
    };
    QTest::keyClicks(p.window->PlayerFilter(), QStringLiteral("z"));
    QCOMPARE(shownColumns(), (QStringList{"Zed"}));
    // The square keeps Zed's row; the statistics rows below stay.
    for (int r = 0; r < 4; ++r) QCOMPARE(table->isRowHidden(r), r != 2);
    QVERIFY(!table->isRowHidden(table->model()->rowCount() - 1));
    Program::Choose(p.window->ChooseDate(), 2);  // a new table is narrowed alike
    QCOMPARE(shownColumns(), (QStringList{"Zed"}));
    p.window->PlayerFilter()->clear();
    // Vortex is missing because he did not play on Tuesday, not because of the filter, which is
    // empty again.
    QCOMPARE(shownColumns(), (QStringList{"Kira", "Zed", "Ash"}));

    p.Trigger("MnEditPlayers");
    kordex::ui::EditorWindow* editor = p.analysis->Editor();
    editor->Players()->item(1)->setSelected(true);  // Vortex, hidden
    QTest::keyClicks(editor->PlayerFilter(), QStringLiteral("A"));
    QStringList shown;
    for (int i = 0; i < editor->Players()->count(); ++i)
      if (!editor->Players()->isRowHidden(i)) shown << editor->Players()->item(i)->text();
    QCOMPARE(shown, (QStringList{"Kira", "Ash"}));
    // The model numbers players from 1 and the list counts from 0, so item 1 is player 2. A filter
    // that dropped the selection of rows it hides would make Vortex visible in the tables again.
    QVERIFY(p.session.model.PlayerHidden(2));  // out of sight, still marked
    // Pressed while the filter still hides rows, so that the checks after clearing it cover a list
    // that was used in between. No dialog answer is queued, so the button must not ask anything.
    QTest::mouseClick(editor->Button(QStringLiteral("NewPlayer")), Qt::LeftButton);
    editor->PlayerFilter()->clear();
    for (int i = 0; i < editor->Players()->count(); ++i) QVERIFY(!editor->Players()->isRowHidden(i));
    QVERIFY(editor->Players()->item(1)->isSelected());
  }

  void eventGraphsDrawAndSaveAndPrint() {
    Program p(Dir());
    p.Trigger("MnGraphs");
    kordex::ui::GraphWindow* graph = p.analysis->Graph();
    QVERIFY(graph->isVisible());
    QCOMPARE(graph->windowTitle(), QStringLiteral("Graph"));
    QVERIFY(graph->ChooseDate()->isVisible());
    // The four levels take entries 1 to 4 after the entry at 0, so the entry for the last maps
    // follows at 5.
    QCOMPARE(graph->ChooseMap()->itemText(5), QStringLiteral("Last x Maps"));
    // A reference to the chart's own data and not a copy: the checks after each new choice read
    // the redrawn graph through it.
    const kordex::ChartData& chart = graph->Chart()->Data();
    QVERIFY(graph->Chart()->isVisible());
    QCOMPARE(chart.Legends().front(), std::string("Kira"));

    Program::Choose(graph->ChooseDate(), 1);
    Program::Choose(graph->ChooseMap(), 2);  // ctf1
    graph->Action(QStringLiteral("MnCTFScores"))->trigger();
    QVERIFY(graph->Action(QStringLiteral("MnCTFScores"))->isChecked());
    QCOMPARE(chart.Legends(), (std::vector<std::string>{"Blue", "Red"}));

    graph->Action(QStringLiteral("MnSave"))->trigger();
    QImage saved(Dir() + "/graph.bmp", "BMP");
    QVERIFY(!saved.isNull());
    // The picture must have the size of the chart as it stands in the window. The first two bytes
    // are then read as well, since BM opens every ordinary Windows bitmap file.
    QCOMPARE(saved.size(), graph->Chart()->size());
    QFile file(Dir() + "/graph.bmp");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), QByteArray("BM"));

    const QString pdf = Dir() + "/graph.pdf";
    // Stands in for the print dialog: it directs the printer to a PDF file, and returning true
    // means the user accepted. The size check after printing only guards against an empty or
    // missing file.
    graph->SetPrintDialog([&](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    });
    graph->Action(QStringLiteral("MnPrint"))->trigger();
    QVERIFY(QFileInfo(pdf).size() > 1000);
  }

  void largeEventGraphsAreComputedOffTheWindowsThreadAndCanBeCancelled() {
    Program p(Dir());
    p.Trigger("MnGraphs");
    kordex::ui::GraphWindow* graph = p.analysis->Graph();
    const kordex::ChartData& chart = graph->Chart()->Data();
    graph->TopSeries()->setValue(2);  // the two with the most kills, the others said to be left out
    QCOMPARE(chart.NumSets(), 2);
    QVERIFY(chart.Note().find("2 others are left out") != std::string::npos);
    // Copied, because chart is a live reference and will change. The graph computed on the thread
    // is later compared with these values, so both ways of computing must agree.
    const std::vector<std::string> legends = chart.Legends();
    const int points = chart.NumPoints();

    // Every graph goes to the thread now; the test holds it there until it has looked.
    graph->SetBackgroundFrom(0);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread::id worker;
    // The hook captures released by reference, so giving it a new future makes the same hook wait
    // for the next promise. This must be done only while nothing is being computed, as the worker
    // reads the variable.
    graph->SetWorkerStart([&] {
      worker = std::this_thread::get_id();
      released.wait();
    });
    Program::Choose(graph->ChooseMap(), 0);
    QVERIFY(graph->Computing());
    QVERIFY(graph->Progress()->isVisible());
    QVERIFY(graph->CancelButton()->isVisible());
    QCoreApplication::processEvents();  // the window goes on meanwhile
    release.set_value();
    // QTRY_VERIFY keeps the event loop running while it waits, so the window can take in the
    // finished result.
    QTRY_VERIFY(!graph->Computing());
    // A default id would mean that the hook never ran, and this thread's id that the graph was
    // computed in the window's thread; both are ruled out.
    QVERIFY(worker != std::thread::id() && worker != std::this_thread::get_id());
    QVERIFY(chart.Visible());
    QCOMPARE(chart.Legends(), legends);
    QCOMPARE(chart.NumPoints(), points);
    QVERIFY(!graph->Progress()->isVisible());

    std::promise<void> again;
    released = again.get_future().share();
    // The number of messages so far, to show afterwards that cancelling is reported in the status
    // label and not by a message box.
    const size_t messages = p.dialogs.messages.size();
    Program::Choose(graph->ChooseRanking(), kordex::ColSkill - 1);
    QVERIFY(graph->Computing());
    // Cancel is clicked before the worker is released; in the other order the graph could be
    // finished before the click arrived.
    QTest::mouseClick(graph->CancelButton(), Qt::LeftButton);
    again.set_value();
    QTRY_VERIFY(!graph->Computing());
    QVERIFY(!chart.Visible());
    QVERIFY(graph->Status()->isVisible());
    QCOMPARE(graph->Status()->text(), QStringLiteral("The graph was cancelled."));
    QCOMPARE(p.dialogs.messages.size(), messages);

    // A graph still computed when the window closes is stopped with it.
    std::promise<void> closing;
    released = closing.get_future().share();
    Program::Choose(graph->ChooseRanking(), kordex::ColKills - 1);
    QVERIFY(graph->Computing());
    // Released before close(), since a close that waits for the worker would otherwise never
    // return. The check after it does not run the event loop, so the computation must have ended
    // by the time close() returns.
    closing.set_value();
    graph->close();
    QVERIFY(!graph->Computing());
  }

  void editorHidesSelectedPlayersAndManagesClans() {
    Program p(Dir());
    p.Trigger("MnEditPlayers");
    kordex::ui::EditorWindow* editor = p.analysis->Editor();
    QCOMPARE(editor->Players()->count(), 4);
    QCOMPARE(editor->Clans()->item(0)->text(), QStringLiteral("No Clan"));
    editor->Players()->item(1)->setSelected(true);  // Vortex
    // Selecting a player hides it in the model at once, without waiting for the window to be
    // closed.
    QVERIFY(p.session.model.PlayerHidden(2));

    p.dialogs.inputAnswers.push_back("Alpha");
    QTest::mouseClick(editor->Button(QStringLiteral("ClanNew")), Qt::LeftButton);
    QCOMPARE(editor->Clans()->count(), 2);
    // Row 0 is the entry for no clan, so the new clan is row 1 and also clan 1 in the model.
    // Assigning applies to the selected player, Vortex.
    editor->Clans()->setCurrentRow(1);
    QTest::mouseClick(editor->Button(QStringLiteral("ClanAssign")), Qt::LeftButton);
    QCOMPARE(p.session.model.PlayerClan(2), 1);

    p.dialogs.yesNoAnswers.push_back(false);  // keep Vortex hidden
    QTest::mouseClick(editor->Button(QStringLiteral("Command1")), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    QCOMPARE(p.dialogs.questions.back(),
             std::string("Some players are still selected.\rThey will not be displayed in the tables.\rDo you "
                         "want to deselect them?"));
    QStringList header;
    for (int c = 1; c <= 3; ++c) header << p.window->Players()->CellText(0, c);
    QCOMPARE(header, (QStringList{"Kira", "Zed", "Ash"}));
    QVERIFY(p.window->Action("MnClanTeamScores")->isEnabled());
  }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(AnalysisWindowsTest)
#include "analysis_windows_test.moc"
