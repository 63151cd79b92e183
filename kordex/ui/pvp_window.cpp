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

PvpWindow::PvpWindow(const MainSelection& selection, QWidget* parent) : AnalysisDialog(parent), view_(selection) {
  setObjectName(QStringLiteral("Einzelbersicht"));
  setWindowTitle(QStringLiteral("Player vs Player"));
  auto* layout = new QVBoxLayout(this);
  auto* labels = new QHBoxLayout();
  labels->addWidget(game_ = Label(QString(), this));
  labels->addWidget(map_ = Label(QString(), this));
  labels->addStretch();
  layout->addLayout(labels);
  auto* row = new QHBoxLayout();
  left_ = new QListWidget(this);
  right_ = new QListWidget(this);
  grid_ = new GridView(this);
  grid_->setObjectName(QStringLiteral("PDat"));
  grid_->SetGrid(&view_.PDat());
  grid_->SetPreferredSize(QSize(440, 420));
  row->addWidget(left_);
  row->addWidget(grid_, 1);
  row->addWidget(right_);
  layout->addLayout(row, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  QPushButton* ok = Button("OK", "OK", this);
  buttons->addWidget(ok);
  layout->addLayout(buttons);

  // A click in either list compares the two players chosen in both.
  for (QListWidget* list : {left_, right_}) {
    connect(list, &QListWidget::itemClicked, this, [this] {
      view_.Select(left_->currentRow(), right_->currentRow());
      grid_->Refresh();
    });
  }
  connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

void PvpWindow::OpenFromMenu() {
  view_.Open();
  ShowView();  // the lists take the width of their names before the window is fitted to them
  Open();
}

void PvpWindow::Activated() {
  view_.Refill();
  ShowView();
}

void PvpWindow::ShowView() {
  game_->setText(FromBytes(view_.GameText()));
  map_->setText(FromBytes(view_.MapText()));
  FillList(left_, view_.ListPlayer());
  FillList(right_, view_.ListPlayer());
  // The lists are as wide as the longest name, up to a quarter of the screen each, so the
  // grid between them keeps the room it needs.
  const int limit = screen()->availableGeometry().width() / 4;
  for (QListWidget* list : {left_, right_}) {
    const int names = list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                      list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setFixedWidth(std::min(names, limit));
  }
  grid_->Refresh();
}

}  // namespace kordex::ui
