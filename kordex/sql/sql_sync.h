#pragma once
// Mirrors one server's statistics model into the SQL schema, writing only what changed since
// that server's last sync. Every level carries a digest of its contents in SQL; a level whose
// digest is still found in the model is kept (renumbered or retitled in place when it moved),
// the others are deleted and the new ones inserted. Games, clans and players are compared
// row by row. The whole sync is one transaction: it commits completely or, on any error,
// leaves the SQL side as it was.

#include <string>

#include "kordex/sql/sql_connection.h"
#include "kordex/store/settings.h"
#include "kordex/store/statistics_model.h"

namespace kordex::sql {

struct SyncCounts {
  int levelsWritten = 0;
  int levelsDeleted = 0;
  int levelsMoved = 0;  // kept, with a new number, game position or title
  int rowsChanged = 0;  // game, clan and player rows written or deleted
};

// Raises SqlError (after rolling back) when anything fails.
SyncCounts SyncToSql(const StatisticsModel& model, const DatabaseOptions& options, const std::string& serverName,
                     SqlConnection& db);

// A text of the game's 8-bit character set as UTF-8 (bytes 128 to 255 read as Latin-1).
std::string SqlText(const std::string& bytes);

}  // namespace kordex::sql
