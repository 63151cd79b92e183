/*
 * Keeps the selectors' lists and indexes in step and puts off the costly work behind them.
 * Choosing a game, map or title only notes which record to show and, for a total, what to add up;
 * the listener is then told. The first reader of the table triggers MakeTable, which makes pending
 * totals before it draws. Since all totals share the ScratchRecord, a later choice of a total
 * replaces one still pending.
 */
#include "kordex/views/main_selection.h"

#include <algorithm>

#include "kordex/analysis/formulas.h"
#include "kordex/views/number_text.h"

namespace kordex {

void MainSelection::UpdateChooseDate() {
  games_.assign(1, "All Games");
  for (int g = 1; g <= model_.GameCount(); ++g) games_.push_back(model_.GameName(g));
  ++listsVersion_;
  // Leaves the totals of all games pending; in the scores-by-maps mode the title list has to come
  // after it, so that the title's totals replace them.
  SelectGame(0);
  if (scoresByMaps_) UpdateChooseMapForMap();
}

void MainSelection::SelectGame(int g) {
  if (g < 0 || g >= static_cast<int>(games_.size())) return;
  game_ = g;
  // Set before the map list is refilled, which reads currentGame_ and not game_.
  currentGame_ = static_cast<int32_t>(g);
  UpdateChooseMap();
  SelectMap(0);
}

void MainSelection::UpdateChooseMap() {
  maps_.assign(1, "All Maps");
  const int g = currentGame_;
  for (int k = 1; k <= model_.GameMaps(0, g); ++k) maps_.push_back(model_.MapName(model_.GameMaps(k, g)));
  // The old index belongs to the old list, so it is dropped before the listener runs.
  map_ = kNoSelection;
  ++listsVersion_;
  Changed();
}

int MainSelection::SelectedRecord() const {
  if (game_ <= kNoSelection || map_ <= 0) return 0;
  return model_.GameMaps(map_, game_);
}

void MainSelection::SelectMap(int k) {
  if (game_ == kNoSelection || k < 0 || k >= static_cast<int>(maps_.size())) return;
  map_ = k;
  if (k > 0) {
    currentMap_ = model_.GameMaps(k, game_);
  } else {
    currentMap_ = model_.ScratchRecord();
    // Noted before Show, whose listener may read the table at once. Choosing a single map leaves
    // older pending totals alone; drawing that map does not make them.
    pendingTotals_ = Totals{currentGame_, false, {}};
  }
  Show(currentMap_);
}

void MainSelection::MakeTotals() const {
  if (!pendingTotals_) return;
  const Totals totals = std::move(*pendingTotals_);
  // Cleared before the calculation, so each choice is added up once, however many readers ask.
  pendingTotals_.reset();
  if (totals.ofTitle)
    TotalsOfRecords(model_, totals.records);
  else if (totals.game == 0)
    CalcAllMapsTotals(model_);
  else
    CalcGameTotals(model_, totals.game);
}

void MainSelection::ScratchRecordUsed() {
  if (currentMap_ != model_.ScratchRecord()) return;
  // Selecting the title again collects its records anew and also has the table redrawn; the other
  // branch only puts the totals back in the queue.
  if (scoresByMaps_ && title_ >= 0)
    SelectTitle(title_);
  else
    pendingTotals_ = Totals{currentGame_, false, {}};
}

int MainSelection::ColumnWidth() const { return static_cast<int>(TextValue(options_.ColumnWidth)); }

void MainSelection::Show(int m) {
  pendingTable_ = m;
  marksAtShow_.reset();
  Changed();
}

void MainSelection::MakeTable() const {
  if (!pendingTable_) return;
  if (*pendingTable_ == model_.ScratchRecord()) MakeTotals();
  PunkteAnzeige(model_, *pendingTable_, ColumnWidth(), players_, marksAtShow_ ? &*marksAtShow_ : nullptr);
  pendingTable_.reset();
  marksAtShow_.reset();
}

void MainSelection::KeepMarksForTable() {
  // Only the first mark changed after a Show takes the copy. Hiding player 3 and then 5 before the
  // table is read still draws it with both as they were at the Show.
  if (!pendingTable_ || marksAtShow_) return;
  std::vector<char> marks(static_cast<size_t>(model_.PlayerCount()) + 1);
  for (int p = 0; p <= model_.PlayerCount(); ++p) marks[static_cast<size_t>(p)] = model_.PlayerHidden(p) ? 1 : 0;
  marksAtShow_ = std::move(marks);
}

const Grid& MainSelection::Players() const {
  MakeTable();
  return players_;
}

Grid& MainSelection::Players() {
  MakeTable();
  return players_;
}

void MainSelection::SetPlayerHidden(int p, bool hidden) {
  KeepMarksForTable();
  model_.SetPlayerHidden(p, hidden);
}

void MainSelection::ClearHidden() {
  KeepMarksForTable();
  model_.ClearPlayerHidden();
}

void MainSelection::SwitchMapsPlayed() {
  scoresByMaps_ = !scoresByMaps_;
  if (scoresByMaps_)
    UpdateChooseMapForMap();
  else
    SelectGame(0);
}

void MainSelection::UpdateChooseMapForMap() {
  titles_.clear();
  for (int r = 1; r <= model_.MapRecordCount(); ++r) {
    const std::string& t = model_.MapName(r);
    if (std::find(titles_.begin(), titles_.end(), t) == titles_.end()) titles_.push_back(t);
  }
  // Alphabetical as the desktop sorts a list: letter case second, so "dm1" and "DM1" stay
  // two neighbouring entries.
  std::sort(titles_.begin(), titles_.end(), [](const std::string& a, const std::string& b) {
    const std::string la = LowerName(a), lb = LowerName(b);
    // Names equal in lower case are ordered by their exact spelling, which puts "DM1" before
    // "dm1".
    return la != lb ? la < lb : a < b;
  });
  title_ = kNoSelection;
  timesPlayed_ = 0;
  ++listsVersion_;
  // With no titles SelectTitle would return without telling the listener, so it is told here.
  if (titles_.empty())
    Changed();
  else
    SelectTitle(0);
}

// With records 1 "dm1", 2 "dm2" and 3 "dm1", the title "dm1" gives records {1, 3} and 2 times
// played. The game and map indexes stay as they were.
void MainSelection::SelectTitle(int i) {
  if (i < 0 || i >= static_cast<int>(titles_.size())) return;
  title_ = i;
  const std::string& title = titles_[static_cast<size_t>(i)];
  std::vector<int> records;
  for (int r = 1; r <= model_.MapRecordCount(); ++r)
    if (model_.MapName(r) == title) records.push_back(r);
  timesPlayed_ = static_cast<int>(records.size());
  currentMap_ = model_.ScratchRecord();
  pendingTotals_ = Totals{currentGame_, true, std::move(records)};
  Show(model_.ScratchRecord());
}

void MainSelection::MarkSaved() {
  changed_ = false;
  // An empty list, not nullopt: MarkChanged records further changes only while a list exists, so
  // this also ends the state left by a change that cannot be made again.
  changes_ = std::vector<Redo>{};
  saved_ = StoredOptions();
  Changed();
}

MainSelection::Stored MainSelection::StoredOptions() const { return {model_.SuicideFactor, options_}; }

}  // namespace kordex
