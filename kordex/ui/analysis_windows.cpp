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

namespace {

QPushButton* Button(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QLabel* Label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

}  // namespace

AnalysisDialog::AnalysisDialog(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
}

void AnalysisDialog::Open() {
  ShowCentredOnce(this, centred_);
  // Offscreen and under some window managers activation never comes; recompute anyway.
  Activated();
}

bool AnalysisDialog::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Activated();
  return QDialog::event(e);
}

// --- ranking ----------------------------------------------------------------------------------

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

  connect(chooseRanking_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    view_.SelectColumn(i);
    ShowView();
  });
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
  FillCombo(chooseRanking_, view_.ChooseRanking(), view_.RankingIndex());
  graphButton_->setEnabled(view_.DisplayGraphEnabled());
  grid_->Refresh();
}

// --- league ------------------------------------------------------------------------------------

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
  byFrags->setChecked(true);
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
    view_.DrawGraph();
    graph_.View().AllGraphVisible(false);
    graph_.ShowPrepared();
  });
  connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

void LeagueWindow::Activated() {
  view_.UpDateLiga();
  ShowView();
}

void LeagueWindow::ShowView() {
  // As the ranking's: the graph is drawn when it is on the screen or asked for.
  if (graph_.isVisible()) view_.DrawGraph();
  grid_->Refresh();
}

// --- player versus player -----------------------------------------------------------------------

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

// --- player history ---------------------------------------------------------------------------------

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
  connect(levelCount_, &QLineEdit::textEdited, this, [this](const QString& text) {
    view_.SetLevelCount(ToBytes(text));
    ShowView();
  });
  connect(maps_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    // The header row is fixed: data row i is grid row i + 1.
    const int row = index.row() + 1;
    if (row <= static_cast<int>(view_.History().size())) {
      view_.SelectMapRow(row);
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
  if (ToBytes(levelCount_->text()) != view_.LevelCount()) levelCount_->setText(FromBytes(view_.LevelCount()));
  maps_->Refresh();
  opps_->Refresh();
}

// --- player and clan editor ---------------------------------------------------------------------------

EditorWindow::EditorWindow(MainSelection& selection, Dialogs& dialogs, const KordexSettings& settings, Desktop& desktop,
                           QWidget* parent)
    : AnalysisDialog(parent), view_(selection, dialogs), dialogs_(dialogs), settings_(settings), desktop_(desktop) {
  setObjectName(QStringLiteral("PlayerEdit"));
  setWindowTitle(QStringLiteral("Kordex"));
  auto* layout = new QGridLayout(this);
  auto* playersTop = new QHBoxLayout();
  playersTop->addWidget(Label(QStringLiteral("Players:"), this));
  filter_ = NameFilterBox(QStringLiteral("Find"), this);
  playersTop->addWidget(filter_, 1);
  layout->addLayout(playersTop, 0, 0);
  layout->addWidget(Label(QStringLiteral("Clans:"), this), 0, 2);
  players_ = new QListWidget(this);
  players_->setObjectName(QStringLiteral("Player"));
  players_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  clans_ = new QListWidget(this);
  clans_->setObjectName(QStringLiteral("Clan"));
  for (QListWidget* list : {players_, clans_}) list->setMinimumSize(140, 120);
  layout->addWidget(players_, 1, 0);
  layout->addWidget(clans_, 1, 2);
  auto* playerButtons = new QVBoxLayout();
  auto* clanButtons = new QVBoxLayout();
  struct Entry {
    const char* name;
    const char* text;
    void (PlayerEditor::*action)();
    QVBoxLayout* column;
  } entries[] = {{"NewPlayer", "New Player", &PlayerEditor::NewPlayer, playerButtons},
                 {"DelPlayer", "DeletePlayer", &PlayerEditor::DeletePlayer, playerButtons},
                 {"RenPlayer", "Rename Player", &PlayerEditor::RenamePlayer, playerButtons},
                 {"ClanNew", "New Clan", &PlayerEditor::NewClan, clanButtons},
                 {"ClanDel", "Delete Clan", &PlayerEditor::DeleteClan, clanButtons},
                 {"ClanRen", "Rename Clan", &PlayerEditor::RenameClan, clanButtons},
                 {"ClanAssign", "Assign Clan", &PlayerEditor::AssignClan, clanButtons}};
  for (const Entry& e : entries) {
    QPushButton* button = ui::Button(e.name, e.text, this);
    e.column->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, action = e.action] { Run(action); });
  }
  QPushButton* merge = ui::Button("MergePlayer", "Merge into...", this);
  playerButtons->addWidget(merge);
  connect(merge, &QPushButton::clicked, this, &EditorWindow::Merge);
  QPushButton* aliases = ui::Button("Aliases", "Aliases...", this);
  playerButtons->addWidget(aliases);
  connect(aliases, &QPushButton::clicked, this, [this] { OpenAliasFile(settings_, desktop_, dialogs_); });
  playerButtons->addStretch();
  clanButtons->addStretch();
  layout->addLayout(playerButtons, 1, 1);
  layout->addLayout(clanButtons, 1, 3);
  auto* hint = Label(QStringLiteral("Selected players are not displayed in tables! (select / deselect with CTRL + mouse)"), this);
  hint->setWordWrap(true);
  layout->addWidget(hint, 2, 0, 1, 2);
  auto* assign = Label(QStringLiteral("Select (multi) Player(s). Select one clan. Press \"Assing Clan\"."), this);
  assign->setWordWrap(true);
  layout->addWidget(assign, 2, 2, 1, 2);
  QPushButton* ok = ui::Button("Command1", "OK", this);
  layout->addWidget(ok, 3, 3);

  connect(players_, &QListWidget::itemSelectionChanged, this, [this] {
    for (int i = 0; i < players_->count(); ++i) view_.SetPlayerSelected(i, players_->item(i)->isSelected());
  });
  connect(players_, &QListWidget::currentRowChanged, this, [this](int row) { view_.SetCurrentPlayer(row); });
  connect(players_, &QListWidget::itemClicked, this, [this] {
    view_.ShowSelectedPlayersClan();
    QSignalBlocker block(clans_);
    clans_->setCurrentRow(view_.ClanIndex());
  });
  connect(clans_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) view_.SelectClan(row);
  });
  connect(filter_, &QLineEdit::textChanged, this, &EditorWindow::NarrowList);
  connect(ok, &QPushButton::clicked, this, &EditorWindow::reject);
  view_.Load();
}

QPushButton* EditorWindow::Button(const QString& name) const { return findChild<QPushButton*>(name); }

void EditorWindow::Run(void (PlayerEditor::*action)()) {
  (view_.*action)();
  ShowView();
}

void EditorWindow::Merge() {
  const int from = view_.CurrentPlayer();
  if (from < 0) {
    view_.MergeInto(0);  // says to select a player first
    return;
  }
  QStringList others;
  std::vector<int> entries;
  for (int i = 0; i < static_cast<int>(view_.Player().size()); ++i) {
    if (i == from) continue;
    others << FromBytes(view_.Player()[static_cast<size_t>(i)]);
    entries.push_back(i);
  }
  if (entries.empty()) return;
  bool ok = false;
  const QString chosen = QInputDialog::getItem(
      this, QStringLiteral("Kordex"),
      QStringLiteral("Merge %1 into which player? The player you choose is kept.").arg(FromBytes(view_.Player()[static_cast<size_t>(from)])),
      others, 0, false, &ok);
  if (!ok) return;
  const std::string fromName = view_.Player()[static_cast<size_t>(from)];
  const int into = entries[static_cast<size_t>(others.indexOf(chosen))];
  const std::string intoName = view_.Player()[static_cast<size_t>(into)];
  if (view_.MergeInto(into)) OfferMergeAlias(settings_, fromName, intoName, dialogs_);
  ShowView();
}

void EditorWindow::showEvent(QShowEvent* e) {
  // The lists stay filled between openings, so the marks survive; a roster changed by a load
  // or an analysis refills them.
  view_.Refresh();
  ShowView();
  AnalysisDialog::showEvent(e);
}

void EditorWindow::ShowView() {
  FillList(players_, view_.Player());
  {
    QSignalBlocker block(players_);
    // A hidden player is selected, and set in italics so the mark shows in any style.
    for (int i = 0; i < players_->count(); ++i) {
      QListWidgetItem* item = players_->item(i);
      const bool hidden = view_.PlayerSelected(i);
      item->setSelected(hidden);
      QFont font = item->font();
      font.setItalic(hidden);
      item->setFont(font);
      item->setToolTip(hidden ? QStringLiteral("Not shown in tables and graphs") : QString());
    }
    if (view_.CurrentPlayer() >= 0)
      players_->setCurrentRow(view_.CurrentPlayer(), QItemSelectionModel::NoUpdate);
  }
  NarrowList();
  FillList(clans_, view_.Clan());
  QSignalBlocker block(clans_);
  clans_->setCurrentRow(view_.ClanIndex());
}

void EditorWindow::NarrowList() {
  // Rows out of sight keep their marks: hiding a row selects or deselects nothing.
  std::vector<char> shown(static_cast<size_t>(players_->count()), 0);
  for (const int i : MatchingNames(view_.Player(), ToBytes(filter_->text())))
    if (i < players_->count()) shown[static_cast<size_t>(i)] = 1;
  for (int i = 0; i < players_->count(); ++i) players_->setRowHidden(i, !shown[static_cast<size_t>(i)]);
}

void EditorWindow::reject() {
  view_.Close();
  QDialog::reject();
}

}  // namespace kordex::ui
