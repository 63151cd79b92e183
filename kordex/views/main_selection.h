#pragma once
// The main window's selection: the game selector ChooseDate, the map selector ChooseMap,
// the scores-by-maps mode with its title selector ChooseMapForMap, the hidden players, and
// the table Players that follows them. Every window and export asks this one object what
// the user has chosen, and drives it exactly as a click would. It holds CurrentGame and
// CurrentMap; the model holds data only, and nothing but this object writes the hidden marks
// in the views.
//
// What a selection shows is made when first read, not when chosen: the totals into the
// ScratchRecord by MakeTotals, the table by Players(). Every command starts on "All Games",
// and most of them read neither (on a year of logs both cost more than the load).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kordex/store/settings.h"
#include "kordex/store/statistics_model.h"
#include "kordex/views/grid.h"
#include "kordex/views/main_table.h"

namespace kordex {

inline constexpr int kNoSelection = -1;

// A change of the data in hand that the newer file of the database cannot take, and why
// ("the game mon is not there").
struct ChangeConflict {
  std::string reason;
};

class MainSelection {
 public:
  // The table's column width follows options.ColumnWidth on every drawing.
  MainSelection(StatisticsModel& model, const DatabaseOptions& options) : model_(model), options_(options) {}

  StatisticsModel& Model() { return model_; }
  const StatisticsModel& Model() const { return model_; }

  // --- ChooseDate: entry 0 "All Games", then the game names in game order ---------------
  const std::vector<std::string>& GameEntries() const { return games_; }
  int GameIndex() const { return game_; }
  // Refills ChooseDate, selects entry 0, refills ChooseMap and selects its entry 0. In the
  // scores-by-maps mode the title list is refilled as well and its first title shown.
  void UpdateChooseDate();
  // CurrentGame = g, refill ChooseMap, select "All Maps" (which shows the totals).
  void SelectGame(int g);
  // The game chosen (0 = "All Games").
  int32_t CurrentGame() const { return currentGame_; }
  // The record shown: a level, 0 before anything was chosen, the ScratchRecord for a total,
  // or the record a view chose with SetCurrentMap.
  int32_t CurrentMap() const { return currentMap_; }

  // --- ChooseMap: entry 0 "All Maps", then the titles of the selected game's maps ----------
  const std::vector<std::string>& MapEntries() const { return maps_; }
  int MapIndex() const { return map_; }
  // Refills ChooseMap for CurrentGame; nothing is selected afterwards.
  void UpdateChooseMap();
  // Shows map k of the selected game, or with k = 0 the totals of the game or of all games.
  void SelectMap(int k);
  // Makes the totals the selection shows into the ScratchRecord, if they are not made yet.
  // A reader of the ScratchRecord calls this first (reading the table does it too).
  // CurrentGame and CurrentMap stay as they are.
  void MakeTotals() const;
  // Someone else made other totals into the ScratchRecord (an export): the totals shown are
  // made again when next read.
  void ScratchRecordUsed();
  // The record shown for the current selection: GameMaps[k, g], or 0 when k or g is unset or
  // k is 0 (a total).
  int SelectedRecord() const;

  // --- scores by maps ----------------------------------------------------------------------
  bool ScoresByMaps() const { return scoresByMaps_; }
  // Flips the mode; on: fills the title list and selects its first entry; off: selects
  // "All Games", refills the map selector and selects "All Maps".
  void SwitchMapsPlayed();
  // ChooseMapForMap: every distinct title of records 1..MapRecordCount, sorted.
  const std::vector<std::string>& TitleEntries() const { return titles_; }
  int TitleIndex() const { return title_; }
  void UpdateChooseMapForMap();
  // Totals of the title with its skill replayed over just its records; "Times played:".
  void SelectTitle(int i);
  int TimesPlayed() const { return timesPlayed_; }

  // --- hidden players (marked in the player and clan editor) --------------------------------
  bool PlayerHidden(int p) const { return model_.PlayerHidden(p); }
  void SetPlayerHidden(int p, bool hidden);
  void ClearHidden();

  // --- a record of a view's own ----------------------------------------------------------------
  // CurrentMap = m for a view that works on one record (the team scores of a map, the records
  // a deleted player leaves); the main table shows it on its next Redraw.
  void SetCurrentMap(int m) { currentMap_ = static_cast<int32_t>(m); }

  // --- the table -----------------------------------------------------------------------------
  // The table, drawn first if the last Show has not been drawn yet.
  const Grid& Players() const;
  Grid& Players();
  // PunkteAnzeige of record m into the table, drawn when the table is next read with the
  // hidden marks as they are now (marks changed through this selection meanwhile wait for
  // the next Show, as they would if the table had been drawn at once).
  void Show(int m);
  // Shows CurrentMap again (after a hidden mark or an option changed).
  void Redraw() { Show(currentMap_); }
  // "Width of the Columns:": the number at the start of the option text, in twips.
  int ColumnWidth() const;

  // --- changes not saved yet -----------------------------------------------------------------
  // Makes a change again on another selection's model: the newer file of the same database
  // that another writer saved meanwhile. Raises ChangeConflict when it cannot be made there.
  using Redo = std::function<void(MainSelection& onto)>;
  // Every change of what the database keeps marks the data in hand (an added log, the
  // editor, the maintenance, team moves), with the way to make it again; the options count
  // when they differ from those of the last load or save.
  void MarkChanged(Redo redo) {
    changed_ = true;
    if (redo && changes_)
      changes_->push_back(std::move(redo));
    else
      changes_.reset();
    Changed();
  }
  // A change that cannot be made again on a newer file.
  void MarkChanged() { MarkChanged(nullptr); }
  // The changes since the last load or save, in order; std::nullopt when one of them cannot
  // be made again.
  const std::optional<std::vector<Redo>>& Changes() const { return changes_; }
  // After a load or a save: the data in hand is what the file holds.
  void MarkSaved();
  bool ChangedSinceSaved() const { return changed_ || StoredOptions() != saved_; }

  // Grows whenever one of the three lists is refilled, so a window refills its lists only then.
  int ListsVersion() const { return listsVersion_; }

  // Called after every change of the selectors, the mode or the table, so a window can
  // follow selections made by code (exports, maintenance, analysis).
  void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  void Changed() {
    if (listener_) listener_();
  }
  // The options the database file keeps.
  struct Stored {
    int suicideFactor = 0;
    DatabaseOptions options;
    bool operator==(const Stored&) const = default;
  };
  Stored StoredOptions() const;
  // Draws the table Show asked for, with the totals it shows made first.
  void MakeTable() const;
  // Before a hidden mark changes: keeps the marks the table still to be drawn is drawn with.
  void KeepMarksForTable();

  // The totals still to be made into the ScratchRecord, with CurrentGame as it was when they
  // were chosen: of the game (of every record for game 0), or of the records of one title.
  struct Totals {
    int32_t game = 0;
    bool ofTitle = false;
    std::vector<int> records;
  };

  StatisticsModel& model_;
  const DatabaseOptions& options_;
  std::vector<std::string> games_;
  std::vector<std::string> maps_;
  std::vector<std::string> titles_;
  int game_ = kNoSelection;
  int32_t currentGame_ = 0;
  int32_t currentMap_ = 0;
  int map_ = kNoSelection;
  int title_ = kNoSelection;
  int timesPlayed_ = 0;
  int listsVersion_ = 0;
  bool scoresByMaps_ = false;
  mutable std::optional<Totals> pendingTotals_;
  // The record the table is to show, until it is drawn.
  mutable std::optional<int> pendingTable_;
  // The marks of players 0..PlayerCount at that Show, once a mark changed after it.
  mutable std::optional<std::vector<char>> marksAtShow_;
  mutable Grid players_;
  std::function<void()> listener_;
  bool changed_ = false;
  std::optional<std::vector<Redo>> changes_ = std::vector<Redo>{};
  Stored saved_ = StoredOptions();
};

}  // namespace kordex
