/*
 * Lets the user edit players and clans, and mark players as hidden by selecting them. Buttons run
 * an action of the PlayerEditor in view_ and then ShowView copies the result into the two lists;
 * clicks in the lists write the selection, current player and clan back to it. Row numbers in the
 * widgets are the view's indices, so filtering hides rows and never removes them. Because widget
 * signals write to the view, ShowView blocks them while it restores marks and current rows.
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
  // Each row ties a button to a PlayerEditor method without arguments and to the column it stands
  // in. An action that needs more, such as Merge, is connected separately below.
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
    // The method pointer is copied into the lambda, because the entries array is gone when the
    // constructor returns.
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
  auto* hint = Label(
      QStringLiteral("Selected players are not displayed in tables! (select / deselect with CTRL + mouse)"), this);
  hint->setWordWrap(true);
  layout->addWidget(hint, 2, 0, 1, 2);
  auto* assign = Label(QStringLiteral("Select (multi) Player(s). Select one clan. Press \"Assing Clan\"."), this);
  assign->setWordWrap(true);
  layout->addWidget(assign, 2, 2, 1, 2);
  QPushButton* ok = ui::Button("Command1", "OK", this);
  layout->addWidget(ok, 3, 3);

  // Copies the state of the whole list, not just the row that changed, so one Ctrl click or a
  // range selection is handled alike. Rows hidden by the filter are copied too and keep their
  // marks.
  connect(players_, &QListWidget::itemSelectionChanged, this, [this] {
    for (int i = 0; i < players_->count(); ++i) view_.SetPlayerSelected(i, players_->item(i)->isSelected());
  });
  connect(players_, &QListWidget::currentRowChanged, this, [this](int row) { view_.SetCurrentPlayer(row); });
  // Clicking a player moves the clan list to the clan the view reports. The blocker stops that
  // move from coming back through currentRowChanged as a clan chosen by the user.
  connect(players_, &QListWidget::itemClicked, this, [this] {
    view_.ShowSelectedPlayersClan();
    QSignalBlocker block(clans_);
    clans_->setCurrentRow(view_.ClanIndex());
  });
  // Row -1 means that the list has no current row; it is ignored, so the view keeps its clan.
  connect(clans_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) view_.SelectClan(row);
  });
  connect(filter_, &QLineEdit::textChanged, this, &EditorWindow::NarrowList);
  // OK goes through reject, where QDialog also sends Escape and the close button, so view_.Close
  // runs in these cases alike.
  connect(ok, &QPushButton::clicked, this, &EditorWindow::reject);
  view_.Load();
}

QPushButton* EditorWindow::Button(const QString& name) const { return findChild<QPushButton*>(name); }

// Takes a pointer to the method so that the buttons share one path: act, then show the lists
// again, whether or not the action changed something.
void EditorWindow::Run(void (PlayerEditor::*action)()) {
  (view_.*action)();
  ShowView();
}

// Offers the other players in a dialog and merges the current one into the choice. The entries
// vector maps a place in the dialog back to a player index: with five players and from = 2 it
// holds 0, 1, 3, 4, so the name at place 2 gives into = 3. With no other player it returns without
// a dialog.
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
  // The dialog is not editable, so the answer is one of the offered names and indexOf finds it.
  const QString chosen =
      QInputDialog::getItem(this, QStringLiteral("Kordex"),
                            QStringLiteral("Merge %1 into which player? The player you choose is kept.")
                                .arg(FromBytes(view_.Player()[static_cast<size_t>(from)])),
                            others, 0, false, &ok);
  if (!ok) return;
  // Both names are copied before the merge, because afterwards an index may stand for another
  // player or for none. The alias is offered only when MergeInto reports success.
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
    // Without the blocker, the first setSelected would make the selection handler copy the
    // unfinished list to the view. With players 0 and 2 marked, selecting row 0 would report row 2
    // as not selected, and its mark would be lost before the loop reached it.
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
    // NoUpdate moves the current row without touching the selection. The default would select that
    // row alone, and here a selected row means a hidden player.
    if (view_.CurrentPlayer() >= 0) players_->setCurrentRow(view_.CurrentPlayer(), QItemSelectionModel::NoUpdate);
  }
  // Applied after the fill, so that the filter text still holds for the rows now in the list.
  NarrowList();
  FillList(clans_, view_.Clan());
  QSignalBlocker block(clans_);
  clans_->setCurrentRow(view_.ClanIndex());
}

void EditorWindow::NarrowList() {
  // Rows out of sight keep their marks: hiding a row selects or deselects nothing.
  std::vector<char> shown(static_cast<size_t>(players_->count()), 0);
  // Matches are indices into the view's players, and the widget may have fewer rows until ShowView
  // has run, hence the bound check. With four rows and matches 1 and 3, shown becomes 0, 1, 0, 1
  // and rows 0 and 2 are hidden.
  for (const int i : MatchingNames(view_.Player(), ToBytes(filter_->text())))
    if (i < players_->count()) shown[static_cast<size_t>(i)] = 1;
  for (int i = 0; i < players_->count(); ++i) players_->setRowHidden(i, !shown[static_cast<size_t>(i)]);
}

void EditorWindow::reject() {
  view_.Close();
  QDialog::reject();
}

}  // namespace kordex::ui
