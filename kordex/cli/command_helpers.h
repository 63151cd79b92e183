#pragma once
// Small steps several commands share: picking a selector entry by index or text, and saving
// the database.

#include <string>
#include <vector>

#include "kordex/cli/command_registry.h"

namespace kordex::cli {

// The index of an entry given as its number or as its exact text. Raises UsageError naming
// `what` when there is none, and listing the indices when several entries have that text.
int PickEntry(const std::vector<std::string>& entries, const std::string& wanted, const std::string& what);

// The window's save of the database file (SaveDatabaseFile, without the ini file); the exit
// code of the command.
int SaveDatabase(CommandContext& context);

// The framed HTML site with the options of export-html in context.args (SiteExportOptions),
// as export-html writes it, printing the path of main.htm when asked; the exit code.
int ExportSite(CommandContext& context, bool printPath);
std::vector<OptionSpec> SiteExportOptions();

// --game G and --map K, the options of the commands that follow the main window's selection.
inline const OptionSpec kGameOption{"--game", "G", "the game, by its index (0 = \"All Games\") or its name"};
inline const OptionSpec kMapOption{"--map", "K", "the map of the game, by its index (0 = \"All Maps\") or its title"};

// The selection of --game G and --map K, as clicks on the selectors would make it.
void SelectGameAndMap(CommandContext& context);

// Marks every player of --hide NAME hidden, as the player editor's selection does.
inline const OptionSpec kHideOption{"--hide", "NAME", "leave player NAME out, as the player editor's mark does", true};
void HidePlayers(CommandContext& context);

}  // namespace kordex::cli
