/*
 * Turns the text of options into entries, selections and hidden marks in the session, which later
 * steps of a command then read. Text that matches nothing raises UsageError.
 */
#include "kordex/cli/command_helpers.h"

#include <algorithm>

#include "kordex/views/main_actions.h"

namespace kordex::cli {

int PickEntry(const std::vector<std::string>& entries, const std::string& wanted, const std::string& what) {
  if (!wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // More than six digits counts as out of range without being converted, so std::stoul cannot
    // overflow. Out-of-range numbers go on to the text search: with three entries "2" is index 2,
    // while "20010203" can still match a game of that name.
    const size_t index = wanted.size() > 6 ? entries.size() : std::stoul(wanted);
    if (index < entries.size()) return static_cast<int>(index);
  }
  const auto it = std::find(entries.begin(), entries.end(), wanted);
  if (it == entries.end()) throw UsageError{"no " + what + " \"" + wanted + "\""};
  return static_cast<int>(it - entries.begin());
}

int SaveDatabase(CommandContext& context) {
  // --data-dir and --database may name a file of the program's own: refused as in the window.
  return SaveDatabaseFile(context.session, context.dialogs) ? kExitOk : kExitRefused;
}

void SelectGameAndMap(CommandContext& context) {
  MainSelection& selection = context.session.selection;
  // The game comes first because the map entries are read after it and belong to the selected
  // game.
  if (auto game = context.args.Value("--game")) selection.SelectGame(PickEntry(selection.GameEntries(), *game, "game"));
  if (auto map = context.args.Value("--map")) selection.SelectMap(PickEntry(selection.MapEntries(), *map, "map"));
}

void HidePlayers(CommandContext& context) {
  for (const std::string& name : context.args.Values("--hide")) {
    // Slot 0 means the name was not found; real players start at 1.
    const int p = context.session.model.FindSlot(AllDataRecord, name);
    if (p == 0) throw UsageError{"no player \"" + name + "\""};
    context.session.selection.SetPlayerHidden(p, true);
  }
}

}  // namespace kordex::cli
