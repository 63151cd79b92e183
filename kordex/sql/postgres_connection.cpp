// The SQL mirror on a PostgreSQL server, through libpq.

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>

#include "kordex/sql/sql_connection.h"

namespace kordex::sql {
namespace {

// Drops the line breaks and spaces at the end of libpq's messages, so that they fit into a longer
// sentence.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Gives the shortest digits that read back as the same double, whatever the locale; 24 characters
// are enough for any value.
std::string RealText(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// A PGresult that is cleared however the scope is left.
class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() { PQclear(result_); }
  PGresult* get() const { return result_; }
  // Raises the server's message unless the status is one of the two given.
  void Expect(PGconn* conn, ExecStatusType ok, ExecStatusType alsoOk = PGRES_COMMAND_OK) const {
    // A null result counts as PGRES_FATAL_ERROR and so reaches the throw, where only the
    // connection can supply the message.
    const ExecStatusType status = PQresultStatus(result_);
    if (status == ok || status == alsoOk) return;
    throw SqlError(Trimmed(result_ ? PQresultErrorMessage(result_) : PQerrorMessage(conn)));
  }

 private:
  PGresult* result_;
};

// Turns a value in PostgreSQL's text format into the SqlValue alternative chosen by the column's
// type OID. Callers rely on the choice: StoredVersion reads COUNT(*) with std::get<int64_t>. A
// type not listed stays text.
SqlValue ParseValue(const char* text, int length, Oid type) {
  switch (type) {
    case 16: return static_cast<int64_t>(text[0] == 't');  // bool
    case 20:
    case 21:
    case 23:
    case 26: return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
    case 700:
    case 701:
    case 1700: return std::strtod(text, nullptr);
    default: return std::string(text, static_cast<size_t>(length));
  }
}

// Writes the rows in COPY's text format, a megabyte at a time.
class CopySink : public RowSink {
 public:
  explicit CopySink(PGconn* conn) : conn_(conn) {}
  // A null is a bare \N. A text of those same two characters leaves Text as \\N, so the two stay
  // distinct.
  void Null() override { Separate(), buffer_ += "\\N"; }
  void Int(int64_t value) override {
    Separate();
    char digits[24];
    buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
  void Real(double value) override { Separate(), buffer_ += RealText(value); }
  void Text(std::string_view value) override {
    Separate();
    // A raw tab or line break would end the column or the row, so each goes out as a backslash and
    // a letter.
    for (const char c : value) {
      switch (c) {
        case '\\': buffer_ += "\\\\"; break;
        case '\t': buffer_ += "\\t"; break;
        case '\n': buffer_ += "\\n"; break;
        case '\r': buffer_ += "\\r"; break;
        default: buffer_ += c;
      }
    }
  }
  void EndRow() override {
    buffer_ += '\n';
    first_ = true;
    // Less than 1,048,576 bytes stays in the buffer, which is why InsertRows calls Flush once more
    // after produce.
    if (buffer_.size() >= (1 << 20)) Flush();
  }
  void Flush() {
    if (!buffer_.empty() && PQputCopyData(conn_, buffer_.data(), static_cast<int>(buffer_.size())) != 1)
      throw SqlError(Trimmed(PQerrorMessage(conn_)));
    buffer_.clear();
  }

 private:
  void Separate() {
    if (!first_) buffer_ += '\t';
    first_ = false;
  }
  PGconn* conn_;
  std::string buffer_;
  bool first_ = true;
};

void IgnoreNotice(void*, const char*) {}

class PostgresConnection : public SqlConnection {
 public:
  explicit PostgresConnection(const std::string& conninfo) {
    // libpq's own parse message may quote the string, password and all.
    PQconninfoOption* parsed = PQconninfoParse(conninfo.c_str(), nullptr);
    if (!parsed) throw SqlError("the PostgreSQL connection string is not understood");
    PQconninfoFree(parsed);
    // An unreachable server fails within seconds unless the connection string says otherwise.
    const char* keywords[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    // With 1 as the last argument, libpq expands the connection string passed as dbname, and a
    // later keyword overrides an earlier one. The 10 seconds therefore hold only when the string
    // sets no connect_timeout, and dbname has to stay last.
    const char* values[] = {"10", "kordex-cli", conninfo.c_str(), nullptr};
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      // The message belongs to the connection, so it is copied before PQfinish frees it. The
      // destructor does not run when a constructor throws, hence the closing by hand.
      const std::string why = conn_ ? Trimmed(PQerrorMessage(conn_)) : "out of memory";
      PQfinish(conn_);
      throw SqlError("cannot connect: " + why);
    }
    PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
    if (PQsetClientEncoding(conn_, "UTF8") != 0) {
      const std::string why = Trimmed(PQerrorMessage(conn_));
      PQfinish(conn_);
      throw SqlError(why);
    }
  }
  ~PostgresConnection() override { PQfinish(conn_); }

  Dialect dialect() const override { return Dialect::Postgres; }

  void Execute(const std::string& sql) override {
    // PQexec accepts several statements and returns the last one's result, or that of the one that
    // failed.
    Result result(PQexec(conn_, sql.c_str()));
    result.Expect(conn_, PGRES_COMMAND_OK, PGRES_TUPLES_OK);
  }

  std::vector<SqlRow> Query(const std::string& sql, const SqlRow& params) override {
    // Sized in full beforehand, because values points into these strings. A null parameter keeps
    // its null pointer, which libpq sends as SQL NULL.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
      const SqlValue& p = params[i];
      if (p.index() == 0) continue;
      texts[i] = p.index() == 1   ? std::to_string(std::get<int64_t>(p))
                 : p.index() == 2 ? RealText(std::get<double>(p))
                                  : std::get<std::string>(p);
      values[i] = texts[i].c_str();
    }
    Result result(
        PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(), nullptr, nullptr, 0));
    // An INSERT or UPDATE ends with PGRES_COMMAND_OK and gives an empty vector.
    result.Expect(conn_, PGRES_TUPLES_OK, PGRES_COMMAND_OK);
    std::vector<SqlRow> rows(static_cast<size_t>(PQntuples(result.get())));
    const int columns = PQnfields(result.get());
    for (size_t r = 0; r < rows.size(); ++r) {
      const int row = static_cast<int>(r);
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result.get(), row, c))
          rows[r].emplace_back(nullptr);
        else
          rows[r].push_back(ParseValue(PQgetvalue(result.get(), row, c), PQgetlength(result.get(), row, c),
                                       PQftype(result.get(), c)));
      }
    }
    return rows;
  }

  void InsertRows(const std::string& table, const std::vector<std::string>& columns,
                  const std::function<void(RowSink&)>& produce) override {
    std::string names;
    for (const std::string& c : columns) names += (names.empty() ? "" : ", ") + c;
    Result start(PQexec(conn_, ("COPY " + table + " (" + names + ") FROM STDIN").c_str()));
    start.Expect(conn_, PGRES_COPY_IN);
    CopySink sink(conn_);
    try {
      produce(sink);
      sink.Flush();
    } catch (const std::exception& e) {
      // An error text here makes the server drop the copied rows and leave copy mode, so that the
      // caller's ROLLBACK can run.
      PQputCopyEnd(conn_, "kordex-cli stopped the copy");
      Result(PQgetResult(conn_));
      throw;
    }
    if (PQputCopyEnd(conn_, nullptr) != 1) throw SqlError(Trimmed(PQerrorMessage(conn_)));
    // The server's verdict on the rows, such as a duplicate key, arrives here. Results are then
    // read until null, as libpq requires before the next command.
    Result end(PQgetResult(conn_));
    end.Expect(conn_, PGRES_COMMAND_OK);
    while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
  }

  void BeginWrite() override { Execute("BEGIN"); }
  void Commit() override { Execute("COMMIT"); }
  void Rollback() noexcept override {
    // When BEGIN itself failed, the connection is idle and there is nothing to undo. The result of
    // ROLLBACK is dropped unread.
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
  }

 private:
  PGconn* conn_ = nullptr;
};

}  // namespace

// Shows only the five listed options, in libpq's order, so "host=db password=x" gives "PostgreSQL
// (host=db)". An option left out of the string has a null value and is skipped. The parser's own
// message is freed unseen, as it may quote the string.
std::string PostgresDisplayName(const std::string& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  if (!options) {
    PQfreemem(error);
    return "a PostgreSQL server (connection string not understood)";
  }
  std::string shown;
  for (const PQconninfoOption* o = options; o->keyword; ++o) {
    const std::string key = o->keyword;
    if (!o->val || !*o->val ||
        (key != "host" && key != "hostaddr" && key != "port" && key != "dbname" && key != "user"))
      continue;
    shown += (shown.empty() ? "" : " ") + key + "=" + o->val;
  }
  PQconninfoFree(options);
  return "PostgreSQL (" + (shown.empty() ? std::string("the default server") : shown) + ")";
}

// A string that cannot be parsed gives null options, skips the loop and returns false. An empty
// password counts as none, and passwords from the environment or a password file are not looked
// at.
bool PostgresHasPassword(const std::string& conninfo) {
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), nullptr);
  bool found = false;
  for (const PQconninfoOption* o = options; o && o->keyword; ++o)
    if (std::string(o->keyword) == "password" && o->val && *o->val) found = true;
  PQconninfoFree(options);
  return found;
}

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& conninfo) {
  return std::make_unique<PostgresConnection>(conninfo);
}

}  // namespace kordex::sql
