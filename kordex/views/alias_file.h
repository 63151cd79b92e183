#pragma once
// The alias file of the data directory as the editor and kordex-cli change it: hiding and
// showing players by name, and opening it in the desktop's text editor.

#include <string>
#include <vector>

#include "kordex/platform/desktop.h"
#include "kordex/platform/dialogs.h"
#include "kordex/store/settings.h"

namespace kordex {

// DataDir + "aliases.txt".
std::string AliasFilePath(const KordexSettings& settings);

// Adds a "hide: NAME" rule for every name not yet hidden by one. Raises AliasFileError for a
// faulty file and KordexError when it cannot be written.
void AddHideRules(const KordexSettings& settings, const std::vector<std::string>& names);

// Removes the "hide:" rules that name exactly one of the names (without regard to case).
// Returns, for each name still hidden by a pattern, why: "NAME stays hidden by line N
// (hide: PATTERN)." Raises as AddHideRules.
std::vector<std::string> RemoveHideRules(const KordexSettings& settings, const std::vector<std::string>& names);

// After FROM was merged into INTO: adds the rule "FROM = INTO", so that later logs give FROM's
// levels to INTO too, unless the rules already read FROM as INTO. Returns the message to show:
// what was written, or why no rule could be (a name the rule cannot hold as it is, such as one
// with a "*"). Raises AliasFileError for a faulty file and KordexError when it cannot be written.
std::string AddMergeAlias(const KordexSettings& settings, const std::string& from, const std::string& into);

// The window's question after a merge, and AddMergeAlias when it is answered Yes; every outcome
// is a message.
void OfferMergeAlias(const KordexSettings& settings, const std::string& from, const std::string& into,
                     Dialogs& dialogs);

// "Aliases...": opens the file with the desktop's default handler, creating it with a few
// lines that explain the rules when there is none; failures are messages.
void OpenAliasFile(const KordexSettings& settings, Desktop& desktop, Dialogs& dialogs);

}  // namespace kordex
