/*
 * Shows the clan scores held by view_ and passes the user's choices back to it. Activated,
 * ClanChosen and MapChosen each let the view work first, under ReportingErrors, and then call
 * ShowView, which copies the view's state into the widgets. The widgets keep no scores of their
 * own: the grid is given a pointer to the view's grid once and is told to refresh after a change.
 */
#include "kordex/ui/clan_scores_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "kordex/ui/grid_view.h"
#include "kordex/ui/list_fill.h"
#include "kordex/ui/qt_text.h"
#include "kordex/ui/report_errors.h"

namespace kordex::ui {

ClanScoresWindow::ClanScoresWindow(MainSelection& selection, Dialogs& dialogs, QWidget* parent)
    : AnalysisDialog(parent),
      view_(selection),
      dialogs_(dialogs),
      clan_(new QComboBox(this)),
      map_(new QComboBox(this)),
      grid_(new GridView(this)) {
  setWindowTitle("Clan Scores");
  setObjectName("ClanScores");
  clan_->setObjectName("Clan");
  map_->setObjectName("Map");
  grid_->setObjectName("ClanGrid");
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OK");

  auto* layout = new QGridLayout(this);
  auto* selectors = new QHBoxLayout;
  selectors->addWidget(clan_, 1);
  selectors->addWidget(map_, 1);
  layout->addLayout(selectors, 0, 0, 1, 3);
  layout->addWidget(grid_, 1, 0, 1, 3);
  for (int i = 0; i < 3; ++i) {
    labels_[i] = new QLabel(this);
    labels_[i]->setObjectName(QString("Label1_%1").arg(i));
    labels_[i]->setWordWrap(true);
    lists_[i] = new QListWidget(this);
    lists_[i]->setObjectName(QString("ClanPlayerName_%1").arg(i));
    // The summary hides captions and lists; the others keep their places meanwhile.
    for (QWidget* w : {static_cast<QWidget*>(labels_[i]), static_cast<QWidget*>(lists_[i])}) {
      QSizePolicy policy = w->sizePolicy();
      policy.setRetainSizeWhenHidden(true);
      w->setSizePolicy(policy);
    }
    lists_[i]->setMinimumHeight(70);
    layout->addWidget(labels_[i], 2, i);
    layout->addWidget(lists_[i], 3, i);
  }
  // Rows 1 and 3, the grid and the player lists, share spare height in the ratio 3 to 2; captions
  // and buttons get no stretch.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addLayout(buttons, 4, 0, 1, 3);
  layout->setRowStretch(1, 3);
  layout->setRowStretch(3, 2);
  grid_->SetPreferredSize(QSize(560, 210));

  // The activated signal comes from the user's choice only, so refilling the boxes in ShowView
  // does not call these handlers again.
  connect(clan_, &QComboBox::activated, this, &ClanScoresWindow::ClanChosen);
  connect(map_, &QComboBox::activated, this, &ClanScoresWindow::MapChosen);
  connect(ok, &QPushButton::clicked, this, &QWidget::hide);
  grid_->SetGrid(&view_.ClanGrid());
}

void ClanScoresWindow::Activated() {
  ReportingErrors(dialogs_, [this] { view_.Activate(); });
  ShowView();
}

// Both boxes are refilled after either choice, since a click handled by the view may change the
// lists as well as the selected index. Text and entries are set even for captions and lists that
// are then hidden.
void ClanScoresWindow::ShowView() {
  FillCombo(clan_, view_.ClanList(), view_.ClanIndex());
  FillCombo(map_, view_.MapList(), view_.MapIndex());
  for (int i = 0; i < 3; ++i) {
    labels_[i]->setText(FromBytes(view_.Label1(i)));
    labels_[i]->setVisible(view_.Label1Visible(i));
    FillList(lists_[i], view_.ClanPlayerName(i));
    lists_[i]->setVisible(view_.ClanPlayerNameVisible(i));
  }
  grid_->Refresh();
}

// The position in the box is passed on as the view's own index, so the box must keep the order of
// ClanList. A negative index means no entry and leaves the view as it was.
void ClanScoresWindow::ClanChosen(int index) {
  if (index < 0) return;
  ReportingErrors(dialogs_, [&] { view_.ClanClick(index); });
  ShowView();
}

void ClanScoresWindow::MapChosen(int index) {
  if (index < 0) return;
  ReportingErrors(dialogs_, [&] { view_.MapClick(index); });
  ShowView();
}

}  // namespace kordex::ui
