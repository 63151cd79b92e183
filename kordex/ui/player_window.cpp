/*
 * Shows one player's totals, rating chart and latest levels, all held by the view. Typing in the
 * filter box or choosing a player changes the view first, and ShowView then copies its state to
 * the widgets; activation takes the same path. The grids and the chart widget are given the view's
 * own tables and chart, so a change in the view reaches the screen once they are refreshed or
 * drawn.
 */
#include "kordex/ui/player_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kordex/ui/chart_widget.h"
#include "kordex/ui/grid_view.h"
#include "kordex/ui/list_fill.h"
#include "kordex/ui/qt_text.h"

namespace kordex::ui {

PlayerWindow::PlayerWindow(MainSelection& selection, QWidget* parent) : AnalysisDialog(parent), view_(selection) {
  setObjectName(QStringLiteral("PlayerPage"));
  setWindowTitle(QStringLiteral("Player"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  filter_ = NameFilterBox(QStringLiteral("Type a part of the name"), this);
  choice_ = new QComboBox(this);
  choice_->setObjectName(QStringLiteral("PlayerChoice"));
  choice_->setMinimumContentsLength(20);
  // The width follows the 20 characters set above, not the longest name, so the row keeps its
  // layout while the filter changes the entries.
  choice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  clan_ = new QLabel(this);
  clan_->setObjectName(QStringLiteral("PlayerClan"));
  top->addWidget(new QLabel(QStringLiteral("Find:"), this));
  top->addWidget(filter_);
  top->addWidget(choice_);
  top->addSpacing(16);
  top->addWidget(clan_);
  top->addStretch();
  layout->addLayout(top);
  auto* middle = new QGridLayout();
  middle->addWidget(new QLabel(QStringLiteral("Totals:"), this), 0, 0);
  middle->addWidget(new QLabel(QStringLiteral("Rating after each level played:"), this), 0, 1);
  totals_ = new GridView(this);
  totals_->setObjectName(QStringLiteral("PlayerTotals"));
  totals_->SetGrid(&view_.Totals());
  totals_->SetPreferredSize(QSize(230, 300));
  rating_ = new ChartWidget(view_.Rating(), this);
  rating_->setObjectName(QStringLiteral("RatingChart"));
  middle->addWidget(totals_, 1, 0);
  middle->addWidget(rating_, 1, 1);
  middle->setColumnStretch(1, 1);
  layout->addLayout(middle, 1);
  layout->addWidget(new QLabel(QStringLiteral("Latest levels, newest first:"), this));
  levels_ = new GridView(this);
  levels_->setObjectName(QStringLiteral("PlayerLevels"));
  levels_->SetGrid(&view_.Levels());
  levels_->SetPreferredSize(QSize(760, 240));
  layout->addWidget(levels_, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  buttons->addWidget(ok);
  layout->addLayout(buttons);

  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    view_.SetFilter(ToBytes(text));
    ShowView();
  });
  // Qt emits activated for the user's choice, not for changes made by code, so the refill in
  // ShowView does not come back here.
  connect(choice_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    view_.SelectPlayer(i);
    ShowView();
  });
  connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

// Members are destroyed before the QWidget base deletes its children, so a chart widget left to
// the base would outlive view_. Deleting it here also takes it off the parent's child list, so it
// is not deleted twice.
PlayerWindow::~PlayerWindow() {
  hide();
  delete rating_;
}

void PlayerWindow::Activated() {
  view_.Activate();
  ShowView();
}

void PlayerWindow::ShowView() {
  FillCombo(choice_, view_.Choice(), view_.ChoiceIndex());
  clan_->setText(FromBytes(view_.ClanText()));
  totals_->Refresh();
  levels_->Refresh();
  view_.Rating().Draw();
}

}  // namespace kordex::ui
