/*
 * Shows the league table in a grid, by frags or by total points, and can put it on the graph
 * window. The view object prepares the table and draws the graph, while the dialog passes on the
 * choice and refreshes the grid. Activation and a click on an option both end in ShowView.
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

// The graph window is used again at later clicks and its chart is handed to the view, so it must
// outlive this dialog.
LeagueWindow::LeagueWindow(StatisticsModel& model, GraphWindow& graph, QWidget* parent)
    : AnalysisDialog(parent), view_(model, graph.View().Chart()), graph_(graph) {
  setObjectName(QStringLiteral("UltLeague"));
  setWindowTitle(QStringLiteral("League Table"));
  auto* layout = new QVBoxLayout(this);
  QLabel* title = Label(QStringLiteral("League Table"), this);
  QFont font = title->font();
  font.setPointSize(12);
  font.setUnderline(true);
  title->setFont(font);
  layout->addWidget(title);
  grid_ = new GridView(this);
  grid_->setObjectName(QStringLiteral("LTable"));
  grid_->SetGrid(&view_.LTable());
  grid_->SetPreferredSize(QSize(420, 320));
  layout->addWidget(grid_, 1);
  options_ = new QButtonGroup(this);
  auto* byFrags = new QRadioButton(QStringLiteral("Liga by Frags"), this);
  auto* byPoints = new QRadioButton(QStringLiteral("Liga by Total Points"), this);
  // Sets only the mark; the view hears of a choice at the first click, so it has to start by frags
  // itself.
  byFrags->setChecked(true);
  // The ids are what idClicked reports below, where 1 selects total points.
  options_->addButton(byFrags, 0);
  options_->addButton(byPoints, 1);
  auto* row = new QHBoxLayout();
  row->addWidget(byFrags);
  row->addWidget(byPoints);
  row->addStretch();
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout();
  QPushButton* graphButton = Button("DisplayGraph", "Graph", this);
  QPushButton* ok = Button("OK", "OK", this);
  buttons->addWidget(graphButton);
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addLayout(buttons);

  connect(options_, &QButtonGroup::idClicked, this, [this](int id) {
    view_.SelectByPoints(id == 1);
    ShowView();
  });
  connect(graphButton, &QPushButton::clicked, this, [this] {
    // Drawn here explicitly, since ShowView skips the drawing while the graph window is hidden.
    view_.DrawGraph();
    graph_.View().AllGraphVisible(false);
    graph_.ShowPrepared();
  });
  connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

void LeagueWindow::Activated() {
  // Recomputed at each activation, before the grid is refreshed from it.
  view_.UpDateLiga();
  ShowView();
}

void LeagueWindow::ShowView() {
  // As the ranking's: the graph is drawn when it is on the screen or asked for.
  if (graph_.isVisible()) view_.DrawGraph();
  grid_->Refresh();
}

}  // namespace kordex::ui
