// Commands that print what the main window's selectors and table show.

#include <ostream>

#include "kordex/cli/command_helpers.h"
#include "kordex/views/tab_cell.h"

namespace kordex::cli {
namespace {

// The printed index is the position in the selector's list, from 0, and is what PickEntry accepts
// for --game or --title. Scripts can list the entries first and pass the number on.
void PrintEntries(std::ostream& out, const std::vector<std::string>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) out << i << '\t' << TabCell(entries[i]) << '\n';
}

int RunGames(CommandContext& c) {
  PrintEntries(c.out, c.session.selection.GameEntries());
  return kExitOk;
}

int RunMaps(CommandContext& c) {
  // The map entries depend on the chosen game, so the selection has to be made before they are
  // read.
  SelectGameAndMap(c);
  PrintEntries(c.out, c.session.selection.MapEntries());
  return kExitOk;
}

int RunTable(CommandContext& c) {
  MainSelection& selection = c.session.selection;
  const auto title = c.args.Value("--title");
  // The scores by maps cover every level with a title, so a game or map beside it would contradict
  // it; the check precedes any change to the selection.
  if (title && (c.args.Has("--game") || c.args.Has("--map")))
    throw UsageError{"--title shows the scores by maps; it goes without --game and --map"};
  // Done before the branches below, so that whichever table they bring up already leaves these
  // players out.
  HidePlayers(c);
  if (title) {
    // The view is switched first, because the title is picked from the entries of the scores by
    // maps.
    selection.SwitchMapsPlayed();
    selection.SelectTitle(PickEntry(selection.TitleEntries(), *title, "map title"));
  } else if (c.args.Has("--game") || c.args.Has("--map")) {
    SelectGameAndMap(c);
  } else {
    // Nothing is selected in this branch, so the table has to be redrawn explicitly to take in the
    // hidden players.
    selection.Redraw();
  }
  selection.Players().WriteTabSeparated(c.out);
  return kExitOk;
}

const RegisterCommand kGames{{"games",
                              "",
                              "list the entries of the game selector with their indices",
                              {},
                              0,
                              0,
                              RunGames,
                              "Entry 0 is \"All Games\", then the games in the order their logs were added."}};
const RegisterCommand kMaps{{"maps",
                             "[--game G]",
                             "list the entries of the map selector with their indices",
                             {kGameOption},
                             0,
                             0,
                             RunMaps,
                             "Entry 0 is \"All Maps\", then the maps of the game (of every game for \"All Games\")."}};
// The closing true of --hide makes it repeatable; for the other options ParseArguments refuses a
// second use.
const RegisterCommand kTable{
    {"table",
     "[--game G] [--map K] | [--title T] [--hide NAME]...",
     "print the main table, tab-separated; row 0 is the header row",
     {kGameOption,
      kMapOption,
      {"--title", "T", "the scores by maps of every level with the title T (index or title)"},
      {"--hide", "NAME", "leave player NAME out of the table, as the player editor's mark does", true}},
     0,
     0,
     RunTable,
     "Without a selection the table shows the totals of all games (\"All Games\", \"All Maps\")."}};

}  // namespace
}  // namespace kordex::cli
