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

// Shows what the load of the database at path found: first the old version's request to save
// it again, then "No Data on Players!" for a missing file or why the file could not be read.
// Returns the outcome.
LoadOutcome ShowReport(const LoadReport& report, const std::string& path, Dialogs& dialogs);

// Shows why the save to path failed, naming the file; true when the file was written.
bool ShowReport(const SaveReport& report, const std::string& path, Dialogs& dialogs);

}  // namespace kordex
