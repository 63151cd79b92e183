// sql-sync on the sample logs, into SQLite and into the test run's PostgreSQL server: the
// totals and the main tables read back from SQL equal what kordex-cli prints, an incremental
// sync equals a fresh one, two servers sync side by side, and failures change nothing.

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <thread>

#include "kordex/analysis/formulas.h"
#include "kordex/sql/sql_sync.h"
#include "kordex/store/database_file.h"
#include "kordex/views/main_actions.h"
#include "kordex/views/number_text.h"
#include "kordex/views/player_editor.h"
#include "tests/kordex/sql/sql_fixture.h"
#include "tests/kordex/support/scripted_dialogs.h"

namespace kordex {
namespace {

using testing::CliRun;
using testing::Lines;
using SqlSyncTest = testing::SqlKindTest;

// The order fixes the numbers used in the tests: added in turn, the logs become games 1, 2 and 3
// with 3, 2 and 4 levels. Game 2 therefore begins at level 4, and all three together give 9
// levels.
const std::vector<std::string> kSamples = {"2026-12-18", "2026-12-19-ctf", "2026-12-20"};

// One player's row as read from SQL. The key identifies the player in the frag map, while the name
// is only printed. The stats follow the column order of kStats: index 0 is kills, 1 deaths, 4
// suicides and 12 total_ctf.
struct TablePlayer {
  std::string name, key;
  std::array<double, 14> stats{};
};

// The main table as kordex-cli prints it, from the players and frags that SQL gives: players
// who neither fragged nor were fragged are left out, the sums below follow the cells.
std::string MainTable(const std::vector<TablePlayer>& all,
                      const std::map<std::pair<std::string, std::string>, int64_t>& frags, bool ctf,
                      int suicideFactor) {
  // Holds pointers into the caller's vector, which stays unchanged while the text is built. A
  // player whose kills and deaths are both 0 gets neither a row nor a column.
  std::vector<const TablePlayer*> shown;
  for (const TablePlayer& p : all)
    if (p.stats[0] > 0 || p.stats[1] > 0) shown.push_back(&p);
  std::string text;
  for (const TablePlayer* p : shown) text += "\t" + p->name;
  text += "\n";
  // Rows are victims and columns are killers, so the lookup key is victim first. A pair that SQL
  // has no row for prints as 0.
  for (const TablePlayer* victim : shown) {
    text += victim->name;
    for (const TablePlayer* killer : shown) {
      const auto it = frags.find({victim->key, killer->key});
      text += "\t" + std::to_string(it == frags.end() ? 0 : it->second);
    }
    text += "\n";
  }
  // Table columns count from 1 but stats from 0, hence the minus one below. Without CTF the loop
  // stops at the basic columns.
  for (int c = 1; c <= (ctf ? ColumnCount : BasicColumnCount); ++c) {
    text += ColumnName()[static_cast<size_t>(c)];
    for (const TablePlayer* p : shown) {
      // Frags, total points and efficiency are worked out here rather than read from the stats, so
      // the table follows the given suicide factor. With 10 kills, 2 suicides and a factor of -1
      // the frags are 8; with a total_ctf of 5 the total points are 13.
      const double shownFrags = p->stats[0] + p->stats[4] * suicideFactor;
      const double value = c == ColFrags         ? shownFrags
                           : c == ColTotalPoints ? shownFrags + p->stats[12]
                                                 : p->stats[static_cast<size_t>(c) - 1];
      text += "\t" + (c == ColEfficiency ? Fixed3Text(Efficiency(shownFrags, p->stats[1]))
                                         : SingleText(static_cast<float>(value)));
    }
    text += "\n";
  }
  return text;
}

// The query must give the name, the key and then the 14 columns of kStats in that order, because
// the cells are read by position. The row order of the query becomes the player order of the
// table.
std::vector<TablePlayer> Players(sql::SqlConnection& db, const std::string& query, const sql::SqlRow& params) {
  std::vector<TablePlayer> players;
  for (const sql::SqlRow& row : db.Query(query, params)) {
    TablePlayer& p = players.emplace_back();
    p.name = std::get<std::string>(row[0]);
    p.key = std::get<std::string>(row[1]);
    // A statistic may arrive as an integer or as a double depending on the database and the
    // expression, so both are accepted. A NULL is neither and makes std::get throw, which fails
    // the test.
    for (size_t c = 0; c < 14; ++c)
      p.stats[c] =
          row[c + 2].index() == 1 ? static_cast<double>(std::get<int64_t>(row[c + 2])) : std::get<double>(row[c + 2]);
  }
  return players;
}

// Maps victim key and killer key to a count, from queries that select exactly these three columns.
// Keys are used instead of slots so that the same map serves one level and a whole server. Counts
// are assigned, not added, so the query must give each pair once; a count that comes as a double
// is rounded to a whole number.
std::map<std::pair<std::string, std::string>, int64_t> Frags(sql::SqlConnection& db, const std::string& query,
                                                             const sql::SqlRow& params) {
  std::map<std::pair<std::string, std::string>, int64_t> frags;
  for (const sql::SqlRow& row : db.Query(query, params))
    frags[{std::get<std::string>(row[0]), std::get<std::string>(row[1])}] =
        row[2].index() == 1 ? std::get<int64_t>(row[2]) : std::llround(std::get<double>(row[2]));
  return frags;
}

// The order here is the index order of TablePlayer::stats. Moving or adding a column also means
// changing the indices in MainTable and the count of 14 in Players.
const std::string kStats =
    "kills, deaths, efficiency, skill, suicides, frags, flag_captures, flag_defences, flag_returns,"
    " carrier_defences, capture_assists, carrier_frags, total_ctf, total_points";

// The main table of one level (by its number) from the level_results view.
std::string LevelTable(sql::SqlConnection& db, const std::string& server, int64_t level) {
  // The at(0) calls further down throw if the level or the server has no row, so a wrong number
  // fails the test instead of giving an empty table.
  const auto ctf = db.Query(
      "SELECT ctf FROM levels l JOIN servers s ON s.server_id = l.server_id"
      " WHERE s.name = $1 AND l.level_no = $2",
      {server, level});
  const auto factor = db.Query("SELECT suicide_factor FROM servers WHERE name = $1", {server});
  // Frag rows hold only slots, so level_players is joined twice, once for the victim and once for
  // the killer, each time within the same server and level.
  return MainTable(
      Players(db,
              "SELECT player, name_key, " + kStats +
                  " FROM level_results WHERE server = $1 AND level_no = $2 ORDER BY slot",
              {server, level}),
      Frags(db,
            "SELECT v.name_key, k.name_key, f.count FROM frags f"
            " JOIN levels l ON l.server_id = f.server_id AND l.level_id = f.level_id"
            " JOIN servers s ON s.server_id = f.server_id"
            " JOIN level_players v ON v.server_id = f.server_id AND v.level_id = f.level_id AND v.slot = f.victim_slot"
            " JOIN level_players k ON k.server_id = f.server_id AND k.level_id = f.level_id AND k.slot = f.killer_slot"
            " WHERE s.name = $1 AND l.level_no = $2",
            {server, level}),
      std::get<int64_t>(ctf.at(0).at(0)) == 1, static_cast<int>(std::get<int64_t>(factor.at(0).at(0))));
}

// "All Games" / "All Maps" from the server_player_totals and server_frags views.
std::string AllTable(sql::SqlConnection& db, const std::string& server) {
  const std::vector<TablePlayer> players = Players(
      db, "SELECT player, name_key, " + kStats + " FROM server_player_totals WHERE server = $1 ORDER BY player_no",
      {server});
  // The totals have no ctf flag of their own, so the CTF columns are shown as soon as one player
  // has CTF points.
  bool ctf = false;
  for (const TablePlayer& p : players) ctf = ctf || p.stats[12] > 0;
  const auto factor = db.Query("SELECT suicide_factor FROM servers WHERE name = $1", {server});
  return MainTable(players,
                   Frags(db, "SELECT victim_key, killer_key, count FROM server_frags WHERE server = $1", {server}), ctf,
                   static_cast<int>(std::get<int64_t>(factor.at(0).at(0))));
}

std::string InfoText(sql::SqlConnection& db, const std::string& server) {
  // The selected columns pair up by position with the labels below. Each must arrive as an
  // integer, since std::get throws on a double.
  const auto row =
      db.Query("SELECT games, maps, players, total_frags, total_ctf, total_points FROM kordex_info WHERE server = $1",
               {server})
          .at(0);
  const char* labels[] = {"Games:", "Maps:", "Players:", "Total Frags:", "Total CTF:", "Total Points:"};
  std::string text;
  for (size_t i = 0; i < 6; ++i)
    text += std::string(labels[i]) + "\t" + std::to_string(std::get<int64_t>(row[i])) + "\n";
  return text;
}

TEST_P(SqlSyncTest, SamplesGiveTheTotalsAndTablesOfKordexCli) {
  testing::AddSamples(dir_, kSamples);
  const CliRun sync = Sync(dir_, "alpha");
  ASSERT_EQ(sync.code, 0) << sync.err;
  // A search that may only match at position 0 is a test for a prefix; the rest of that line is
  // left open.
  EXPECT_EQ(sync.out.rfind("Synced server alpha into ", 0), 0u) << sync.out;
  EXPECT_NE(sync.out.find(": 9 levels written, 0 deleted, 0 moved;"), std::string::npos) << sync.out;

  const auto db = db_.Connect();
  EXPECT_EQ(InfoText(*db, "alpha"), testing::RunCli(dir_, {"info"}).out);
  // A plain level, a CTF level, and the totals of every game.
  EXPECT_EQ(LevelTable(*db, "alpha", 1), testing::RunCli(dir_, {"table", "--game", "1", "--map", "1"}).out);
  // The first log fills levels 1 to 3, so level 4 is the first map of game 2.
  EXPECT_EQ(LevelTable(*db, "alpha", 4), testing::RunCli(dir_, {"table", "--game", "2", "--map", "1"}).out);
  EXPECT_EQ(AllTable(*db, "alpha"), testing::RunCli(dir_, {"table"}).out);

  // A second sync of the same data writes nothing.
  const CliRun again = Sync(dir_, "alpha");
  EXPECT_NE(again.out.find(": 0 levels written, 0 deleted, 0 moved; 0 game, clan and player rows changed"),
            std::string::npos)
      << again.out;
}

// The model of the data directory, as kordex-cli loads it.
StatisticsModel LoadModel(const std::string& dir, DatabaseOptions& options) {
  KordexSettings settings;
  settings.DataDir = dir;
  StatisticsModel model;
  // The options belong to the caller so that the same object can go back to disk with the model in
  // SaveModel.
  LoadDataFromDisk(model, options, settings);
  return model;
}

// A failed ASSERT returns from this helper only. The calling test is marked as failed but carries
// on with its next line.
void SaveModel(const std::string& dir, const StatisticsModel& model, const DatabaseOptions& options) {
  KordexSettings settings;
  settings.DataDir = dir;
  ASSERT_TRUE(SaveDataToDisk(model, options, settings).Saved());
}

// Changes the data in several ways between syncs into one database, then compares its rows with a
// single sync of the final data into an empty one. Each step also checks the reported counts,
// since equal rows alone would not show that unchanged levels were left alone.
TEST_P(SqlSyncTest, IncrementalSyncEqualsAFreshFullSync) {
  testing::AddSamples(dir_, {kSamples[0], kSamples[1]});
  ASSERT_EQ(Sync(dir_, "alpha").code, 0);
  testing::AddSamples(dir_, {kSamples[2]});
  const CliRun added = Sync(dir_, "alpha");
  ASSERT_EQ(added.code, 0) << added.err;
  EXPECT_NE(added.out.find(": 4 levels written, 0 deleted, 0 moved;"), std::string::npos) << added.out;

  // A renamed map keeps its rows; only its title changes.
  DatabaseOptions options;
  StatisticsModel model = LoadModel(dir_, options);
  model.SetMapName(2, "Slag Pits Renamed");
  SaveModel(dir_, model, options);
  const CliRun renamed = Sync(dir_, "alpha");
  EXPECT_NE(renamed.out.find(": 0 levels written, 0 deleted, 1 moved; 0 game, clan and player rows changed"),
            std::string::npos)
      << renamed.out;

  // Delete the second map of the last game, rename a player, a clan for two players.
  testing::ScriptedDialogs dialogs;
  // The selection and the editor work on the model in memory. The sync reads the data directory,
  // so the edits count only after SaveModel.
  MainSelection selection(model, options);
  // Game 3 holds levels 6 to 9, so its second map is level 7.
  ASSERT_TRUE(DeleteMap(selection, 3, 2, dialogs));
  PlayerEditor editor(selection, dialogs);
  editor.Load();
  editor.ClickPlayer(0, false);
  // Scripted answers have to be queued before the call that asks for them.
  dialogs.inputAnswers.push_back("Renamed One");
  editor.RenamePlayer();
  dialogs.inputAnswers.push_back("Clan X");
  editor.NewClan();
  editor.ClickPlayer(1, false);
  // Passing true adds this player to the selection, so that AssignClan applies to both.
  editor.ClickPlayer(2, true);
  editor.SelectClan(1);
  editor.AssignClan();
  // Confirms that the edits took effect, as otherwise the comparison below could pass without
  // having tested them. Row 0 of the editor is player 1, and row 1 is player 2.
  ASSERT_EQ(model.SlotName(AllDataRecord, 1), "Renamed One");
  ASSERT_EQ(model.PlayerClan(2), 1);
  SaveModel(dir_, model, options);

  // Nine levels are stored before this sync. Deleting 7 leaves 2 untouched, and writing 6 brings
  // the total to 8, one fewer than before. A rewritten level thus counts both as deleted and as
  // written.
  const CliRun changed = Sync(dir_, "alpha");
  ASSERT_EQ(changed.code, 0) << changed.err;
  // The levels before the deleted one that the renamed player missed are kept as they were.
  EXPECT_NE(changed.out.find(": 6 levels written, 7 deleted, 0 moved;"), std::string::npos) << changed.out;

  testing::TempDir other;
  // Needs a temporary folder of its own, because the SQLite file has the same name in every
  // folder.
  testing::SqlDatabase fresh(GetParam(), other);
  ASSERT_EQ(testing::RunCli(dir_, {"sql-sync", "--to", fresh.url(), "--server", "alpha"}).code, 0);
  const auto dump = testing::DumpServer(*db_.Connect(), "alpha");
  EXPECT_EQ(dump, testing::DumpServer(*fresh.Connect(), "alpha"));
  // Guards against two dumps that are equal only because both are empty or nearly so.
  EXPECT_GT(dump.size(), 2000u);
  EXPECT_EQ(InfoText(*db_.Connect(), "alpha"), testing::RunCli(dir_, {"info"}).out);
}

// Both data directories contain the first sample, so the two servers share players and
// player_totals has something to add up.
TEST_P(SqlSyncTest, TwoServersSyncAtOnceAndPlayerTotalsAddThemUp) {
  testing::TempDir second;
  testing::AddSamples(dir_, {kSamples[0], kSamples[1]});
  testing::AddSamples(second.path(), {kSamples[2], kSamples[0]});
  CliRun a, b;
  // Each thread writes only its own result and reads its own data directory; the SQL database is
  // all they share. The results are checked after both joins.
  std::thread first([&] { a = Sync(dir_, "alpha"); });
  std::thread other([&] { b = Sync(second.path(), "beta"); });
  first.join();
  other.join();
  EXPECT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(b.code, 0) << b.err;

  const auto db = db_.Connect();
  EXPECT_EQ(Lines(*db, "SELECT server, games, maps FROM kordex_info ORDER BY server"),
            (std::vector<std::string>{"alpha\t2\t5", "beta\t2\t7"}));
  // Per player: the sum over both servers of what each one's "All Maps" table shows.
  const auto sums =
      Lines(*db,
            "SELECT name_key, SUM(levels), SUM(kills), SUM(deaths), SUM(frags), SUM(total_points), COUNT(*)"
            " FROM server_player_totals GROUP BY name_key ORDER BY name_key");
  // Here the view's servers column is compared with COUNT(*), the number of per-server rows behind
  // each player.
  EXPECT_EQ(
      Lines(
          *db,
          "SELECT name_key, levels, kills, deaths, frags, total_points, servers FROM player_totals ORDER BY name_key"),
      sums);
  EXPECT_EQ(Lines(*db, "SELECT servers FROM player_totals WHERE name_key = 'widget'"), std::vector<std::string>{"2"});
}

// A failure in the middle of a sync (here a trigger refusing the events of a new level) rolls
// every table back: the SQL side is as the last good sync left it.
TEST_P(SqlSyncTest, AFailedSyncLeavesTheSqlDatabaseAsItWas) {
  testing::AddSamples(dir_, {kSamples[0]});
  ASSERT_EQ(Sync(dir_, "alpha").code, 0);
  const auto before = testing::DumpServer(*db_.Connect(), "alpha");
  // SQLite takes the trigger body inline, while PostgreSQL needs a separate function that returns
  // a trigger.
  if (GetParam() == "sqlite") {
    db_.Connect()->Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON events BEGIN SELECT RAISE(ABORT, 'no room for events'); END");
  } else {
    db_.Connect()->Execute(
        "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no room for events'; END $$ LANGUAGE "
        "plpgsql;"
        "CREATE TRIGGER refuse BEFORE INSERT ON events FOR EACH ROW EXECUTE FUNCTION refuse()");
  }
  // New levels are needed to reach the trigger, because a sync of unchanged data writes no levels
  // and so inserts no events.
  testing::AddSamples(dir_, {kSamples[1]});
  const CliRun failed = Sync(dir_, "alpha");
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("no room for events"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("The SQL database was left as it was."), std::string::npos) << failed.err;
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(testing::DumpServer(*db_.Connect(), "alpha"), before);

  // A schema of a newer kordex-cli is refused, and also left alone.
  db_.Connect()->Execute("DROP TRIGGER refuse" + std::string(GetParam() == "sqlite" ? "" : " ON events") +
                         "; UPDATE kordex_schema SET version = 99");
  // The trigger is gone, so only the version number can stop this sync. The levels of the second
  // sample are still waiting in the data directory, and a sync that ignored the version would add
  // them and change the dump.
  const CliRun newer = Sync(dir_, "alpha");
  EXPECT_EQ(newer.code, 1);
  EXPECT_NE(newer.err.find(
                "the SQL database has schema version 99, made by a newer kordex-cli; this one knows versions up to 1"),
            std::string::npos)
      << newer.err;
  EXPECT_EQ(testing::DumpServer(*db_.Connect(), "alpha"), before);
  EXPECT_EQ(Lines(*db_.Connect(), "SELECT version FROM kordex_schema"), std::vector<std::string>{"99"});
}

// follow --sql syncs after every save: the SQL side ends as a plain sql-sync of the same data
// leaves it. A sync that fails is reported, and --once then exits with 1.
TEST_P(SqlSyncTest, FollowSyncsAfterEverySave) {
  const std::string log = dir_ + "server.log";
  // Follows a copy in the temporary folder, because the test appends to the log further down.
  testing::PutFile(log, testing::FileText(testing::Sample(kSamples[1])));
  const CliRun followed =
      testing::RunCli(dir_, {"follow", log, "--game", "live", "--once", "--sql", db_.url(), "--server", "alpha"});
  ASSERT_EQ(followed.code, 0) << followed.err;
  EXPECT_NE(followed.out.find("Synced server alpha into "), std::string::npos) << followed.out;

  testing::TempDir other;
  testing::SqlDatabase plain(GetParam(), other);
  ASSERT_EQ(testing::RunCli(dir_, {"sql-sync", "--to", plain.url(), "--server", "alpha"}).code, 0);
  // Syncing in the course of following must leave the same rows as one sync afterwards, apart from
  // the level ids, which the dump leaves out.
  const auto dump = testing::DumpServer(*db_.Connect(), "alpha");
  EXPECT_EQ(dump, testing::DumpServer(*plain.Connect(), "alpha"));
  EXPECT_FALSE(dump.empty());

  // Gives the second run new levels to save. The temporary stream closes at the end of the
  // statement, so the whole text is in the file before follow reads it.
  std::ofstream(log, std::ios::app) << testing::FileText(testing::Sample(kSamples[0]));
  const CliRun failed = testing::RunCli(
      dir_, {"follow", log, "--game", "live", "--once", "--sql", "sqlite:" + dir_ + "no/such/mirror.db"});
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("The SQL database was left as it was."), std::string::npos) << failed.err;
  // The info command reads the data directory, which now has 2 + 3 = 5 levels. Saving therefore
  // does not depend on the SQL sync that follows it.
  EXPECT_NE(testing::RunCli(dir_, {"info"}).out.find("Maps:\t5\n"), std::string::npos);  // the levels were saved
}

// The SQL blocks of docs/sql.md, in order.
std::vector<std::string> DocumentedQueries() {
  const std::string doc = testing::FileText(KORDEX_SQL_DOC);
  std::vector<std::string> queries;
  // Each pass skips the 7 characters of the opening fence and takes the text up to the closing
  // one. The search resumes at the closing fence, which cannot match as an opening because no sql
  // follows it. For a block that is never closed, end is npos: the rest of the document is taken
  // and the loop stops.
  for (size_t at = doc.find("```sql\n"); at != std::string::npos; at = doc.find("```sql\n", at)) {
    at += 7;
    const size_t end = doc.find("```", at);
    queries.push_back(doc.substr(at, end - at));
    at = end;
  }
  return queries;
}

TEST_P(SqlSyncTest, TheExampleQueriesOfTheDocumentationRun) {
  testing::AddSamples(dir_, kSamples);
  // The first element spells out its type because the loop must deduce the element type of the
  // list, and bare braces would not supply one.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"new-clan", "OX"},
                                               {"new-clan", "RZ"},
                                               {"set-clan", "OX", "[OX]Spindle", "[OX]Blade"},
                                               {"set-clan", "RZ", "<RZ>Gorse", "<RZ>Kestrel"}})
    ASSERT_EQ(testing::RunCli(dir_, args).code, 0);
  // The same data is stored under two server names, so queries across servers have more than one
  // to combine.
  ASSERT_EQ(Sync(dir_, "alpha").code, 0);
  ASSERT_EQ(Sync(dir_, "beta").code, 0);

  const std::vector<std::string> queries = DocumentedQueries();
  // A query added to or removed from the document changes this count, and the results below are
  // picked by position, so both must be kept in step.
  ASSERT_EQ(queries.size(), 5u);
  const auto db = db_.Connect();
  std::vector<std::vector<std::string>> results;
  for (const std::string& query : queries) {
    // Cuts the query at its last semicolon, which also drops the line break after it. Without a
    // semicolon rfind gives npos and the whole text is run.
    results.push_back(Lines(*db, query.substr(0, query.rfind(';'))));
    EXPECT_FALSE(results.back().empty()) << query;
  }
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0].size(), 10u);
  // Only the leading columns of the first row are fixed here; the values after them are not
  // compared.
  EXPECT_EQ(results[1].front().rfind("alpha\t1\tFoundry of Ash\t", 0), 0u) << results[1].front();
  EXPECT_EQ(results[2].front().rfind("Foundry of Ash\t4\t2\t", 0), 0u) << results[2].front();
  // Both sides of the clan matches, with balances that cancel out.
  ASSERT_EQ(results[3].size(), 2u);
  EXPECT_EQ(results[3][0].rfind("OX\tRZ\t", 0), 0u) << results[3][0];
  EXPECT_EQ(results[3][1].rfind("RZ\tOX\t", 0), 0u) << results[3][1];
  EXPECT_EQ(results[4].front().rfind("6\t", 0), 0u) << results[4].front();
}

// Runs every SqlSyncTest once per kind. SqlDatabase treats any value other than sqlite as
// PostgreSQL, and those runs are skipped when there is no test server.
INSTANTIATE_TEST_SUITE_P(Kinds, SqlSyncTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace kordex
