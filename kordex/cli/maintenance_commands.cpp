// The main window's corrections of the database: deleting and renaming games, maps and
// players, with the window's questions, refusals and messages.

#include "kordex/cli/command_helpers.h"
#include "kordex/views/main_actions.h"
#include "kordex/views/player_editor.h"

namespace kordex::cli {
namespace {

// Saves after a change the action made; a refusal has said why.
int SavedIf(CommandContext& c, bool changed) { return changed ? SaveDatabase(c) : kExitRefused; }

// G is looked up among the selector's entries, where 0 is "All Games" and the games count from 1,
// so callers must expect 0. Taking front() relies on both commands being registered with at least
// one operand.
int GameOperand(CommandContext& c) {
  return PickEntry(c.session.selection.GameEntries(), c.args.Operands().front(), "game");
}

int RunDeleteGame(CommandContext& c) {
  const int g = GameOperand(c);
  // With the option the number of maps does not matter, so this comes before the check that
  // refuses a game holding maps.
  if (c.args.Has("--with-maps")) return SavedIf(c, DeleteGameWithMaps(c.session.selection, g, c.dialogs));
  // GameMaps(0, g) is the number of maps of game g, while a first argument above 0 gives the
  // record of that map, as RunDeletePlayer uses it. A game with 12 maps is refused with "holds 12
  // maps" and nothing is saved. Entry 0 skips the check and is left to DeleteGame.
  if (g > 0 && c.session.model.GameMaps(0, g) > 0) {
    c.dialogs.Message("Game " + c.session.model.GameName(g) + " holds " +
                      std::to_string(c.session.model.GameMaps(0, g)) +
                      " maps: give --with-maps to delete them with it.");
    return kExitRefused;
  }
  return SavedIf(c, DeleteGame(c.session.model, g, c.dialogs));
}

int RunDeleteMaps(CommandContext& c) {
  MainSelection& selection = c.session.selection;
  // Without --game the entry is 0, "All Games", and DeleteMapsFrom has to answer for it.
  const int g = PickEntry(selection.GameEntries(), c.args.Value("--game").value_or("0"), "game");
  const std::string from = c.args.Value("--from").value_or("");
  // At most nine digits reach std::stoi, whose int holds 999999999 but not every ten-digit number;
  // a longer one would throw. The digit test refuses signs and blanks, and a missing --from fails
  // here as empty text. "0" passes and is left to DeleteMapsFrom.
  if (from.empty() || from.size() > 9 || from.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError{"--from needs the number of a map, not \"" + from + "\""};
  return SavedIf(c, DeleteMapsFrom(selection, g, std::stoi(from), c.dialogs));
}

int RunDeleteMap(CommandContext& c) {
  // Turns --game and --map into the selection, from which the indices are then read back; the
  // other order would delete by the old selection.
  SelectGameAndMap(c);
  MainSelection& selection = c.session.selection;
  return SavedIf(c, DeleteMap(selection, selection.GameIndex(), selection.MapIndex(), c.dialogs));
}

// With --game and --map, the player's slot of that map as the window's marked column; else
// the player as the editor deletes him, from every map and the roster.
int RunDeletePlayer(CommandContext& c) {
  KordexSession& s = c.session;
  const std::string& name = c.args.Operands().front();
  // One of the two options is enough to take this branch, so a forgotten --map cannot turn the
  // command into a deletion from every map.
  if (c.args.Has("--game") || c.args.Has("--map")) {
    SelectGameAndMap(c);
    const int g = s.selection.GameIndex(), k = s.selection.MapIndex();
    // Slots count from 1 and 0 means not found. Without a definite game and map there is no record
    // to search, so slot 0 is passed on as well.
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
  // The editor counts players from 0 and the model's slots from 1: slot 5 is the editor's player
  // 4.
  editor.SetCurrentPlayer(p - 1);
  // Whether the player went is read from the count: if the question is answered No it stays the
  // same, and SavedIf returns the refusal without saving.
  const int before = s.model.PlayerCount();
  editor.DeletePlayer();
  return SavedIf(c, s.model.PlayerCount() < before);
}

int RunRenameGame(CommandContext& c) {
  const int g = GameOperand(c);
  // The new name must be queued before RenameGame runs, because the action takes it as the answer
  // to its input question. Index 1 exists since the command is registered with exactly two
  // operands.
  c.dialogs.inputAnswers.push_back(c.args.Operands()[1]);
  return SavedIf(c, RenameGame(c.session.model, g, c.dialogs));
}

int RunRenameMap(CommandContext& c) {
  SelectGameAndMap(c);
  const MainSelection& selection = c.session.selection;
  // Game and map come from options here, so the title is the first and only operand, unlike in
  // RunRenameGame.
  c.dialogs.inputAnswers.push_back(c.args.Operands().front());
  return SavedIf(c, RenameMap(c.session.model, selection.GameIndex(), selection.MapIndex(), c.dialogs));
}

// The two numbers are the fewest and the most operands, which Run checks before the command
// starts. The closing true marks a command that saves, for which StartSession takes the lock
// before loading.
const RegisterCommand kDeleteGame{{"delete-game",
                                   "G [--with-maps]",
                                   "delete game G, then save",
                                   {{"--with-maps", "", "delete the maps the game holds with it"}},
                                   1,
                                   1,
                                   RunDeleteGame,
                                   "G is the game's index or name. Without --with-maps a game that holds maps is kept.",
                                   true}};
// No operands are taken, so "delete-levels 3" is a usage error and not a guess at what 3 means.
const RegisterCommand kDeleteLevels{{"delete-levels",
                                     "--game G --from N",
                                     "delete maps N to the last of game G, then save",
                                     {kGameOption, {"--from", "N", "the first map deleted, by its index in the game"}},
                                     0,
                                     0,
                                     RunDeleteMaps,
                                     "The totals and the ratings are recomputed without them.",
                                     true}};
const RegisterCommand kDeleteMap{{"delete-map",
                                  "--game G --map K",
                                  "delete map K of game G, then save",
                                  {kGameOption, kMapOption},
                                  0,
                                  0,
                                  RunDeleteMap,
                                  "The totals and the ratings are recomputed without it.",
                                  true}};
// The name is a single operand; one with blanks has to be quoted in the shell.
const RegisterCommand kDeletePlayer{
    {"delete-player",
     "NAME [--game G --map K]",
     "delete a player from every map and the roster, or from one map",
     {kGameOption, kMapOption},
     1,
     1,
     RunDeletePlayer,
     "Without --game and --map the player editor's deletion is asked about (--no answers No).",
     true}};
const RegisterCommand kRenameGame{{"rename-game",
                                   "G NAME",
                                   "give game G a new name, then save",
                                   {},
                                   2,
                                   2,
                                   RunRenameGame,
                                   "A name another game has is refused.",
                                   true}};
// The empty details make PrintCommandHelp leave that paragraph out.
const RegisterCommand kRenameMap{{"rename-map",
                                  "--game G --map K TITLE",
                                  "give map K of game G a new title, then save",
                                  {kGameOption, kMapOption},
                                  1,
                                  1,
                                  RunRenameMap,
                                  "",
                                  true}};

}  // namespace
}  // namespace kordex::cli
