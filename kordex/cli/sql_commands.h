#pragma once
// Syncing the database into SQL from the command line: sql-sync, and follow --sql after
// every saved level.

#include <optional>
#include <string>

#include "kordex/cli/command_registry.h"
#include "kordex/sql/sql_target.h"

namespace kordex::cli {

struct SqlDestination {
  sql::SqlTarget target;
  std::string server;  // --server NAME, or the host name
};

// The address of urlOption (for example --to), else of --url-file FILE, else of KORDEX_SQL_URL,
// with the command's --server. Raises UsageError when none is given; prints the reason and
// returns std::nullopt when the address cannot be used.
std::optional<SqlDestination> ChooseSqlDestination(CommandContext& c, const std::string& urlOption);

// Syncs the session's model; prints what was written, or why nothing was. True on success.
bool SyncIntoSql(CommandContext& c, const SqlDestination& to);

}  // namespace kordex::cli
