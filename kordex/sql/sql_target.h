#pragma once
// Where a sync goes: "sqlite:PATH", or a PostgreSQL URI (postgresql://...) or libpq
// connection string, given on the command line, in KORDEX_SQL_URL or in a file that only
// its owner may read.

#include <memory>
#include <optional>
#include <string>

#include "kordex/sql/sql_connection.h"

namespace kordex::sql {

struct SqlTarget {
  Dialect dialect = Dialect::Sqlite;
  std::string location;  // the SQLite file, or the PostgreSQL connection string
  // What messages call it: the file, or host, port, database and user; never a password.
  std::string display;
  bool passwordInUrl = false;
};

// Raises SqlError for a text that is neither form.
SqlTarget ParseSqlUrl(const std::string& url);

// The address with the bytes of the password it carries overwritten by 'x', its length kept:
// in a URI the one after "user:" and the value of a "password" parameter, in a connection
// string the value of the password keyword (quotes and all).
std::string MaskedPassword(std::string url);

// The first non-empty line of a file of connection strings. Raises SqlError when the file
// cannot be read, or when its owner is another user or others may read it (it may hold a
// password).
std::string ReadUrlFile(const std::string& path);

// The address of a sync: the one given, else the first line of urlFile, else KORDEX_SQL_URL;
// std::nullopt when there is none.
std::optional<std::string> ChooseSqlUrl(const std::optional<std::string>& url,
                                        const std::optional<std::string>& urlFile);

std::unique_ptr<SqlConnection> Connect(const SqlTarget& target);

}  // namespace kordex::sql
