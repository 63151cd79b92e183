#pragma once
// The "Add a Zentor Log" action: choose a log, name the game, read it into the model.
// Whatever goes wrong while the log is read (a full roster, any error, a cancel), the log is
// abandoned and the model is restored to exactly what it was before the action.

#include <optional>
#include <string>
#include <vector>

#include "kordex/analysis/added_logs.h"
#include "kordex/analysis/log_analysis.h"
#include "kordex/analysis/log_progress.h"
#include "kordex/analysis/pattern_table.h"
#include "kordex/platform/dialogs.h"
#include "kordex/store/statistics_model.h"

namespace kordex {

enum class AddLogOutcome {
  Analysed,   // the log was read (a log without levels adds no game)
  Refused,    // a message explained why nothing was done; the model is unchanged
  Abandoned,  // reading failed or was cancelled; the model was restored
};

// Everything the analysis needs besides the log and the game name.
struct AddLogContext {
  StatisticsModel& model;
  const PatternTable& patterns;
  AnalysisOptions options;
  Dialogs& dialogs;
  LogProgressObserver& observer;
  // DataDir (ending in "/"): logout.log lives here and is emptied at every add-log action.
  std::string dataDir;
  // The database file, which is refused as a log like logout.log.
  std::string databasePath;
  // A log that the database already holds (added_logs.h): asked about when unset, added
  // again when true, refused when false.
  std::optional<bool> addAgain = std::nullopt;
  // The entries for the list of added logs that wait for the database's save; a log read is
  // added here. Without it no entry is kept.
  std::vector<AddedLog>* unsavedLogs = nullptr;
  // The log read, once AddLogFile has read one.
  std::string analysedLog = {};
  // The end of the full roster's message: where this front end raises the limit.
  std::string_view raiseRoster = kRaiseRosterInWindow;
};

// Empties logout.log (path) for a new game, when it exists: one line holding a carriage
// return. Raises KordexError when it cannot be written.
void ResetLogout(const std::string& path);

// Why logPath cannot be read into a game named gameName: "You have to specify a name for
// this game!", a line break in the name, "File not found: LOG", "LOG is not a regular file" (a
// FIFO, a device, a directory), or the program's own logout.log or database given as the log.
// Empty when it can.
std::string AddLogRefusal(const std::string& logPath, const std::string& gameName, const std::string& dataDir,
                          const std::string& databasePath);

// aliases.txt of dataDir, for an analysis; false, after the message ("... The log was not
// read."), when it cannot be read.
bool LoadAliasRules(const std::string& dataDir, AliasRules& aliases, Dialogs& dialogs);

// Reads logPath into a new game named gameName (the command line calls this directly).
// Messages: "You have to specify a name for this game!" for an empty name, a refusal of a
// name holding a line break, "File not found: LOG" for a missing log, "LOG is not a regular file",
// a refusal of logout.log and of the database, the question or refusal of a log added before,
// the roster message, and "Something went wrong: " + number + " " + description for any
// other error.
AddLogOutcome AddLogFile(AddLogContext& context, const std::string& logPath, const std::string& gameName);

}  // namespace kordex
