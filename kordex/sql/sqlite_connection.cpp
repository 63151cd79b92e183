// The SQL mirror in an SQLite file.

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <thread>

#include "kordex/sql/sql_connection.h"

namespace kordex::sql {

void RowSink::Value(const SqlValue& value) {
  switch (value.index()) {
    case 0: Null(); break;
    case 1: Int(std::get<int64_t>(value)); break;
    case 2: Real(std::get<double>(value)); break;
    default: Text(std::get<std::string>(value)); break;
  }
}

namespace {

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
      throw SqlError(sqlite3_errmsg(db));
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  // Binds $n by name, so a statement written for PostgreSQL runs unchanged.
  void BindNamed(int n, const SqlValue& value) {
    const std::string name = "$" + std::to_string(n);
    if (const int i = sqlite3_bind_parameter_index(stmt_, name.c_str())) Bind(i, value);
  }
  void Bind(int i, const SqlValue& value) {
    switch (value.index()) {
      case 0: Check(sqlite3_bind_null(stmt_, i)); break;
      case 1: Check(sqlite3_bind_int64(stmt_, i, std::get<int64_t>(value))); break;
      case 2: Check(sqlite3_bind_double(stmt_, i, std::get<double>(value))); break;
      default: {
        const std::string& text = std::get<std::string>(value);
        Check(sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
      }
    }
  }
  // True while a row is there.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw SqlError(sqlite3_errmsg(db_));
    return false;
  }
  void Reset() { sqlite3_reset(stmt_); }
  void Check(int rc) const {
    if (rc != SQLITE_OK) throw SqlError(sqlite3_errmsg(db_));
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Gathers the rows of a bulk insert and inserts them many to a statement, which costs SQLite
// far less per row than a statement per row.
class SqliteSink : public RowSink {
 public:
  SqliteSink(sqlite3* db, std::string table, const std::vector<std::string>& columns)
      : db_(db), table_(std::move(table)), columns_(columns.size()) {
    for (const std::string& c : columns) names_ += (names_.empty() ? "" : ", ") + c;
    cells_.reserve(kBatchRows * columns_);
  }
  void Null() override { cells_.emplace_back(nullptr); }
  void Int(int64_t value) override { cells_.emplace_back(value); }
  void Real(double value) override { cells_.emplace_back(value); }
  void Text(std::string_view value) override { cells_.emplace_back(std::string(value)); }
  void EndRow() override {
    if (++rows_ < kBatchRows) return;
    if (!full_) full_ = Prepare(kBatchRows);
    Insert(*full_);
  }
  // The rows of the last, partly filled batch.
  void Finish() {
    if (rows_ > 0) Insert(*Prepare(rows_));
  }

 private:
  static constexpr size_t kBatchRows = 64;

  std::unique_ptr<Statement> Prepare(size_t rows) const {
    std::string row = "(";
    for (size_t c = 0; c < columns_; ++c) row += c ? ", ?" : "?";
    row += ")";
    std::string sql = "INSERT INTO " + table_ + " (" + names_ + ") VALUES ";
    for (size_t r = 0; r < rows; ++r) sql += (r ? ", " : "") + row;
    return std::make_unique<Statement>(db_, sql);
  }
  void Insert(Statement& insert) {
    for (size_t i = 0; i < cells_.size(); ++i) insert.Bind(static_cast<int>(i) + 1, cells_[i]);
    insert.Step();
    insert.Reset();
    cells_.clear();
    rows_ = 0;
  }

  sqlite3* db_;
  std::string table_;
  size_t columns_;
  std::string names_;
  std::vector<SqlValue> cells_;
  size_t rows_ = 0;
  std::unique_ptr<Statement> full_;
};

class SqliteConnection : public SqlConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    // One thread uses the connection, so SQLite's own locking of every call can go.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      throw SqlError("cannot open the SQLite database " + path + ": " + why);
    }
    // Another sync of the same file waits for this one instead of failing at once; readers
    // keep reading the last committed state while a sync writes.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
      SetWalMode();
      Execute("PRAGMA cache_size = -65536");
    } catch (...) {
      sqlite3_close(db_);
      throw;
    }
  }
  ~SqliteConnection() override { sqlite3_close(db_); }

  Dialect dialect() const override { return Dialect::Sqlite; }

  void Execute(const std::string& sql) override {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw SqlError(why);
    }
  }

  std::vector<SqlRow> Query(const std::string& sql, const SqlRow& params) override {
    Statement stmt(db_, sql);
    for (size_t i = 0; i < params.size(); ++i) stmt.BindNamed(static_cast<int>(i) + 1, params[i]);
    std::vector<SqlRow> rows;
    while (stmt.Step()) {
      SqlRow& row = rows.emplace_back();
      const int columns = sqlite3_column_count(stmt.get());
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt.get(), c)) {
          case SQLITE_NULL: row.emplace_back(nullptr); break;
          case SQLITE_INTEGER: row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt.get(), c))); break;
          case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt.get(), c)); break;
          default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), c));
            row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), c))));
          }
        }
      }
    }
    return rows;
  }

  void InsertRows(const std::string& table, const std::vector<std::string>& columns,
                  const std::function<void(RowSink&)>& produce) override {
    SqliteSink sink(db_, table, columns);
    produce(sink);
    sink.Finish();
  }

  void BeginWrite() override { Execute("BEGIN IMMEDIATE"); }
  void Commit() override { Execute("COMMIT"); }
  void Rollback() noexcept override {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

 private:
  static constexpr int kBusyTimeoutMs = 60000;

  // Two first syncs of a new file race to switch it to WAL, and the loser gets SQLITE_BUSY at
  // once, without the busy handler: it tries again for as long as the handler would wait.
  void SetWalMode() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    int rc;
    while ((rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr)) == SQLITE_BUSY &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (rc != SQLITE_OK) throw SqlError(sqlite3_errmsg(db_));
  }

  sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path) { return std::make_unique<SqliteConnection>(path); }

}  // namespace kordex::sql
