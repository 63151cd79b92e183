#pragma once
// What the SQL tests share: a fresh SQL database of either kind per test, the sample data
// directory, and a dump of one server's rows that does not depend on the level ids.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kordex/sql/sql_connection.h"
#include "kordex/sql/sql_target.h"
#include "tests/kordex/cli/cli_run.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex::testing {

// The private PostgreSQL server of this test run, as pg_server.sh left it in its state file.
struct PgServer {
  std::string dir, port, password;
};

inline std::optional<PgServer> TestPgServer() {
  const char* state = std::getenv("KORDEX_TEST_PG_STATE");
  if (!state) return std::nullopt;
  std::map<std::string, std::string> values;
  std::istringstream lines(FileText(state));
  for (std::string line; std::getline(lines, line);)
    if (const auto eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  if (values["dir"].empty()) throw std::runtime_error(std::string("no PostgreSQL server in ") + state);
  return PgServer{values["dir"], values["port"], values["password"]};
}

// A test's own SQL database, made empty for it: an SQLite file in its temporary folder, or a
// new database on the test server (dropped again at the end).
class SqlDatabase {
 public:
  SqlDatabase(const std::string& kind, const TempDir& temp) : kind_(kind) {
    if (kind == "sqlite") {
      url_ = "sqlite:" + temp.path() + "mirror.db";
      return;
    }
    server_ = TestPgServer();
    if (!server_) return;
    static std::atomic<int> counter{0};
    name_ = "kordex_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    Admin()->Execute("DROP DATABASE IF EXISTS " + name_);
    Admin()->Execute("CREATE DATABASE " + name_);
    url_ = "host=" + server_->dir + " port=" + server_->port + " user=kordex dbname=" + name_;
  }
  ~SqlDatabase() {
    if (name_.empty()) return;
    try {
      Admin()->Execute("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
    }
  }
  bool available() const { return !url_.empty(); }
  const std::string& url() const { return url_; }
  // The same database over TCP with a password, as a remote server is reached.
  std::string PasswordUrl(const std::string& password) const {
    return "postgresql://kordex:" + password + "@127.0.0.1:" + server_->port + "/" + name_;
  }
  const std::optional<PgServer>& server() const { return server_; }
  std::unique_ptr<sql::SqlConnection> Connect() const { return sql::Connect(sql::ParseSqlUrl(url_)); }

 private:
  std::unique_ptr<sql::SqlConnection> Admin() const {
    return sql::OpenPostgres("host=" + server_->dir + " port=" + server_->port + " user=kordex dbname=postgres");
  }
  std::string kind_;
  std::optional<PgServer> server_;
  std::string name_;
  std::string url_;
};

// The rows of a query as tab-separated lines.
inline std::vector<std::string> Lines(sql::SqlConnection& db, const std::string& query,
                                      const sql::SqlRow& params = {}) {
  std::vector<std::string> lines;
  for (const sql::SqlRow& row : db.Query(query, params)) {
    std::string line;
    for (const sql::SqlValue& v : row) {
      if (!line.empty()) line += '\t';
      switch (v.index()) {
        case 0: line += "NULL"; break;
        case 1: line += std::to_string(std::get<int64_t>(v)); break;
        case 2: {
          std::ostringstream number;
          number << std::get<double>(v);
          line += number.str();
          break;
        }
        default: line += std::get<std::string>(v);
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// Every row of one server, levels named by their numbers rather than their ids.
inline std::vector<std::string> DumpServer(sql::SqlConnection& db, const std::string& server) {
  const std::string level =
      " JOIN levels l ON l.server_id = t.server_id AND l.level_id = t.level_id"
      " JOIN servers s ON s.server_id = t.server_id WHERE s.name = $1 ORDER BY 1, 2, 3";
  const std::string plain = " t JOIN servers s ON s.server_id = t.server_id WHERE s.name = $1 ORDER BY 1, 2";
  const std::vector<std::pair<std::string, std::string>> queries = {
      {"levels",
       "SELECT t.level_no, t.game_no, t.map_order, t.title, t.ctf, t.player_count, t.event_count,"
       " t.digest FROM levels t JOIN servers s ON s.server_id = t.server_id WHERE s.name = $1 ORDER BY 1"},
      {"level_players",
       "SELECT l.level_no, t.slot, t.name, t.name_key, t.team, t.kills, t.deaths, t.efficiency,"
       " t.skill, t.suicides, t.frags, t.flag_captures, t.flag_defences, t.flag_returns,"
       " t.carrier_defences, t.capture_assists, t.carrier_frags, t.total_ctf, t.total_points"
       " FROM level_players t" +
           level},
      {"frags", "SELECT l.level_no, t.victim_slot, t.killer_slot, t.count FROM frags t" + level},
      {"events", "SELECT l.level_no, t.seq, t.subject_slot, t.killer_slot, t.kind FROM events t" + level},
      {"ratings", "SELECT l.level_no, t.slot, t.name_key, t.rating FROM ratings t" + level},
      {"games", "SELECT t.game_no, t.name, t.map_count FROM games" + plain},
      {"clans", "SELECT t.clan_no, t.name FROM clans" + plain},
      {"players",
       "SELECT t.player_no, t.name, t.name_key, t.clan_no, t.last_skill, t.kills, t.deaths,"
       " t.efficiency, t.skill, t.suicides, t.frags, t.total_ctf, t.total_points FROM players" +
           plain},
      {"servers",
       "SELECT t.suicide_factor, t.min_points, t.column_width, t.max_maps, t.max_players FROM servers t"
       " WHERE t.name = $1"},
  };
  std::vector<std::string> dump;
  for (const auto& [table, query] : queries)
    for (const std::string& line : Lines(db, query, {server})) dump.push_back(table + "\t" + line);
  return dump;
}

inline std::string Sample(const std::string& name) { return std::string(KORDEX_SAMPLES) + "/" + name + ".log"; }

// Adds the sample logs (by name) to the data directory, each as a game of its own name.
inline void AddSamples(const std::string& dir, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const CliRun run = RunCli(dir, {"add-log", Sample(name), "--game", name});
    ASSERT_EQ(run.code, 0) << run.err;
  }
}

// The test's SQL kind, skipped for PostgreSQL when the test runs outside ctest's server.
class SqlKindTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!db_.available()) GTEST_SKIP() << "no PostgreSQL server (run the tests through ctest)";
  }
  CliRun Sync(const std::string& dir, const std::string& server) const {
    return RunCli(dir, {"sql-sync", "--to", db_.url(), "--server", server});
  }
  TempDir temp_;
  const std::string dir_ = temp_.path();
  SqlDatabase db_{GetParam(), temp_};
};

}  // namespace kordex::testing
