/*
 * Shows a player's last maps beside the opponents of those maps, keeping the controls in step with
 * a view object. What the user picks or types goes to view_, which holds both grids, and the
 * window then copies the view's state back into the controls. The constructor leaves the player
 * list empty; the first activation loads it, and later ones reuse it.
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

HistoryWindow::HistoryWindow(const StatisticsModel& model, QWidget* parent) : AnalysisDialog(parent), view_(model) {
  setObjectName(QStringLiteral("PlayerHistory"));
  setWindowTitle(QStringLiteral("History of Player"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  players_ = new QComboBox(this);
  players_->setObjectName(QStringLiteral("PlayerList"));
  players_->setMinimumContentsLength(16);
  levelCount_ = new QLineEdit(QStringLiteral("10"), this);
  levelCount_->setObjectName(QStringLiteral("LevelCount"));
  levelCount_->setAlignment(Qt::AlignRight);
  levelCount_->setMaximumWidth(60);
  top->addWidget(players_);
  top->addSpacing(16);
  top->addWidget(Label(QStringLiteral("Last maps:"), this));
  top->addWidget(levelCount_);
  top->addStretch();
  layout->addLayout(top);
  auto* grids = new QGridLayout();
  grids->addWidget(Label(QStringLiteral("Last Maps played:"), this), 0, 0);
  grids->addWidget(Label(QStringLiteral("Opponents of last maps:"), this), 0, 1);
  maps_ = new GridView(this);
  maps_->setObjectName(QStringLiteral("Maps"));
  // GridView keeps this pointer and re-reads the grid at each Refresh, so view_ must go on filling
  // the same Grid objects.
  maps_->SetGrid(&view_.Maps());
  opps_ = new GridView(this);
  opps_->setObjectName(QStringLiteral("Opps"));
  opps_->SetGrid(&view_.Opps());
  for (GridView* g : {maps_, opps_}) g->SetPreferredSize(QSize(260, 300));
  grids->addWidget(maps_, 1, 0);
  grids->addWidget(opps_, 1, 1);
  layout->addLayout(grids, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  QPushButton* ok = Button("OK", "OK", this);
  buttons->addWidget(ok);
  layout->addLayout(buttons);

  connect(players_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    view_.SelectPlayer(i);
    ShowView();
  });
  // textEdited is emitted for the user's typing but not for setText, so the write-back in ShowView
  // cannot call this handler again.
  connect(levelCount_, &QLineEdit::textEdited, this, [this](const QString& text) {
    view_.SetLevelCount(ToBytes(text));
    ShowView();
  });
  connect(maps_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    // The header row is fixed: data row i is grid row i + 1.
    const int row = index.row() + 1;
    // With three entries in History(), data rows 0 to 2 become grid rows 1 to 3 and are taken; a
    // click on grid row 4 is ignored.
    if (row <= static_cast<int>(view_.History().size())) {
      view_.SelectMapRow(row);
      // Refreshing maps_ as well would reset its model and drop the mark the click has just set.
      opps_->Refresh();
    }
  });
  connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

void HistoryWindow::Activated() {
  if (!loaded_) {
    view_.UpDatePlayerList();
    loaded_ = true;
  }
  view_.Activate();
  ShowView();
}

void HistoryWindow::ShowView() {
  FillCombo(players_, view_.PlayerList(), view_.PlayerIndex());
  // Setting equal text again would move the cursor to the end while the user is typing in the
  // middle of the field.
  if (ToBytes(levelCount_->text()) != view_.LevelCount()) levelCount_->setText(FromBytes(view_.LevelCount()));
  maps_->Refresh();
  opps_->Refresh();
}

}  // namespace kordex::ui
