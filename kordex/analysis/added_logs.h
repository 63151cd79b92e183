#pragma once
// The logs a database holds, so the same log is not added twice by mistake: beside the
// database file (its name + ".logs"), one line per added log with its digest, the date it was
// added and the game it became.

#include <optional>
#include <string>
#include <vector>

#include "kordex/store/statistics_model.h"

namespace kordex {

struct AddedLog {
  std::string digest;
  std::string date;  // "YYYY-MM-DD HH:MM", local time
  std::string game;
};

// The list beside the database file databasePath.
std::string AddedLogsPath(const std::string& databasePath);

// The entries of the list, oldest first (none when it is missing); lines that are no entry are
// passed over. Raises KordexError naming the file when it cannot be read.
std::vector<AddedLog> ReadAddedLogs(const std::string& listPath);

// The digest of a log's bytes (its size and a 64-bit hash). Raises KordexError naming the
// file when it cannot be read.
std::string LogDigest(const std::string& logPath);

// The entry of the digest, in the list or among the entries not written yet, whose game the
// model still holds (a game deleted, or never saved with the database, does not count), or
// std::nullopt.
std::optional<AddedLog> FindAddedLog(const std::string& listPath, const std::vector<AddedLog>& unsaved,
                                     const std::string& digest, const StatisticsModel& model);

// An entry for the digest as game `game`, dated now.
AddedLog NewAddedLog(const std::string& digest, const std::string& game);

// Adds the entries to the list; raises KordexError when it cannot be written. Written once the
// database holding their games is saved: a save cut short between the two can only forget a
// log, never refuse one the database lacks.
void RecordAddedLogs(const std::string& listPath, const std::vector<AddedLog>& entries);

}  // namespace kordex
