#pragma once
// The player and clan editor: adds, renames and deletes roster players, creates, renames
// and deletes clans, assigns players to clans, and holds the hidden marks: a player selected
// in its list is left out of the main table and the per-player graphs. The selection is the
// model's PlayerHidden flags themselves, so every reader sees it at once.

#include <string>
#include <vector>

#include "kordex/platform/dialogs.h"
#include "kordex/views/main_selection.h"

namespace kordex {

class PlayerEditor {
 public:
  PlayerEditor(MainSelection& selection, Dialogs& dialogs) : selection_(selection), dialogs_(dialogs) {}

  // Load: both lists filled.
  void Load();
  // Player: the roster names; every refill clears the hidden marks.
  void UpDatePlayerList();
  // Refills the player list only when the roster changed behind the editor's back (a
  // database load, an added log), so that the marks survive closing and reopening.
  void Refresh();
  // Clan: "No Clan", then the clan names; nothing selected afterwards.
  void UpDateClanName();
  const std::vector<std::string>& Player() const { return players_; }
  const std::vector<std::string>& Clan() const { return clans_; }

  // A click in the player list (position from 0): alone it selects just that entry, with
  // `add` (Ctrl) it toggles it; either way it becomes the current entry, and the clan list
  // shows the clan of the selected players.
  void ClickPlayer(int index, bool add);
  // The same in steps, as a list widget reports them: the selection, the current entry, and
  // the click that shows the selected players' clan.
  void SetPlayerSelected(int index, bool selected);
  void SetCurrentPlayer(int index);
  void ShowSelectedPlayersClan();
  bool PlayerSelected(int index) const;
  bool AnyPlayerSelected() const;
  int CurrentPlayer() const { return current_; }
  void SelectClan(int index);
  int ClanIndex() const { return clanIndex_; }

  void NewPlayer();
  void RenamePlayer();
  void DeletePlayer();
  // "Merge into...": the current player joins the player of entry `into` (player_merge.h)
  // after a question that names both; refused for the player himself. True when merged.
  bool MergeInto(int into);
  void AssignClan();
  void NewClan();
  void RenameClan();
  void DeleteClan();
  // OK: offers to deselect the players still selected, then the main table shows CurrentMap
  // again so the marks take effect.
  void Close();

 private:
  StatisticsModel& Model() { return selection_.Model(); }
  const StatisticsModel& Model() const { return selection_.Model(); }
  // The roster names into Player, nothing current; the marks stay.
  void FillPlayerNames();
  bool CheckClanChosen();
  bool CheckPlayerChosen();
  void CheckPlayerIndex(int index) const;

  MainSelection& selection_;
  Dialogs& dialogs_;
  std::vector<std::string> players_;
  std::vector<std::string> clans_;
  int current_ = -1;
  int clanIndex_ = -1;
};

}  // namespace kordex
