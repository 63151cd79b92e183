#pragma once
// The static web site from the command line: export-site, and follow --export-site after
// every saved level.

#include <string>
#include <vector>

#include "kordex/cli/command_registry.h"

namespace kordex::cli {

// --title and --base-url, the options of the site beside its folder.
std::vector<OptionSpec> SiteTextOptions();

// Writes the session's site into dir with the command's --title and --base-url (raising
// UsageError for wrong ones); says what a killed export left and removed there and each file
// that could not be written. True when every file was written.
bool WriteWebSite(CommandContext& c, const std::string& dir);

}  // namespace kordex::cli
