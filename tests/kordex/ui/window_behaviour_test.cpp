// How the windows behave around their contents: the About window closed any way, columns
// wide enough for their texts, the menus' mnemonics, Escape, and message boxes that open over
// the window that asked.

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "kordex/store/database_file.h"
#include "kordex/ui/about_window.h"
#include "kordex/ui/analysis_menu.h"
#include "kordex/ui/analysis_windows.h"
#include "kordex/ui/graph_window.h"
#include "kordex/ui/grid_view.h"
#include "kordex/ui/info_window.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/ui/options_dialog.h"
#include "kordex/ui/qt_dialogs.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/views/model_fixture.h"

using kordex::testing::AddLevel;
using kordex::testing::ScriptedDialogs;

namespace {

constexpr const char* kLongName = "[OX]Spindleshanks";

// One CTF game whose players' names are longer than the column option allows.
void WriteDatabase(const QString& dir) {
  // Builds the model directly, without reading a log, so the names and frags are exactly those
  // given here.
  kordex::testing::ViewsModelBuilder b;
  const int g = b.AddGame("monday");
  AddLevel(b, g,
           {"ctf1",
            {kLongName, "Kira", "Zed"},
            {{kLongName, "Kira"}, {"Kira", "Zed"}, {"Zed", kLongName}},
            {},
            {kLongName}});
  kordex::KordexSettings settings;
  // Only the directory is set; the file name stays the default, which is also the one that StartUp
  // looks for in the tests.
  settings.DataDir = dir.toStdString() + "/";
  kordex::DatabaseOptions options;
  // A failing QVERIFY leaves only this function. It marks the test as failed, but init() itself
  // runs on.
  QVERIFY(kordex::SaveDataToDisk(b.model, options, settings).Saved());
}

// A smaller program than the other window tests use. The dialogs come from outside, so a test can
// pass scripted ones or the real Qt ones.
struct Program {
  // The window and menu use dialogs for as long as they live, so the caller declares it before the
  // Program. The window is not shown here; a test that needs it visible does that itself.
  Program(const QString& dir, kordex::Dialogs& dialogs) {
    window = std::make_unique<kordex::ui::KordexWindow>(session, dialogs);
    analysis = std::make_unique<kordex::ui::AnalysisMenu>(*window, session, dialogs);
    kordex::StartUp(session, dir.toStdString() + "/", dialogs);
    window->Refresh();
  }
  // The menu is attached to the window and so has to go first.
  ~Program() { analysis.reset(); }
  void Trigger(const char* mnName) {
    QAction* action = window->Action(QString::fromLatin1(mnName));
    // A missing action fails here by name, before it is used.
    QVERIFY2(action && action->isEnabled(), mnName);
    action->trigger();
  }

  // Declared before the window and the menu, which refer to it, and so destroyed after them.
  kordex::KordexSession session;
  std::unique_ptr<kordex::ui::KordexWindow> window;
  std::unique_ptr<kordex::ui::AnalysisMenu> analysis;
};

// The first text of the grid that its column cuts, or an empty text when all fit.
QString CutText(const kordex::ui::GridView* grid) {
  // Cells and the two headers may have different fonts, so each kind of text is measured with its
  // own.
  const QFontMetrics cells(grid->font());
  const QFontMetrics names(grid->verticalHeader()->font());
  const QFontMetrics captions(grid->horizontalHeader()->font());
  const QAbstractItemModel* model = grid->model();
  // A hidden row header cuts nothing that can be seen, so its names are left out.
  if (grid->verticalHeader()->isVisible()) {
    for (int r = 0; r < model->rowCount(); ++r) {
      const QString name = model->headerData(r, Qt::Vertical).toString();
      // A text exactly as wide as its column counts as cut too, since it would leave no room for a
      // margin. The text is returned so that a failed comparison names it.
      if (names.horizontalAdvance(name) >= grid->verticalHeader()->width()) return name;
    }
  }
  for (int c = 0; c < model->columnCount(); ++c) {
    const QString caption = model->headerData(c, Qt::Horizontal).toString();
    if (captions.horizontalAdvance(caption) >= grid->columnWidth(c)) return caption;
    for (int r = 0; r < model->rowCount(); ++r) {
      const QString text = model->data(model->index(r, c)).toString();
      if (cells.horizontalAdvance(text) >= grid->columnWidth(c)) return text;
    }
  }
  return {};
}

// The window that a message box shown through dialogs belongs to.
QWidget* OwnerOfMessage(kordex::ui::QtDialogs& dialogs) {
  QWidget* owner = nullptr;
  // Has to be set up before Message(), which does not return until the box is closed. The timer
  // fires in the box's own event loop, notes the owner and accepts the box, so the references are
  // still valid then.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      owner = box->parentWidget();
      box->accept();
    }
  });
  dialogs.Message("A message.");
  return owner;
}

// The grid view's measure of a column beside the table's own, which asks every cell.
class MeasuredGridView : public kordex::ui::GridView {
 public:
  // sizeHintForColumn is protected, which is why a subclass is needed. This call reaches the grid
  // view's version, the next one names QTableView to go past it.
  int Own(int column) const { return sizeHintForColumn(column); }
  int Table(int column) const { return QTableView::sizeHintForColumn(column); }
};

}  // namespace

class WindowBehaviourTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  QString Dir() const { return dir_->path(); }

 private slots:
  // The database is written before each test, so a Program on this directory starts with one game
  // and not with the message about missing data.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::copy(QStringLiteral(KORDEX_SOURCE_DATA "/zwisch.dat"), Dir() + "/zwisch.dat"));
    WriteDatabase(Dir());
  }

  void aboutClosedAnyWayShowsTheMainWindow() {
    // Each way is paired with a name, which appears in the failure text and tells which one went
    // wrong.
    const std::vector<std::pair<const char*, std::function<void(kordex::ui::AboutWindow*)>>> ways = {
        {"OK", [](kordex::ui::AboutWindow* a) { QTest::mouseClick(a->findChild<QWidget*>("OK"), Qt::LeftButton); }},
        {"title bar", [](kordex::ui::AboutWindow* a) { a->close(); }},
        {"Escape", [](kordex::ui::AboutWindow* a) { QTest::keyClick(a, Qt::Key_Escape); }},
    };
    for (const auto& [way, close] : ways) {
      ScriptedDialogs dialogs;
      // A new program for each way, so that the window shown again by one cannot help the next.
      Program p(Dir(), dialogs);
      kordex::ui::AboutWindow* about = p.window->About();
      about->ShowPainted();
      // The main window stays away while About is open; closing About is what brings it up.
      QVERIFY2(!p.window->isVisible(), way);
      close(about);
      QVERIFY2(!about->isVisible(), way);
      QVERIFY2(p.window->isVisible(), way);
    }
  }

  void columnsAreWideEnoughForTheirTextsAndTheOption() {
    ScriptedDialogs dialogs;
    Program p(Dir(), dialogs);
    p.window->show();
    kordex::ui::GridView* table = p.window->Players();
    // "All Maps" of all games, then the CTF map with its 14 rows ("Flag Captures").
    QCOMPARE(CutText(table), QString());
    // The choice is made in the session's selection rather than in the selectors, and the table
    // has to follow it.
    p.session.selection.SelectGame(1);
    p.session.selection.SelectMap(1);
    // Three players and 14 statistics; the model does not count the heading row.
    QCOMPARE(table->model()->rowCount(), 3 + 14);
    QCOMPARE(CutText(table), QString());
    for (int c = 0; c < table->model()->columnCount(); ++c)
      QVERIFY(table->columnWidth(c) >= table->TwipsToPixels(1000));

    // The option stays the least width.
    p.session.options.ColumnWidth = "3000";
    p.session.selection.Redraw();
    // 3000 twips are 200 pixels at 96 dpi, more than any text here needs, so every column has
    // exactly this width.
    for (int c = 0; c < table->model()->columnCount(); ++c) QCOMPARE(table->columnWidth(c), table->TwipsToPixels(3000));
    QCOMPARE(table->verticalHeader()->width(), table->TwipsToPixels(3000));
    p.session.options.ColumnWidth = "400";
    // Changing the option alone moves nothing; the redraw applies it. 400 twips are about 27
    // pixels at 96 dpi, too narrow for the long name, so here the texts set the width.
    p.session.selection.Redraw();
    QCOMPARE(CutText(table), QString());

    p.Trigger("MnRanking");
    // The same rule has to hold for the grids of the other windows, which the menu entries open
    // one after another.
    QCOMPARE(CutText(p.analysis->Ranking()->Grid()), QString());
    p.Trigger("MnLiga");
    QCOMPARE(CutText(p.analysis->League()->Grid()), QString());
    p.Trigger("MnHistory");
    QCOMPARE(CutText(p.analysis->History()->Maps()), QString());
  }

  void columnWidthsMeasureEachTextOnceAsTheTableWould() {
    // Numbers and texts, repeated, the widest of each column far down.
    kordex::Grid grid(8, 3);
    // One number for each of rows 1 to 7, hence the r - 1. Repeated values check that skipping a
    // text already measured does not change the width, and the widest comes last.
    const int32_t numbers[] = {0, 7, 7, 0, 11, 0, 1048576};
    for (int r = 1; r < 8; ++r) {
      grid.SetText(r, 0, "player " + std::to_string(r));
      grid.SetNumber(r, 1, numbers[r - 1]);
      grid.SetText(r, 2, r < 7 ? "1.5" : "a much longer text");
    }
    // Replaces the "1.5" of row 3, so this column has three different texts.
    grid.SetText(3, 2, "-2");
    MeasuredGridView view;
    view.SetGrid(&grid);
    view.show();
    // View columns 0 and 1 are grid columns 1 and 2. The quicker measure must give the same width
    // as Qt's own.
    for (int c = 0; c < 2; ++c) QCOMPARE(view.Own(c), view.Table(c));
    QVERIFY(view.Own(1) > view.Own(0));  // the long text of the last row counts
  }

  void altAndTheLetterOpenTheMenus() {
    ScriptedDialogs dialogs;
    Program p(Dir(), dialogs);
    p.window->show();
    // Mnemonics are handled only in the active window, so the keys have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    for (const auto& [key, name] : {std::pair{Qt::Key_F, "MnFile"}, {Qt::Key_V, "MnView"}, {Qt::Key_H, "MnHelpMenu"}}) {
      auto* menu = p.window->findChild<QMenu*>(QString::fromLatin1(name));
      QVERIFY(menu);
      QTest::keyClick(p.window.get(), key, Qt::AltModifier);
      QTRY_VERIFY2(menu->isVisible(), name);
      // The open menu takes the keys, so it must be closed before the next letter is sent to the
      // window.
      QTest::keyClick(menu, Qt::Key_Escape);
      QTRY_VERIFY2(!menu->isVisible(), name);
    }
    QCOMPARE(p.window->Action("MnAddLog")->text(), QStringLiteral("A&dd a Zentor Log"));
    QCOMPARE(p.analysis->Graph()->Action("MnTeamScores")->text(), QStringLiteral("&Teamscores"));
  }

  void escapeClosesTheSecondaryWindows() {
    ScriptedDialogs dialogs;
    Program p(Dir(), dialogs);
    p.window->show();
    // Functions rather than pointers, so that each window is asked for only after its menu entry
    // has been triggered.
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows = {
        {"MnRanking", [&] { return p.analysis->Ranking(); }}, {"MnLiga", [&] { return p.analysis->League(); }},
        {"MnPvP", [&] { return p.analysis->Pvp(); }},         {"MnHistory", [&] { return p.analysis->History(); }},
        {"MnGraphs", [&] { return p.analysis->Graph(); }},    {"MnEditPlayers", [&] { return p.analysis->Editor(); }},
        {"MnInfo", [&] { return p.window->Info(); }},         {"MnOptions", [&] { return p.window->Options(); }},
    };
    for (const auto& [entry, window] : windows) {
      p.Trigger(entry);
      QWidget* w = window();
      QVERIFY2(w->isVisible(), entry);
      // The key goes straight to the window, so the result does not depend on which one is active.
      QTest::keyClick(w, Qt::Key_Escape);
      QVERIFY2(!w->isVisible(), entry);
    }
    // Escape closes the secondary windows only; the main window is still there after all of them.
    QVERIFY(p.window->isVisible());
  }

  void aMessageOpensOverTheWindowThatAsked() {
    // The real dialogs, since scripted ones open no box whose owner could be checked.
    kordex::ui::QtDialogs dialogs;
    Program p(Dir(), dialogs);
    // The main window is set as parent, yet the first box below has to belong to the ranking
    // window.
    dialogs.SetParent(p.window.get());
    p.window->show();
    p.Trigger("MnRanking");
    QWidget* ranking = p.analysis->Ranking();
    ranking->activateWindow();
    // The owner follows the active window, and activation may arrive later, so the test waits for
    // it before asking.
    QVERIFY(QTest::qWaitForWindowActive(ranking));
    QCOMPARE(OwnerOfMessage(dialogs), ranking);
    // Asked from the main window, the box is the main window's.
    p.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    QCOMPARE(OwnerOfMessage(dialogs), p.window.get());
  }
};

QTEST_MAIN(WindowBehaviourTest)
#include "window_behaviour_test.moc"
