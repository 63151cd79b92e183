/*
 * Edits the roster and the clans behind two lists, one of players and one of clans. List position
 * i stands for player i + 1, while a clan's position is its number because "No Clan" takes
 * position 0. A selected player is one marked hidden in the shared MainSelection, and current_ is
 * a separate choice that rename, delete and merge work on. An edit changes the model at once and
 * then hands MarkChanged a function that repeats it on another selection's model, finding players
 * by name because their numbers may differ there. The lists are refilled afterwards, since numbers
 * may have moved.
 */
#include "kordex/views/player_editor.h"

#include "kordex/analysis/formulas.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/maintenance.h"
#include "kordex/store/text_fields.h"
#include "kordex/views/change_redo.h"
#include "kordex/views/player_merge.h"

namespace kordex {

namespace {

const char* const kTitle = "Kordex";

// The answer, or empty when none was given or it was refused.
std::string Ask(Dialogs& dialogs, const std::string& prompt, std::string_view field) {
  // Cancel, an empty entry and a refused text all come back as an empty string, which the callers
  // take as nothing to do.
  std::string answer = dialogs.InputBox(prompt, kTitle, "").value_or("");
  if (const std::string refusal = LineBreakRefusal(field, answer); !refusal.empty()) {
    dialogs.Message(refusal);
    return {};
  }
  return answer;
}

// Does not test the limit: the callers compare PlayerCount with MaxPlayers first. The new slot is
// filled before the count takes it in.
void AddRosterPlayer(StatisticsModel& model, std::string name) {
  const int p = model.PlayerCount() + 1;
  model.SetSlotName(AllDataRecord, p, std::move(name));
  model.SetLastSkill(p, kStartSkill);
  model.SetPlayerClan(p, 0);
  model.SetMapPlayerCount(AllDataRecord, static_cast<int32_t>(p));
}

// Record 0 is renamed along with the maps. old must not refer to a string inside the model,
// because the loop overwrites the very names it compares with it.
void RenamePlayerEverywhere(StatisticsModel& model, const std::string& old, const std::string& name) {
  for (int m = 0; m <= model.MapRecordCount(); ++m)
    for (int s = 1; s <= model.MapPlayerCount(m); ++s)
      if (SameName(model.SlotName(m, s), old)) model.SetSlotName(m, s, name);
}

// Player p leaves the roster and every record he played.
void DeleteRosterPlayer(StatisticsModel& model, int p) {
  // A copy of the name is needed: p is his number in "All Data" alone, so his slot in the other
  // records is found by name.
  const std::string name = model.SlotName(AllDataRecord, p);
  for (int m = 1; m <= model.MapRecordCount(); ++m) {
    int s = 0;
    for (int i = 1; i <= model.MapPlayerCount(m); ++i)
      if (SameName(model.SlotName(m, i), name)) s = i;
    // Without a slot in this record he has no frags there, and the record stays as it is.
    if (s == 0) continue;
    // The others of the record lose the frags that involved him, in the record and in
    // "All Data".
    MapAusZeroEntfernen(model, m);
    // His slot must go between the two calls around this one, so that what is added back to "All
    // Data" no longer contains him.
    DeletePlayerFromRecord(model, m, s);
    AccumulateMap(model, m, AllDataRecord);
  }
  FragTotMove(model, AllDataRecord, p);
  // The clans of the following players move up with them.
  const int players = model.PlayerCount();
  // With p = 3 and a PlayerCount of 4 at this point, player 3 takes the clan of 4 and player 4
  // that of 5. Number 5 is then cleared, so no old clan is left past the end of the roster.
  for (int q = p; q <= players; ++q) model.SetPlayerClan(q, model.PlayerClan(q + 1));
  model.SetPlayerClan(players + 1, 0);
  // The finals and skills come last, when both the records and the roster have lost him.
  CalcMapFinals(model, AllDataRecord);
  CalcSkillForAllMaps(model);
}

void AddClan(StatisticsModel& model, std::string name) {
  model.SetClanName(model.ClanCount() + 1, std::move(name));
  model.SetClanCount(static_cast<int32_t>(model.ClanCount() + 1));
}

// Clan x goes; its players have no clan, the later clans move up with their players.
void RemoveClan(StatisticsModel& model, int x) {
  // x must be a real clan, from 1 up. With 4 clans and x = 2, names 3 and 4 move to 2 and 3, name
  // 4 is emptied and the count becomes 3. Players of clan 2 get 0, those of 3 and 4 get 2 and 3.
  const int count = model.ClanCount();
  for (int c = x; c < count; ++c) model.SetClanName(c, model.ClanName(c + 1));
  model.SetClanName(count, "");
  model.SetClanCount(static_cast<int32_t>(count - 1));
  for (int p = 1; p <= model.PlayerCount(); ++p) {
    const int clan = model.PlayerClan(p);
    if (clan == x) model.SetPlayerClan(p, 0);
    if (clan > x) model.SetPlayerClan(p, static_cast<int32_t>(clan - 1));
  }
}

}  // namespace

void PlayerEditor::Load() {
  UpDatePlayerList();
  UpDateClanName();
}

// The marks are kept by player number, so they are dropped along with the old list; otherwise they
// could fall on other players after a deletion.
void PlayerEditor::UpDatePlayerList() {
  FillPlayerNames();
  selection_.ClearHidden();
}

// Leaves the marks alone, which MergeInto relies on, but clears the current player, whose position
// may have changed.
void PlayerEditor::FillPlayerNames() {
  const StatisticsModel& model = Model();
  players_.clear();
  for (int p = 1; p <= model.PlayerCount(); ++p) players_.push_back(model.SlotName(AllDataRecord, p));
  current_ = -1;
}

// Refills the list if the roster differs from it, because a refill costs the user his marks and
// his current player. The sizes are compared first, which keeps the index into players_ in range.
void PlayerEditor::Refresh() {
  const StatisticsModel& model = Model();
  bool same = static_cast<int>(players_.size()) == model.PlayerCount();
  for (int p = 1; same && p <= model.PlayerCount(); ++p)
    same = players_[static_cast<size_t>(p) - 1] == model.SlotName(AllDataRecord, p);
  if (!same) UpDatePlayerList();
}

void PlayerEditor::UpDateClanName() {
  const StatisticsModel& model = Model();
  // "No Clan" at position 0 makes clanIndex_ equal to the clan number; -1 means that no clan is
  // chosen.
  clans_.assign(1, "No Clan");
  for (int c = 1; c <= model.ClanCount(); ++c) clans_.push_back(model.ClanName(c));
  clanIndex_ = -1;
}

void PlayerEditor::CheckPlayerIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(players_.size())) throw KordexError(ErrorCode::SubscriptOutOfRange);
}

void PlayerEditor::ClickPlayer(int index, bool add) {
  // Checked before the marks are cleared, so a bad index throws with the selection intact.
  CheckPlayerIndex(index);
  if (!add) selection_.ClearHidden();
  // A plain click leaves this player as the one selected; with add his mark is toggled and the
  // others stay.
  SetPlayerSelected(index, !add || !PlayerSelected(index));
  SetCurrentPlayer(index);
  ShowSelectedPlayersClan();
}

void PlayerEditor::SetPlayerSelected(int index, bool selected) {
  CheckPlayerIndex(index);
  selection_.SetPlayerHidden(index + 1, selected);
}

void PlayerEditor::SetCurrentPlayer(int index) {
  // -1 is accepted and means no current player.
  if (index != -1) CheckPlayerIndex(index);
  current_ = index;
}

// When nobody is selected the chosen clan stays as it was.
void PlayerEditor::ShowSelectedPlayersClan() {
  // With several players selected, the last one's clan stays.
  for (int i = 0; i < static_cast<int>(players_.size()); ++i)
    if (PlayerSelected(i)) clanIndex_ = Model().PlayerClan(i + 1);
}

bool PlayerEditor::PlayerSelected(int index) const { return selection_.PlayerHidden(index + 1); }

bool PlayerEditor::AnyPlayerSelected() const {
  for (int i = 0; i < static_cast<int>(players_.size()); ++i)
    if (PlayerSelected(i)) return true;
  return false;
}

void PlayerEditor::SelectClan(int index) {
  if (index < 0 || index >= static_cast<int>(clans_.size())) throw KordexError(ErrorCode::SubscriptOutOfRange);
  clanIndex_ = index;
}

void PlayerEditor::NewPlayer() {
  StatisticsModel& model = Model();
  std::string name = Ask(dialogs_,
                         "Type name of new player:\r(The name you type has to be the name with which the player "
                         "played the games!)",
                         "The player name");
  if (name.empty()) return;
  // The roster can hold as many players as the database's limit, whatever it is.
  if (model.PlayerCount() >= model.MaxPlayers()) {
    dialogs_.Message("You cannot have more than " + std::to_string(model.MaxPlayers()) + " players!");
    return;
  }
  AddRosterPlayer(model, name);
  // A player of that name on the newer file (a follower saw him play) is the one meant.
  selection_.MarkChanged([name](MainSelection& onto) {
    // These checks come before the change, so a conflict leaves the newer model without a
    // half-made edit.
    StatisticsModel& newer = onto.Model();
    if (newer.FindSlot(AllDataRecord, name) != 0) return;
    if (newer.PlayerCount() >= newer.MaxPlayers()) throw ChangeConflict{"the roster is full"};
    AddRosterPlayer(newer, name);
  });
  UpDatePlayerList();
}

bool PlayerEditor::CheckPlayerChosen() {
  if (current_ >= 0) return true;
  dialogs_.Message("Select a player first!");
  return false;
}

void PlayerEditor::RenamePlayer() {
  StatisticsModel& model = Model();
  if (!CheckPlayerChosen()) return;
  const std::string old = model.SlotName(AllDataRecord, current_ + 1);
  const std::string name = Ask(dialogs_, "Type in new name for " + old + ".", "The player name");
  if (name.empty()) return;
  // Two roster players of one name would become one player in every record they share.
  const int other = model.FindSlot(AllDataRecord, name);
  // Finding the player himself is no clash, so a spelling that FindSlot still matches to him can
  // be entered.
  if (other != 0 && other != current_ + 1) {
    dialogs_.Message("There is already a player named " + model.SlotName(AllDataRecord, other) + "!");
    return;
  }
  RenamePlayerEverywhere(model, old, name);
  selection_.MarkChanged([old, name](MainSelection& onto) {
    StatisticsModel& newer = onto.Model();
    const int p = PlayerNamed(newer, old);
    const int taken = newer.FindSlot(AllDataRecord, name);
    if (taken != 0 && taken != p) throw ChangeConflict{"a player named " + name + " is there"};
    RenamePlayerEverywhere(newer, old, name);
  });
  UpDatePlayerList();
}

void PlayerEditor::DeletePlayer() {
  StatisticsModel& model = Model();
  if (!CheckPlayerChosen()) return;
  const int p = current_ + 1;
  // The name is read before the deletion, because the repeat on a newer model has to find him by
  // it.
  const std::string name = model.SlotName(AllDataRecord, p);
  if (!dialogs_.AskYesNo("You are sure to delete this Player: " + name)) return;
  DeleteRosterPlayer(model, p);
  selection_.SetCurrentMap(AllDataRecord);
  selection_.MarkChanged(
      [name](MainSelection& onto) { DeleteRosterPlayer(onto.Model(), PlayerNamed(onto.Model(), name)); });
  selection_.Show(AllDataRecord);
  UpDatePlayerList();
}

bool PlayerEditor::MergeInto(int into) {
  const StatisticsModel& model = Model();
  if (!CheckPlayerChosen()) return false;
  CheckPlayerIndex(into);
  if (into == current_) {
    dialogs_.Message("A player cannot be merged into himself!");
    return false;
  }
  const MergePlan plan = PlanMerge(model, current_ + 1, into + 1);
  if (!dialogs_.AskYesNo(MergeQuestion(model, plan))) return false;
  // Both names are taken before MergePlayers changes the roster, after which the plan's numbers
  // may no longer fit.
  const std::string from = model.SlotName(AllDataRecord, plan.from), to = model.SlotName(AllDataRecord, plan.into);
  MergePlayers(selection_, plan);
  selection_.MarkChanged([from, to](MainSelection& onto) {
    // The plan is made afresh from the newer model, as its numbers and records may differ from
    // those confirmed here.
    MergePlayers(onto, PlanMerge(onto.Model(), PlayerNamed(onto.Model(), from), PlayerNamed(onto.Model(), to)));
  });
  selection_.SetCurrentMap(AllDataRecord);
  selection_.Show(AllDataRecord);
  FillPlayerNames();  // the marks stay, the kept player's with him
  return true;
}

void PlayerEditor::AssignClan() {
  StatisticsModel& model = Model();
  // With no clan chosen the selected players go to 0, "No Clan".
  const int x = clanIndex_ < 0 ? 0 : clanIndex_;
  std::vector<std::string> moved;
  for (int i = 0; i < static_cast<int>(players_.size()); ++i) {
    // Players who are already in the clan are passed over; if nobody moves, no change is marked.
    if (PlayerSelected(i) && model.PlayerClan(i + 1) != x) {
      model.SetPlayerClan(i + 1, static_cast<int32_t>(x));
      moved.push_back(model.SlotName(AllDataRecord, i + 1));
    }
  }
  if (moved.empty()) return;
  selection_.MarkChanged([moved, x, clan = model.ClanName(x)](MainSelection& onto) {
    StatisticsModel& newer = onto.Model();
    // The clan is looked up from its number and name together, once for the whole group.
    const int c = ClanAt(newer, x, clan);
    for (const std::string& name : moved) newer.SetPlayerClan(PlayerNamed(newer, name), static_cast<int32_t>(c));
  });
}

void PlayerEditor::NewClan() {
  StatisticsModel& model = Model();
  if (model.ClanCount() >= kMaxClans) {
    dialogs_.Message("You have reached max. number of clans!");
    return;
  }
  std::string name = Ask(dialogs_, "Type in name of new clan:", "The clan name");
  if (!name.empty()) {
    AddClan(model, name);
    selection_.MarkChanged([name](MainSelection& onto) {
      if (onto.Model().ClanCount() >= kMaxClans) throw ChangeConflict{"it has the most clans there can be"};
      AddClan(onto.Model(), name);
    });
  }
  // Runs after an empty answer too, so the chosen clan is cleared in that case as well.
  UpDateClanName();
}

bool PlayerEditor::CheckClanChosen() {
  if (clanIndex_ >= 0) return true;
  dialogs_.Message("Select a clan first!");
  return false;
}

void PlayerEditor::RenameClan() {
  StatisticsModel& model = Model();
  if (!CheckClanChosen()) return;
  if (clanIndex_ == 0) {
    dialogs_.Message("You cannot rename 'No Clan'!");
    return;
  }
  const int x = clanIndex_;
  std::string name = Ask(dialogs_, "Type in new name for " + clans_[static_cast<size_t>(x)] + ":", "The clan name");
  if (!name.empty()) {
    // The old name must be read before it is overwritten, since the repeat uses it with the number
    // to find the clan.
    const std::string old = model.ClanName(x);
    model.SetClanName(x, name);
    selection_.MarkChanged(
        [x, old, name](MainSelection& onto) { onto.Model().SetClanName(ClanAt(onto.Model(), x, old), name); });
  }
  UpDateClanName();
}

void PlayerEditor::DeleteClan() {
  StatisticsModel& model = Model();
  if (!CheckClanChosen()) return;
  if (clanIndex_ == 0) {
    dialogs_.Message("You cannot delete this Clan!");
    return;
  }
  const int x = clanIndex_;
  if (!dialogs_.AskYesNo("You want to delete " + clans_[static_cast<size_t>(x)] + "?")) return;
  // Read before RemoveClan, after which number x belongs to the next clan or to none.
  const std::string name = model.ClanName(x);
  RemoveClan(model, x);
  selection_.MarkChanged([x, name](MainSelection& onto) { RemoveClan(onto.Model(), ClanAt(onto.Model(), x, name)); });
  UpDateClanName();
}

void PlayerEditor::Close() {
  // The question appears when marks remain, because the same marks hide players in the tables.
  // Answering No keeps them hidden.
  if (AnyPlayerSelected() &&
      dialogs_.AskYesNo("Some players are still selected.\rThey will not be displayed in the tables.\rDo you want to "
                        "deselect them?"))
    selection_.ClearHidden();
  // Drawn in either case, so that the tables show the edits and the marks that are left.
  selection_.Redraw();
}

}  // namespace kordex
