/*
 * Shows the blue and red teams beside a grid of their scores and lets clicks move players between
 * them. Each action runs on the view, with model errors reported as messages, and ShowView then
 * refills the lists and fits the window to the grid. The graph window is shared by reference: this
 * window disables itself while the graph is up and watches for its hide event to take input again.
 */
#include "kordex/ui/team_scores_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "kordex/ui/graph_window.h"
#include "kordex/ui/grid_view.h"
#include "kordex/ui/list_fill.h"
#include "kordex/ui/qt_text.h"
#include "kordex/ui/report_errors.h"
#include "kordex/ui/screen_units.h"

namespace kordex::ui {

TeamScoresWindow::TeamScoresWindow(MainSelection& selection, GraphWindow& graph, Dialogs& dialogs, QWidget* parent)
    : AnalysisDialog(parent),
      view_(selection),
      graph_(graph),
      dialogs_(dialogs),
      blue_(new QListWidget(this)),
      red_(new QListWidget(this)),
      grid_(new GridView(this)),
      graphButton_(new QPushButton("Graph", this)) {
  // A fixed window without a close button: OK hides it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle("Team Scores");
  setObjectName("TeamScores");
  blue_->setObjectName("Blue");
  red_->setObjectName("Red");
  grid_->setObjectName("TSc");
  graphButton_->setObjectName("Graph");
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OK");

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("Blue Team:", this), 0, 0);
  layout->addWidget(blue_, 1, 0);
  layout->addWidget(new QLabel("Red Team:", this), 2, 0);
  layout->addWidget(red_, 3, 0);
  // The grid spans the four rows of captions and lists; aligned to the top, it leaves spare height
  // below itself.
  layout->addWidget(grid_, 0, 1, 4, 1, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(graphButton_);
  buttons->addWidget(ok);
  layout->addLayout(buttons, 4, 0, 1, 2);
  blue_->setFixedWidth(160);
  red_->setFixedWidth(160);

  // Blue needs a double click, so a single click there just selects; in the red list one click
  // already moves the player.
  connect(blue_, &QListWidget::itemDoubleClicked, this, &TeamScoresWindow::BlueDoubleClicked);
  connect(red_, &QListWidget::itemClicked, this, &TeamScoresWindow::RedClicked);
  connect(graphButton_, &QPushButton::clicked, this, &TeamScoresWindow::GraphClicked);
  connect(ok, &QPushButton::clicked, this, &QWidget::hide);
  graph_.installEventFilter(this);

  view_.BuildGrid();
  grid_->SetGrid(&view_.TSc());
}

// A refusal by the view, or an error reported on the way, leaves before Open, so the window is not
// brought up with unfinished results.
void TeamScoresWindow::OpenFromMenu() {
  ReportingErrors(dialogs_, [this] {
    if (!view_.Open(dialogs_)) return;
    ShowView();
    Open();
  });
}

// ShowView stands outside the reporting block, so the widgets are refreshed from the view even
// after a reported error.
void TeamScoresWindow::Activated() {
  ReportingErrors(dialogs_, [this] {
    view_.BuildGrid();
    view_.UpDateTeams();
  });
  ShowView();
}

void TeamScoresWindow::ShowView() {
  FillList(blue_, view_.Blue());
  FillList(red_, view_.Red());
  // In a game total a move would rewrite the game's last map; the lists only show the teams.
  const QString tip = view_.MovesEnabled() ? QString() : QString("Teams can be changed for a single map only.");
  blue_->setToolTip(tip);
  red_->setToolTip(tip);
  grid_->Refresh();
  // The window is fitted to the grid of the current column width, no larger; on a screen too
  // small for it the grid scrolls.
  int width = grid_->verticalHeader()->width() + 2 * grid_->frameWidth();
  // With a row header of 30, a frame of 1 and three columns of 60 pixels, the width is 30 + 2 +
  // 180 = 212.
  for (int c = 0; c < grid_->model()->columnCount(); ++c) width += grid_->columnWidth(c);
  int height = grid_->horizontalHeader()->height() + 2 * grid_->frameWidth();
  for (int r = 0; r < grid_->model()->rowCount(); ++r) height += grid_->rowHeight(r);
  grid_->SetPreferredSize(QSize(width, height));
  grid_->setMaximumSize(width, height);
  // The size hint depends on the grid size set above, and resize is held to the maximum, so the
  // old maximum must be replaced before the window can grow.
  setMaximumSize(sizeHint());
  resize(sizeHint());
  KeepOnScreen(this);
}

// Undoes the setEnabled(false) of GraphClicked. The event is passed on, so the graph window still
// hides as usual.
bool TeamScoresWindow::eventFilter(QObject* watched, QEvent* e) {
  // The graph window's OK hands the input back.
  if (watched == &graph_ && e->type() == QEvent::Hide) setEnabled(true);
  return AnalysisDialog::eventFilter(watched, e);
}

// The name is taken from the item before ShowView refills the list, after which the item may no
// longer exist.
void TeamScoresWindow::BlueDoubleClicked(QListWidgetItem* item) {
  if (!item || !view_.MovesEnabled()) return;
  ReportingErrors(dialogs_, [&] { view_.MoveToRed(ToBytes(item->text())); });
  ShowView();
}

void TeamScoresWindow::RedClicked(QListWidgetItem* item) {
  if (!item || !view_.MovesEnabled()) return;
  ReportingErrors(dialogs_, [&] { view_.MoveToBlue(ToBytes(item->text())); });
  ShowView();
}

// The chart is filled before it is shown, and this window is disabled first, so the teams cannot
// be changed here while their graph is open.
void TeamScoresWindow::GraphClicked() {
  view_.FillGraph(graph_.View().Chart());
  graph_.View().AllGraphVisible(false);
  setEnabled(false);
  graph_.ShowPrepared();
}

}  // namespace kordex::ui
