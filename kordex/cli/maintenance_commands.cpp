// The main window's corrections of the database: deleting and renaming games, maps and
// players, with the window's questions, refusals and messages.

#include "kordex/cli/command_helpers.h"
#include "kordex/views/main_actions.h"
#include "kordex/views/player_editor.h"

namespace kordex::cli {
namespace {

// Saves after a change the action made; a refusal has said why.
int SavedIf(CommandContext& c, bool changed) { return changed ? SaveDatabase(c) : kExitRefused; }

int GameOperand(CommandContext& c) {
  return PickEntry(c.session.selection.GameEntries(), c.args.Operands().front(), "game");
}

int RunDeleteGame(CommandContext& c) {
  return SavedIf(c, DeleteGame(c.session.model, GameOperand(c), c.dialogs));
}

int RunDeleteMap(CommandContext& c) {
  SelectGameAndMap(c);
  MainSelection& selection = c.session.selection;
  return SavedIf(c, DeleteMap(selection, selection.GameIndex(), selection.MapIndex(), c.dialogs));
}

// With --game and --map, the player's slot of that map as the window's marked column; else
// the player as the editor deletes him, from every map and the roster.
int RunDeletePlayer(CommandContext& c) {
  KordexSession& s = c.session;
  const std::string& name = c.args.Operands().front();
  if (c.args.Has("--game") || c.args.Has("--map")) {
    SelectGameAndMap(c);
    const int g = s.selection.GameIndex(), k = s.selection.MapIndex();
    const int slot = g > 0 && k > 0 ? s.model.FindSlot(s.model.GameMaps(k, g), name) : 0;
    return SavedIf(c, DeletePlayerFromMap(s.selection, g, k, slot, c.dialogs));
  }
  const int p = s.model.FindSlot(AllDataRecord, name);
  if (p == 0) {
    c.dialogs.Message("There is no player named " + name + "!");
    return kExitRefused;
  }
  PlayerEditor editor(s.selection, c.dialogs);
  editor.Load();
  editor.SetCurrentPlayer(p - 1);
  const int before = s.model.PlayerCount();
  editor.DeletePlayer();
  return SavedIf(c, s.model.PlayerCount() < before);
}

int RunRenameGame(CommandContext& c) {
  const int g = GameOperand(c);
  c.dialogs.inputAnswers.push_back(c.args.Operands()[1]);
  return SavedIf(c, RenameGame(c.session.model, g, c.dialogs));
}

int RunRenameMap(CommandContext& c) {
  SelectGameAndMap(c);
  const MainSelection& selection = c.session.selection;
  c.dialogs.inputAnswers.push_back(c.args.Operands().front());
  return SavedIf(c, RenameMap(c.session.model, selection.GameIndex(), selection.MapIndex(), c.dialogs));
}

const RegisterCommand kDeleteGame{{"delete-game", "G", "delete game G (it must hold no maps), then save", {}, 1, 1,
                                   RunDeleteGame, "G is the game's index or name.", true}};
const RegisterCommand kDeleteMap{{"delete-map", "--game G --map K", "delete map K of game G, then save",
                                  {kGameOption, kMapOption}, 0, 0, RunDeleteMap,
                                  "The totals and the ratings are recomputed without it.", true}};
const RegisterCommand kDeletePlayer{
    {"delete-player", "NAME [--game G --map K]", "delete a player from every map and the roster, or from one map",
     {kGameOption, kMapOption}, 1, 1, RunDeletePlayer,
     "Without --game and --map the player editor's deletion is asked about (--no answers No).", true}};
const RegisterCommand kRenameGame{{"rename-game", "G NAME", "give game G a new name, then save", {}, 2, 2,
                                   RunRenameGame, "A name another game has is refused.", true}};
const RegisterCommand kRenameMap{{"rename-map", "--game G --map K TITLE", "give map K of game G a new title, then save",
                                  {kGameOption, kMapOption}, 1, 1, RunRenameMap, "", true}};

}  // namespace
}  // namespace kordex::cli
