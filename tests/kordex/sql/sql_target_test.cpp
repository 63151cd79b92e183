// Where a sync goes and how it fails: addresses, connection files, passwords kept out of
// every message, unreachable servers, a full disk, and two first syncs of a new SQLite file.

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "kordex/sql/sql_sync.h"
#include "kordex/sql/sql_target.h"
#include "kordex/store/database_file.h"
#include "tests/kordex/sql/sql_fixture.h"

namespace kordex {
namespace {

using testing::CliRun;

TEST(SqlTargetTest, AddressesAndWhatMessagesCallThem) {
  struct Case {
    std::string url;
    sql::Dialect dialect;
    std::string display;
    bool password;
  };
  const std::vector<Case> cases = {
      {"sqlite:/srv/stats/mirror.db", sql::Dialect::Sqlite, "SQLite /srv/stats/mirror.db", false},
      {"sqlite:relative.db", sql::Dialect::Sqlite, "SQLite relative.db", false},
      {"postgresql://ops:s3cret@db.example:6543/stats", sql::Dialect::Postgres,
       "PostgreSQL (user=ops dbname=stats host=db.example port=6543)", true},
      {"postgres://db.example/stats?password=s3cret&user=ops", sql::Dialect::Postgres,
       "PostgreSQL (user=ops dbname=stats host=db.example)", true},
      {"host=/run/pg dbname=stats password='s3cret x'", sql::Dialect::Postgres,
       "PostgreSQL (dbname=stats host=/run/pg)", true},
      {"dbname=stats", sql::Dialect::Postgres, "PostgreSQL (dbname=stats)", false},
  };
  for (const Case& c : cases) {
    const sql::SqlTarget target = sql::ParseSqlUrl(c.url);
    EXPECT_EQ(target.dialect, c.dialect) << c.url;
    EXPECT_EQ(target.display, c.display) << c.url;
    EXPECT_EQ(target.passwordInUrl, c.password) << c.url;
  }
  for (const std::string bad : {"sqlite:", "mysql://db/stats", "/srv/stats/mirror.db"})
    EXPECT_THROW(sql::ParseSqlUrl(bad), sql::SqlError) << bad;
  // A URI libpq cannot parse is not quoted back, password and all.
  try {
    sql::OpenPostgres("postgresql://ops:s3cret@db.example:notaport%zz/stats");
    ADD_FAILURE() << "no error";
  } catch (const sql::SqlError& e) {
    EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
  }
}

TEST(SqlTargetTest, APasswordIsMaskedWhereverTheAddressHoldsIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"postgresql://ops:s3cret@db.example:6543/stats", "postgresql://ops:xxxxxx@db.example:6543/stats"},
      {"postgres://db.example/stats?user=ops&password=s3cret", "postgres://db.example/stats?user=ops&password=xxxxxx"},
      {"postgresql://ops:s3@db/stats?password=s3cret&sslmode=require",
       "postgresql://ops:xx@db/stats?password=xxxxxx&sslmode=require"},
      {"host=/run/pg dbname=stats password='s3cret \\' x'", "host=/run/pg dbname=stats password=xxxxxxxxxxxxx"},
      {"password = s3\\ cret user=ops", "password = xxxxxxxx user=ops"},
      {"passwords=s3cret password=", "passwords=s3cret password="},
      {"postgresql://ops@db/stats", "postgresql://ops@db/stats"},
      {"sqlite:/srv/password=s3cret.db", "sqlite:/srv/password=s3cret.db"},
  };
  for (const auto& [url, masked] : cases) EXPECT_EQ(sql::MaskedPassword(url), masked) << url;
}

TEST(SqlTargetTest, ConnectionFilesMustBeReadableOnlyByTheirOwner) {
  testing::TempDir temp;
  const std::string file = temp.path() + "kordex.url";
  testing::PutFile(file, "\n  \npostgresql://ops:s3cret@db/stats\r\nsecond line\n");
  ::chmod(file.c_str(), 0600);
  EXPECT_EQ(sql::ReadUrlFile(file), "postgresql://ops:s3cret@db/stats");
  for (const mode_t mode : {0640, 0604, 0660}) {
    ::chmod(file.c_str(), mode);
    EXPECT_THROW(sql::ReadUrlFile(file), sql::SqlError) << mode;
  }
  EXPECT_THROW(sql::ReadUrlFile(temp.path() + "missing"), sql::SqlError);
  testing::PutFile(file, "\n");
  ::chmod(file.c_str(), 0600);
  EXPECT_THROW(sql::ReadUrlFile(file), sql::SqlError);
}

class SqlFailureTest : public testing::SqlKindTest {
 protected:
  void SetUp() override {
    SqlKindTest::SetUp();
    if (IsSkipped()) return;
    testing::AddSamples(dir_, {"2026-12-18"});
  }
};

// Where the sync cannot reach its database: exit code 1, a message naming the cause, and no
// password anywhere in what was printed.
TEST_P(SqlFailureTest, UnreachableDatabasesAndWrongPasswordsAreRefused) {
  struct Case {
    std::string url;
    std::string message;
  };
  std::vector<Case> cases = {{"sqlite:" + dir_ + "no/such/folder/mirror.db", "cannot open the SQLite database"}};
  // A data directory without a database is refused before anything is opened.
  testing::TempDir empty;
  const CliRun none = testing::RunCli(empty.path(), {"sql-sync", "--to", db_.url(), "--server", "alpha"});
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("sql-sync: there is no database " + empty.path() + "player.dat; nothing was synced"),
            std::string::npos)
      << none.err;
  if (GetParam() == "postgresql") {
    cases = {{db_.PasswordUrl("wrong-s3cret"), "password authentication failed for user \"kordex\""},
             {"postgresql://kordex:s3cret@127.0.0.1:1/stats", "Connection refused"},
             {"host=" + dir_ + "nowhere port=5 user=kordex password=s3cret", "No such file or directory"}};
  }
  for (const Case& c : cases) {
    const CliRun run = testing::RunCli(dir_, {"sql-sync", "--to", c.url, "--server", "alpha"});
    EXPECT_EQ(run.code, 1) << c.url;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("The SQL database was left as it was."), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ((run.out + run.err).find("s3cret"), std::string::npos) << run.err;
  }
}

// The right password from the environment or from a private file: the sync runs, and neither
// its output nor the SQL database holds the password.
using SqlPasswordTest = SqlFailureTest;

TEST_P(SqlPasswordTest, PasswordsComeFromTheEnvironmentOrAPrivateFile) {
  const std::string url = db_.PasswordUrl(db_.server()->password);
  ::setenv("KORDEX_SQL_URL", url.c_str(), 1);
  const CliRun fromEnv = testing::RunCli(dir_, {"sql-sync", "--server", "alpha"});
  ::unsetenv("KORDEX_SQL_URL");
  EXPECT_EQ(fromEnv.code, 0) << fromEnv.err;
  EXPECT_EQ(fromEnv.err, "");

  const std::string file = dir_ + "kordex.url";
  testing::PutFile(file, url + "\n");
  ::chmod(file.c_str(), 0644);
  const CliRun open = testing::RunCli(dir_, {"sql-sync", "--url-file", file, "--server", "beta"});
  EXPECT_EQ(open.code, 1);
  EXPECT_NE(open.err.find("may be read by other users"), std::string::npos) << open.err;
  ::chmod(file.c_str(), 0600);
  const CliRun fromFile = testing::RunCli(dir_, {"sql-sync", "--url-file", file, "--server", "beta"});
  EXPECT_EQ(fromFile.code, 0) << fromFile.err;

  const CliRun onCommandLine = testing::RunCli(dir_, {"sql-sync", "--to", url, "--server", "gamma"});
  EXPECT_EQ(onCommandLine.code, 0);
  EXPECT_NE(onCommandLine.err.find("other users of this machine can see a password given on the command line"),
            std::string::npos);

  for (const CliRun* run : {&fromEnv, &open, &fromFile, &onCommandLine})
    EXPECT_EQ((run->out + run->err).find(db_.server()->password), std::string::npos) << run->out << run->err;
  const auto db = db_.Connect();
  EXPECT_EQ(testing::Lines(*db, "SELECT name FROM servers ORDER BY name"),
            (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_TRUE(
      testing::Lines(*db, "SELECT name FROM servers WHERE " +
                              std::string("name || min_points || column_width || COALESCE(synced_at, '') LIKE '%") +
                              db_.server()->password + "%'")
          .empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SqlFailureTest, ::testing::Values("sqlite", "postgresql"));
INSTANTIATE_TEST_SUITE_P(Kinds, SqlPasswordTest, ::testing::Values("postgresql"));

// SQLite on a full disk (a page limit stands in for the disk): the error is reported and the
// file keeps the last good sync.
TEST(SqlFullDiskTest, AFullDiskRollsTheSyncBack) {
  testing::TempDir temp;
  testing::AddSamples(temp.path(), {"2026-12-18"});
  KordexSettings settings;
  settings.DataDir = temp.path();
  DatabaseOptions options;
  StatisticsModel model;
  LoadDataFromDisk(model, options, settings);
  const std::string path = temp.path() + "mirror.db";
  sql::SyncToSql(model, options, "alpha", *sql::OpenSqlite(path));
  const auto before = testing::DumpServer(*sql::OpenSqlite(path), "alpha");

  testing::AddSamples(temp.path(), {"2026-12-19-ctf", "2026-12-20"});
  LoadDataFromDisk(model, options, settings);
  {
    const auto db = sql::OpenSqlite(path);
    const auto pages = db->Query("PRAGMA page_count").at(0).at(0);
    db->Query("PRAGMA max_page_count = " + std::to_string(std::get<int64_t>(pages) + 2));
    try {
      sql::SyncToSql(model, options, "alpha", *db);
      ADD_FAILURE() << "the sync did not fail";
    } catch (const sql::SqlError& e) {
      EXPECT_EQ(std::string(e.what()), "database or disk is full");
    }
  }
  EXPECT_EQ(testing::DumpServer(*sql::OpenSqlite(path), "alpha"), before);
}

// Two syncs that open a new SQLite file at the same moment both get a connection: the one that
// loses the race to switch the file to WAL waits instead of failing with "database is locked".
TEST(SqlNewFileTest, TwoConnectionsOpeningANewFileAtOnceBothSucceed) {
  testing::TempDir temp;
  // The race is lost now and then, so it is run often enough to be met.
  for (int round = 0; round < 100; ++round) {
    const std::string path = temp.path() + "new" + std::to_string(round) + ".db";
    std::string errors;
    const auto open = [&] {
      try {
        sql::OpenSqlite(path);
      } catch (const sql::SqlError& e) {
        errors = e.what();
      }
    };
    std::thread other(open);
    open();
    other.join();
    ASSERT_EQ(errors, "") << "round " << round;
  }
}

}  // namespace
}  // namespace kordex
