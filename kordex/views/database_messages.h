#pragma once
// The messages of a load or save of the database. The store reports what happened; these
// choose the texts, so the window, the command line and the live follower all show the same
// ones in the same order.

#include <string>

#include "kordex/platform/dialogs.h"
#include "kordex/store/database_file.h"

namespace kordex {

inline constexpr const char* kOldVersionMessage =
    "Your database is of an old version of Kordex.\r"
    "After it has been loaded, please save it and restart Kordex!";
inline constexpr const char* kNoDataMessage = "No Data on Players!";

// What a load says besides the reason a file could not be read, in each front end's words;
// an empty text says nothing.
struct LoadTexts {
  const char* missing;         // no database file yet
  const char* unreadableThen;  // the line after the reason
};
inline constexpr LoadTexts kWindowLoadTexts{kNoDataMessage, "Kordex starts with an empty database instead."};
// kordex-cli: the first command that writes makes the database, and a command says itself
// what becomes of an unreadable one (refused, or set aside with --start-empty).
inline constexpr LoadTexts kCommandLineLoadTexts{"", ""};

// Shows what the load of the database at path found: first the old version's request to save
// it again, then texts.missing for a missing file or why the file could not be read.
// Returns the outcome.
LoadOutcome ShowReport(const LoadReport& report, const std::string& path, Dialogs& dialogs,
                       const LoadTexts& texts = kWindowLoadTexts);

// Shows why the save to path failed, naming the file; true when the file was written.
bool ShowReport(const SaveReport& report, const std::string& path, Dialogs& dialogs);

}  // namespace kordex
