/*
 * Shows the ranking table for the column chosen in the combo box and puts its graph into a
 * separate graph window. The view is built on that window's chart, so drawing the graph here
 * changes what the other window shows. Activation and a new choice both update the view first and
 * then call ShowView, which brings the labels, the combo box, the Graph button and the grid in
 * line with it.
 */
#include "kordex/ui/analysis_windows.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "kordex/ui/graph_window.h"
#include "kordex/ui/grid_view.h"
#include "kordex/ui/list_fill.h"
#include "kordex/ui/qt_text.h"
#include "kordex/ui/screen_units.h"
#include "kordex/views/alias_file.h"
#include "kordex/views/name_filter.h"

namespace kordex::ui {

// The view receives the chart of the graph window and graph_ refers to the window itself, so the
// graph window must outlive this one.
RankingWindow::RankingWindow(MainSelection& selection, GraphWindow& graph, QWidget* parent)
    : AnalysisDialog(parent), view_(selection, graph.View().Chart()), graph_(graph) {
  setObjectName(QStringLiteral("Ranking"));
  setWindowTitle(QStringLiteral("Ranking"));
  auto* layout = new QVBoxLayout(this);
  auto* labels = new QGridLayout();
  labels->addWidget(Label(QStringLiteral("Game:"), this), 0, 0);
  labels->addWidget(game_ = Label(QString(), this), 0, 1);
  labels->addWidget(Label(QStringLiteral("Map:"), this), 1, 0);
  labels->addWidget(map_ = Label(QString(), this), 1, 1);
  labels->addWidget(Label(QStringLiteral("Ranking by:"), this), 2, 0);
  chooseRanking_ = new QComboBox(this);
  chooseRanking_->setObjectName(QStringLiteral("ChooseRanking"));
  labels->addWidget(chooseRanking_, 2, 1);
  // The empty third column takes the spare width, which keeps the captions and their values
  // together at the left.
  labels->setColumnStretch(2, 1);
  layout->addLayout(labels);
  grid_ = new GridView(this);
  grid_->setObjectName(QStringLiteral("PRanking"));
  grid_->SetGrid(&view_.PRanking());
  grid_->SetPreferredSize(QSize(900, 340));
  layout->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout();
  graphButton_ = Button("DisplayGraph", "Graph", this);
  exportTabbed_ = Button("Command2", "Export to tabbed", this);
  exportHtml_ = Button("ExportHTML", "Export to HTML", this);
  QPushButton* ok = Button("OK", "OK", this);
  for (QPushButton* b : {graphButton_, exportTabbed_, exportHtml_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  // The exports connect their buttons; until then they offer nothing to press.
  exportTabbed_->setEnabled(false);
  exportHtml_->setEnabled(false);

  // The index is the position in the list that ShowView filled from the view, so the view can take
  // it as it is. The refill does not trigger this handler, because activated reports the user's
  // choices.
  connect(chooseRanking_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    view_.SelectColumn(i);
    ShowView();
  });
  // Draws even while the graph window is hidden, a case that ShowView skips, so the chart is up to
  // date before the window appears.
  connect(graphButton_, &QPushButton::clicked, this, [this] {
    view_.DrawGraph();
    graph_.View().AllGraphVisible(false);
    graph_.ShowPrepared();
  });
  connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

void RankingWindow::Activated() {
  view_.Activate();
  ShowView();
}

void RankingWindow::ShowView() {
  // The graph costs a value of every player for every record: it is drawn when it is on the
  // screen, where it follows the ranking, or asked for.
  if (graph_.isVisible()) view_.DrawGraph();
  game_->setText(FromBytes(view_.GameText()));
  map_->setText(FromBytes(view_.MapText()));
  // The selected entry is set from the view's index, so the box shows the ranking in use even
  // after an activation has changed it.
  FillCombo(chooseRanking_, view_.ChooseRanking(), view_.RankingIndex());
  graphButton_->setEnabled(view_.DisplayGraphEnabled());
  grid_->Refresh();
}

}  // namespace kordex::ui
