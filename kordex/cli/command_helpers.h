#pragma once
// Small steps several commands share: picking a selector entry by index or text, and saving
// the database.

#include <string>
#include <vector>

#include "kordex/cli/command_registry.h"

namespace kordex::cli {

// The index of an entry given as its number or as its exact text (the first such entry).
// Raises UsageError naming `what` when there is none.
int PickEntry(const std::vector<std::string>& entries, const std::string& wanted, const std::string& what);

// SaveDataToDisk with the session's settings; the exit code of the command.
int SaveDatabase(CommandContext& context);

// The framed HTML site with the options of export-html in context.args (SiteExportOptions),
// as export-html writes it, printing the path of main.htm when asked; the exit code.
int ExportSite(CommandContext& context, bool printPath);
std::vector<OptionSpec> SiteExportOptions();

// The selection of --game G and --map K, as clicks on the selectors would make it.
void SelectGameAndMap(CommandContext& context);

// Marks every player of --hide NAME hidden, as the player editor's selection does.
void HidePlayers(CommandContext& context);

}  // namespace kordex::cli
