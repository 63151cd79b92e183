/*
 * Helpers that turn command-line text into entries, selections and exit codes for the commands.
 * Text that matches nothing, or more than one entry, ends in a UsageError.
 */
#include "kordex/cli/command_helpers.h"

#include <algorithm>

#include "kordex/views/main_actions.h"

namespace kordex::cli {

int PickEntry(const std::vector<std::string>& entries, const std::string& wanted, const std::string& what) {
  // An index is tried before a name. More than six digits count as out of range without
  // conversion, so std::stoul cannot overflow. A number beyond the list falls through to the name
  // search: "42" among 10 entries can still find a player called "42".
  if (!wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const size_t index = wanted.size() > 6 ? entries.size() : std::stoul(wanted);
    if (index < entries.size()) return static_cast<int>(index);
  }
  std::string held;
  int first = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] != wanted) continue;
    // Collects every matching index: matches at 2 and 5 give "2, 5", which is longer than "2"
    // alone and so reveals the ambiguity.
    held += (first < 0 ? "" : ", ") + std::to_string(i);
    if (first < 0) first = static_cast<int>(i);
  }
  if (first < 0) throw UsageError{"no " + what + " \"" + wanted + "\""};
  // Taking the first of two would act on one the user may not have meant.
  if (held.size() > std::to_string(first).size())
    throw UsageError{what + " \"" + wanted + "\" is ambiguous (" + held + "): give the index of the one you mean"};
  return first;
}

int SaveDatabase(CommandContext& context) {
  // --data-dir and --database may name a file of the program's own: refused as in the window.
  return SaveDatabaseFile(context.session, context.dialogs) ? kExitOk : kExitRefused;
}

void SelectGameAndMap(CommandContext& context) {
  MainSelection& selection = context.session.selection;
  if (auto game = context.args.Value("--game")) selection.SelectGame(PickEntry(selection.GameEntries(), *game, "game"));
  if (auto map = context.args.Value("--map")) selection.SelectMap(PickEntry(selection.MapEntries(), *map, "map"));
}

void HidePlayers(CommandContext& context) {
  for (const std::string& name : context.args.Values("--hide")) {
    // Slot 0 means not found. Unlike PickEntry, this accepts names only, no indices.
    const int p = context.session.model.FindSlot(AllDataRecord, name);
    if (p == 0) throw UsageError{"no player \"" + name + "\""};
    context.session.selection.SetPlayerHidden(p, true);
  }
}

}  // namespace kordex::cli
