#pragma once
// The tables and views of the SQL mirror, created and upgraded by the sync itself. The
// version stands in kordex_schema; docs/sql.md describes every table and view.

#include <array>
#include <string>

#include "kordex/sql/sql_connection.h"

namespace kordex::sql {

inline constexpr int kSchemaVersion = 1;

// The SQL names of statistics columns 1..14, in column order.
const std::array<std::string, 14>& StatColumnNames();

// Inside the sync's transaction: creates the schema in an empty database, upgrades an
// older one, and raises SqlError for one made by a newer kordex-cli.
void EnsureSchema(SqlConnection& db);

}  // namespace kordex::sql
