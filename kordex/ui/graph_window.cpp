/*
 * Puts a GraphView on screen with three selectors, a chart and menus that save, print or switch
 * the series. The selector and Teamscores handlers change the view and then call ShowView, which
 * copies lists, ticks and visibility into the widgets and redraws the chart. Showing and hiding
 * reach the view through the Qt events, whichever way they come about. Saving and printing both
 * take their image from the chart widget.
 */
#include "kordex/ui/graph_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "kordex/ui/chart_widget.h"
#include "kordex/ui/list_fill.h"
#include "kordex/ui/qt_text.h"

namespace kordex::ui {

GraphWindow::GraphWindow(GraphView& view, Dialogs& dialogs, const std::string& dataDir, QWidget* parent)
    : QMainWindow(parent, Qt::Window), view_(view), dialogs_(dialogs), dataDir_(dataDir) {
  setObjectName(QStringLiteral("FPG"));
  setWindowTitle(QStringLiteral("Graph"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* selectors = new QHBoxLayout();
  chooseDate_ = new QComboBox(central);
  chooseDate_->setObjectName(QStringLiteral("ChooseDate"));
  chooseMap_ = new QComboBox(central);
  chooseMap_->setObjectName(QStringLiteral("ChooseMap"));
  chooseRanking_ = new QComboBox(central);
  chooseRanking_->setObjectName(QStringLiteral("ChooseRanking"));
  for (QComboBox* box : {chooseDate_, chooseMap_, chooseRanking_}) {
    box->setMinimumContentsLength(14);
    selectors->addWidget(box);
  }
  selectors->addStretch();
  layout->addLayout(selectors);
  // The widget keeps a reference to the view's chart data, so later changes made by the view need
  // only a Render, not a new hand-over.
  chart_ = new ChartWidget(view.Chart(), central);
  chart_->setObjectName(QStringLiteral("PG"));
  layout->addWidget(chart_, 1);
  ok_ = new QPushButton(QStringLiteral("OK"), central);
  ok_->setObjectName(QStringLiteral("Command1"));
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(ok_);
  layout->addLayout(buttons);
  setCentralWidget(central);
  BuildMenus();
  resize(900, 560);

  // Each selector click runs the view, which computes what the window then shows.
  connect(chooseDate_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    view_.SelectGame(i);
    ShowView();
  });
  connect(chooseMap_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    view_.SelectMap(i);
    ShowView();
  });
  connect(chooseRanking_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    view_.SelectColumn(i);
    ShowView();
  });
  connect(ok_, &QPushButton::clicked, this, &QWidget::hide);
  // The default print question; SetPrintDialog replaces this function, and a false result ends
  // Print without output or message.
  askPrinter_ = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
}

void GraphWindow::BuildMenus() {
  QMenu* exportMenu = menuBar()->addMenu(QStringLiteral("&Export"));
  exportMenu->menuAction()->setObjectName(QStringLiteral("MnExport"));
  QAction* save = exportMenu->addAction(QStringLiteral("&Save (graph.bmp)"));
  save->setObjectName(QStringLiteral("MnSave"));
  connect(save, &QAction::triggered, this, [this] { SaveBitmap(); });
  QAction* print = exportMenu->addAction(QStringLiteral("&Print"));
  print->setObjectName(QStringLiteral("MnPrint"));
  connect(print, &QAction::triggered, this, &GraphWindow::Print);

  QAction* player = menuBar()->addAction(QStringLiteral("&Player"));
  player->setObjectName(QStringLiteral("MnPlayer"));
  connect(player, &QAction::triggered, this, [this] {
    if (openEditor_) openEditor_();
  });

  QMenu* teams = menuBar()->addMenu(QStringLiteral("&Teamscores"));
  teams->menuAction()->setObjectName(QStringLiteral("MnTeamScores"));
  ctfScores_ = teams->addAction(QStringLiteral("&CTF Teams Scores"));
  ctfScores_->setObjectName(QStringLiteral("MnCTFScores"));
  clanScores_ = teams->addAction(QStringLiteral("C&lan Team Scores"));
  clanScores_->setObjectName(QStringLiteral("MnClanTeamScores"));
  // Qt flips a checkable action before it emits triggered; ShowView then sets both ticks from the
  // view, so the view decides which stay. setChecked does not emit triggered, so this cannot loop.
  for (QAction* a : {ctfScores_, clanScores_}) a->setCheckable(true);
  connect(ctfScores_, &QAction::triggered, this, [this] {
    view_.ClickCTFScores();
    ShowView();
  });
  connect(clanScores_, &QAction::triggered, this, [this] {
    view_.ClickClanTeamScores();
    ShowView();
  });
}

// Searches all nested children by object name, so the names set in BuildMenus are the keys; an
// unknown name gives a null pointer.
QAction* GraphWindow::Action(const QString& name) const { return findChild<QAction*>(name); }

void GraphWindow::OpenEventGraphs() {
  // Shown first, so the chart that Open's column click draws lands on the visible window.
  show();
  raise();
  activateWindow();
  view_.Open();
  ShowView();
}

void GraphWindow::ShowPrepared() {
  // show() sends no show event to a window that is already visible, so the view is told here and
  // ShowView is called below; for a hidden window showEvent does both as well.
  view_.Show();
  show();
  raise();
  ShowView();
}

void GraphWindow::ShowView() {
  const bool visible = view_.SelectorsVisible();
  for (QComboBox* box : {chooseDate_, chooseMap_, chooseRanking_}) box->setVisible(visible);
  FillCombo(chooseDate_, view_.ChooseDate(), view_.DateIndex());
  FillCombo(chooseMap_, view_.ChooseMap(), view_.MapIndex());
  FillCombo(chooseRanking_, view_.ChooseRanking(), view_.RankingIndex());
  ctfScores_->setChecked(view_.CTFScoresTicked());
  clanScores_->setChecked(view_.ClanTeamScoresTicked());
  chart_->Render();
}

void GraphWindow::showEvent(QShowEvent* e) {
  view_.Show();
  ShowView();
  QMainWindow::showEvent(e);
}

void GraphWindow::keyPressEvent(QKeyEvent* e) {
  // Escape closes it as it closes the dialogs.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    hide();
    return;
  }
  QMainWindow::keyPressEvent(e);
}

// Runs for OK, Escape and closing alike, so view_.Hide() needs to be called only here.
void GraphWindow::hideEvent(QHideEvent* e) {
  view_.Hide();
  QMainWindow::hideEvent(e);
}

bool GraphWindow::SaveBitmap() {
  // The name is appended as it is, so dataDir_ has to end with a separator: "out/" gives
  // "out/graph.bmp".
  const std::string path = dataDir_ + "graph.bmp";
  // Saving overwrites the file without asking.
  if (chart_->Picture().save(FromPath(path), "BMP")) return true;
  dialogs_.Message("The graph could not be saved to " + path + ".");
  return false;
}

void GraphWindow::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  if (!askPrinter_(printer)) return;
  QPainter painter;
  if (!painter.begin(&printer)) {
    dialogs_.Message("The graph could not be printed.");
    return;
  }
  // Drawn from the scene, so the printout is as sharp as the printer allows.
  const QRect page = painter.viewport();
  // The largest size with the chart's proportions that fits the page: a 900 by 500 chart on a 9000
  // by 6000 page is limited by the width and becomes 9000 by 5000, placed at the top left.
  const QSize size = chart_->size().scaled(page.size(), Qt::KeepAspectRatio);
  chart_->render(&painter, QRectF(page.topLeft(), size), chart_->viewport()->rect());
  painter.end();
}

}  // namespace kordex::ui
