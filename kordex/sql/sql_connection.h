#pragma once
// One small interface over the two SQL databases the statistics are mirrored into: SQLite
// (a file on this machine) and PostgreSQL (a server shared by several game servers). The
// sync speaks only through it, so both get exactly the same rows.
//
// Statements use $1, $2 ... for their parameters in both. Every failure raises SqlError
// with a message that never holds a password.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kordex::sql {

class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;
using SqlRow = std::vector<SqlValue>;

enum class Dialect { Sqlite, Postgres };

// Receives the rows of a bulk insert value by value; EndRow closes each row.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void Null() = 0;
  virtual void Int(int64_t value) = 0;
  virtual void Real(double value) = 0;
  virtual void Text(std::string_view value) = 0;
  virtual void EndRow() = 0;
  void Value(const SqlValue& value);
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual Dialect dialect() const = 0;

  // Statements without results; several may be given separated by semicolons.
  virtual void Execute(const std::string& sql) = 0;
  // One statement with parameters; its rows (integers, reals, texts or nulls).
  virtual std::vector<SqlRow> Query(const std::string& sql, const SqlRow& params = {}) = 0;
  // Writes many rows into table(columns) at once: a prepared insert for SQLite, COPY for
  // PostgreSQL. produce writes the rows into the sink it is given.
  virtual void InsertRows(const std::string& table, const std::vector<std::string>& columns,
                          const std::function<void(RowSink&)>& produce) = 0;

  // One transaction; BeginWrite waits for other writers of the same database.
  virtual void BeginWrite() = 0;
  virtual void Commit() = 0;
  // Never throws; used while another error is on its way out.
  virtual void Rollback() noexcept = 0;
};

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path);
// A libpq connection string or postgresql:// URI.
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& conninfo);
// The server a connection string names (host, port, database, user), never its password.
std::string PostgresDisplayName(const std::string& conninfo);
// True when the connection string itself carries a password.
bool PostgresHasPassword(const std::string& conninfo);

}  // namespace kordex::sql
