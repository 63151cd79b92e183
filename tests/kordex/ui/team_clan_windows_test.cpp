// The team and clan score windows opened from the main menu on a CTF game with clans.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "kordex/ui/analysis_menu.h"
#include "kordex/ui/clan_scores_window.h"
#include "kordex/ui/graph_window.h"
#include "kordex/ui/grid_view.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/ui/log_progress_window.h"
#include "kordex/ui/scores_menu.h"
#include "kordex/ui/team_scores_window.h"
#include "tests/kordex/support/log_builder.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/ui/test_program.h"

using kordex::testing::Flag;
using kordex::testing::LogBuilder;

namespace {

using kordex::testing::TestProgram;

// These two only forward, so that the tests can list a selector or a list widget without naming a
// Program.
QStringList Items(const QListWidget* list) { return TestProgram::Items(list); }
QStringList Items(const QComboBox* box) { return TestProgram::Items(box); }

// The program as main() builds it, on a database of one CTF game: red Ann and Dan against
// blue Bob and Cat on ctf1; on ctf2 Dan plays blue. Ann and Dan are clan Alpha, Bob and Cat
// clan Bravo.
struct Program : kordex::testing::TestProgram {
  // The base class has already built the window and menus. The log then goes in through the menu
  // as a user would add it, while the clans are set directly in the model.
  explicit Program(const QString& dir) {
    Start(dir.toStdString() + "/");

    LogBuilder log;
    log.Level("ctf1");
    // The victim comes first: Ann kills Bob three times. With the next line red has 3 + 1 = 4
    // kills and blue 1 + 1 = 2.
    for (int i = 0; i < 3; ++i) log.Frag("Bob", "Ann");
    log.Frag("Ann", "Bob").Frag("Cat", "Dan").Frag("Dan", "Cat");
    // The flags settle the teams: whoever takes the blue flag plays red. On ctf2 Dan takes the red
    // flag instead, which puts him on blue there.
    log.Got("Ann", Flag::Blue).Got("Bob", Flag::Red).Got("Dan", Flag::Blue).Got("Cat", Flag::Red);
    log.Captured("Ann", Flag::Blue);
    log.Level("ctf2").Frag("Ann", "Dan").Frag("Bob", "Ann").Frag("Cat", "Ann");
    log.Got("Ann", Flag::Blue).Got("Bob", Flag::Red).Got("Dan", Flag::Red).Got("Cat", Flag::Red);
    log.Captured("Dan", Flag::Red);
    dialogs.fileAnswers.push_back(log.WriteTo(dir.toStdString(), "friday.log"));
    dialogs.inputAnswers.push_back("friday");
    Trigger("MnAddLog");
    // Closes the modal progress window, so that the tests find the main window free.
    if (window->Progress()->OkButton()->isEnabled()) QTest::mouseClick(window->Progress()->OkButton(), Qt::LeftButton);

    kordex::StatisticsModel& m = session.model;
    // The number of clans is set first, then the names and members that refer to clans 1 and 2.
    m.SetClanCount(2);
    m.SetClanName(1, "Alpha");
    m.SetClanName(2, "Bravo");
    // Slots differ between records, so each player is looked up in record 0, the one whose slots
    // SetPlayerClan is given here.
    for (const char* name : {"Ann", "Dan"}) m.SetPlayerClan(m.FindSlot(0, name), 1);
    for (const char* name : {"Bob", "Cat"}) m.SetPlayerClan(m.FindSlot(0, name), 2);
    // The model was changed behind the window's back, so the window has to be told to show it
    // anew.
    window->Refresh();
  }
};

}  // namespace

class TeamClanWindowsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;

 private slots:
  // Runs before each test, so every Program starts on a directory without a database.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::copy(QStringLiteral(KORDEX_SOURCE_DATA "/zwisch.dat"), dir_->path() + "/zwisch.dat"));
  }

  void teamScoresOfOneMapMovesAndGraph() {
    Program p(dir_->path());
    QVERIFY(!p.window->Action("MnCTFTeamScores")->isEnabled());  // "All Games", "All Maps"
    p.Choose(p.window->ChooseDate(), 1);
    // One game and one map have to be chosen before the team entry is enabled; 1 is ctf1, since 0
    // stands for all maps.
    p.Choose(p.window->ChooseMap(), 1);
    p.Trigger("MnCTFTeamScores");

    kordex::ui::TeamScoresWindow* team = p.scores->Teams();
    QVERIFY(team->isVisible());
    QCOMPARE(team->windowTitle(), QStringLiteral("Team Scores"));
    QCOMPARE(Items(team->BlueList()), (QStringList{"Bob", "Cat"}));
    QCOMPARE(Items(team->RedList()), (QStringList{"Ann", "Dan"}));
    kordex::ui::GridView* grid = team->Grid();
    QCOMPARE(grid->CellText(0, 1), QStringLiteral("Blue Team"));
    // Column 1 is blue and column 2 red; the rows are the statistics. Blue's two kills are one
    // each by Bob and Cat.
    QCOMPARE(grid->CellText(kordex::ColKills, 1), QStringLiteral("2"));
    QCOMPARE(grid->CellText(kordex::ColKills, 2), QStringLiteral("4"));
    // One capture, worth 15 and 10 for the other red player.
    QCOMPARE(grid->CellText(kordex::ColFlagCaptures, 2), QStringLiteral("25"));

    // A double-click on a blue name moves him to red, in the map record itself.
    QListWidgetItem* bob = team->BlueList()->item(0);
    // The signal is emitted directly, so the test does not depend on where the item is drawn.
    emit team->BlueList()->itemDoubleClicked(bob);
    QCOMPARE(Items(team->RedList()), (QStringList{"Ann", "Bob", "Dan"}));
    const kordex::StatisticsModel& m = p.session.model;
    // The slot is looked up in record 1 itself, which shows that the move reached the data and not
    // just the lists.
    QCOMPARE(m.SlotTeam(1, m.FindSlot(1, "Bob")), kordex::kTeamRed);
    // A click on a red name moves him back.
    emit team->RedList()->itemClicked(team->RedList()->item(1));
    QCOMPARE(Items(team->BlueList()), (QStringList{"Bob", "Cat"}));

    QTest::mouseClick(team->GraphButton(), Qt::LeftButton);
    kordex::ui::GraphWindow* graph = p.analysis->Graph();
    QVERIFY(graph->isVisible());
    // The team window is blocked while its graph is open and is released when the graph is hidden,
    // as checked at the end.
    QVERIFY(!team->isEnabled());
    // The graph belongs to the map of the team window, so it offers no choice of its own.
    QVERIFY(!graph->ChooseDate()->isVisible());
    const kordex::ChartData& chart = graph->View().Chart();
    QCOMPARE(chart.NumSets(), 2);
    QCOMPARE(chart.Legend(1), std::string("Blue"));
    // Set 2 is red, and its last point is the final score: 4 kills, 15 for Ann's capture and 10
    // for Dan, 29 in all.
    QCOMPARE(chart.Value(2, chart.NumPoints()), 4.0f + 15.0f + 10.0f);
    graph->hide();
    QVERIFY(team->isEnabled());
  }

  void teamScoresOfAGameTotalListTheLatestTeams() {
    Program p(dir_->path());
    p.Choose(p.window->ChooseDate(), 1);
    p.Choose(p.window->ChooseMap(), 2);
    // Back to index 0, which now means all maps of the chosen game rather than of all games.
    p.Choose(p.window->ChooseMap(), 0);
    p.Trigger("MnCTFTeamScores");
    kordex::ui::TeamScoresWindow* team = p.scores->Teams();
    // Dan was red on ctf1 and blue on ctf2. The later map decides, so he is listed once, under
    // blue.
    QCOMPARE(Items(team->BlueList()), (QStringList{"Bob", "Cat", "Dan"}));
    QCOMPARE(Items(team->RedList()), (QStringList{"Ann"}));
    // A total is no single map record, so there is nothing a move could be written to.
    QVERIFY(!team->View().MovesEnabled());
    // Item 2 is Dan; the double-click must leave both teams as they are.
    emit team->BlueList()->itemDoubleClicked(team->BlueList()->item(2));
    QCOMPARE(Items(team->RedList()), (QStringList{"Ann"}));
  }

  void clanScoresSummaryAndOneMatch() {
    Program p(dir_->path());
    // Unlike the team scores, this entry is enabled with "All Games" and "All Maps" selected.
    p.Trigger("MnClanTeamScores");
    kordex::ui::ClanScoresWindow* clans = p.scores->Clans();
    QVERIFY(clans->isVisible());
    QCOMPARE(clans->windowTitle(), QStringLiteral("Clan Scores"));
    QCOMPARE(Items(clans->ClanBox()), (QStringList{"Alpha", "Bravo"}));
    QCOMPARE(Items(clans->MapBox()), (QStringList{"All Maps", "ctf1", "ctf2"}));
    kordex::ui::GridView* grid = clans->Grid();
    QCOMPARE(grid->CellText(0, 3), QStringLiteral("Point-Balance"));
    QCOMPARE(grid->CellText(1, 0), QStringLiteral("Alpha"));
    QCOMPARE(grid->CellText(2, 0), QStringLiteral("Bravo"));
    QCOMPARE(grid->CellText(1, 1), QStringLiteral("2"));
    // isHidden() asks for the widget's own state, whatever its parents show. The summary has no
    // winner, so the captions and the second player list are put away.
    QVERIFY(clans->Caption(0)->isHidden());
    QVERIFY(clans->PlayerList(1)->isHidden());
    QCOMPARE(Items(clans->PlayerList(0)), (QStringList{"Ann", "Dan"}));

    // Choosing one map turns the summary into a single match: the same grid gets other headings,
    // and the captions and the second list appear.
    p.Choose(clans->MapBox(), 1);
    QVERIFY(!clans->Caption(0)->isHidden());
    // ctf1: Alpha's 4 frags and 15 capture points against Bravo's 2 frags.
    QCOMPARE(clans->Caption(0)->text(), QStringLiteral("Alpha won by 17 points!"));
    QCOMPARE(clans->Caption(1)->text(), QStringLiteral("Bravo lost by 17 points!"));
    QCOMPARE(clans->Caption(2)->text(), QStringLiteral("Players without or third Clan"));
    QCOMPARE(Items(clans->PlayerList(1)), (QStringList{"Bob", "Cat"}));
    QCOMPARE(grid->CellText(0, 3), QStringLiteral("Totals"));
    // The main window shows the match's record under "All Games".
    QCOMPARE(p.window->ChooseDate()->currentIndex(), 0);
    // Choosing the match here moves the main window's map selector too.
    QCOMPARE(p.window->ChooseMap()->currentIndex(), 1);
  }
};

QTEST_MAIN(TeamClanWindowsTest)
#include "team_clan_windows_test.moc"
