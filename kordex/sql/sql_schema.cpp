/*
 * Builds the mirror's tables and views as SQL text and brings a database to the current schema
 * version. Small text helpers expand column patterns from one list of statistics names, so tables,
 * views and the sync's inserts agree on names and order. Each version is a step that returns its
 * statements with placeholders, which are filled in for SQLite or PostgreSQL just before they run.
 * EnsureSchema reads the stored version, runs the steps still to do and records the new version.
 * It relies on the caller's open transaction: a failure halfway is undone by the caller's
 * rollback.
 */
#include "kordex/sql/sql_schema.h"

#include <functional>
#include <vector>

namespace kordex::sql {

// Index c holds the name of statistics column c + 1. The order is fixed from several sides: the
// sync writes its values by column number under these names, and SchemaVersion1 picks columns by
// index, such as 4 for suicides and 6 to 12 for the CTF columns.
const std::array<std::string, 14>& StatColumnNames() {
  static const std::array<std::string, 14> names = {
      "kills",           "deaths",        "efficiency",    "skill",        "suicides",
      "frags",           "flag_captures", "flag_defences", "flag_returns", "carrier_defences",
      "capture_assists", "carrier_frags", "total_ctf",     "total_points"};
  return names;
}

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains from is not
  // replaced again. from must not be empty, or the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The pattern with @ replaced by each column name of statistics columns first + 1 to
// last + 1, joined by commas ("SUM(@) AS @" gives "SUM(kills) AS kills, ...").
std::string ColumnList(const std::string& pattern, size_t first, size_t last) {
  // Both bounds are zero-based and included: ColumnList("SUM(@) AS @", 4, 4) gives "SUM(suicides)
  // AS suicides".
  std::string list;
  for (size_t c = first; c <= last; ++c)
    list += (list.empty() ? "" : ", ") + Replaced(pattern, "@", StatColumnNames()[c]);
  return list;
}

std::string StatList(const std::string& pattern) { return ColumnList(pattern, 0, 13); }

// The efficiency of the statistics: 100 x F / (F + D) for more than one frag, to three
// decimals.
std::string EfficiencyOf(const std::string& f, const std::string& d) {
  // With 10 frags and 5 deaths this gives 100 x 10 / 15 = 66.667; with 1 frag it gives 0. The cast
  // is there because PostgreSQL rounds to a number of decimals only for NUMERIC. f and d are
  // pasted in without brackets, so pass a column name or a call such as SUM(frags).
  return "CASE WHEN " + f + " > 1 AND " + f + " + " + d + " > 0 THEN ROUND(CAST(100.0 * " + f + " / (" + f + " + " + d +
         ") AS NUMERIC), 3) ELSE 0 END";
}

// Version 1: the tables of the model and the views over them.
std::string SchemaVersion1() {
  // A database already at version 1 does not run this step again, so a change made here reaches
  // new databases only; existing ones need a further step and a higher kSchemaVersion.
  const std::string stats = StatList("@ DOUBLE PRECISION NOT NULL");
  // ServerId inserts a server by name alone, so every other column of servers needs a default or
  // must allow null. level_id is the lasting key the detail tables share, while level_no follows
  // the record number and may change. No foreign keys are declared, so the sync may delete from
  // these tables in any order.
  std::string ddl =
      "CREATE TABLE servers (server_id {serial}, name TEXT NOT NULL UNIQUE,"
      " suicide_factor INTEGER NOT NULL DEFAULT -1, min_points TEXT NOT NULL DEFAULT '0',"
      " column_width TEXT NOT NULL DEFAULT '1000', max_maps BIGINT NOT NULL DEFAULT 100,"
      " max_players BIGINT NOT NULL DEFAULT 50, synced_at TEXT);\n"
      "CREATE TABLE games (server_id INTEGER NOT NULL, game_no INTEGER NOT NULL, name TEXT NOT NULL,"
      " map_count INTEGER NOT NULL, PRIMARY KEY (server_id, game_no));\n"
      "CREATE TABLE clans (server_id INTEGER NOT NULL, clan_no INTEGER NOT NULL, name TEXT NOT NULL,"
      " PRIMARY KEY (server_id, clan_no));\n"
      "CREATE TABLE players (server_id INTEGER NOT NULL, player_no INTEGER NOT NULL, name TEXT NOT NULL,"
      " name_key TEXT NOT NULL, clan_no INTEGER, last_skill BIGINT NOT NULL, " +
      stats +
      ", PRIMARY KEY (server_id, player_no));\n"
      "CREATE INDEX players_by_key ON players (name_key, server_id);\n"
      "CREATE TABLE levels (server_id INTEGER NOT NULL, level_id BIGINT NOT NULL, level_no INTEGER NOT NULL,"
      " game_no INTEGER, map_order INTEGER, title TEXT NOT NULL, ctf INTEGER NOT NULL,"
      " player_count INTEGER NOT NULL, event_count INTEGER NOT NULL, digest TEXT NOT NULL,"
      " PRIMARY KEY (server_id, level_id));\n"
      "CREATE INDEX levels_by_no ON levels (server_id, level_no);\n"
      "CREATE TABLE level_players (server_id INTEGER NOT NULL, level_id BIGINT NOT NULL, slot INTEGER NOT NULL,"
      " name TEXT NOT NULL, name_key TEXT NOT NULL, team INTEGER NOT NULL, " +
      stats +
      ", PRIMARY KEY (server_id, level_id, slot)){norowid};\n"
      "CREATE INDEX level_players_by_key ON level_players (name_key);\n"
      "CREATE TABLE frags (server_id INTEGER NOT NULL, level_id BIGINT NOT NULL, victim_slot INTEGER NOT NULL,"
      " killer_slot INTEGER NOT NULL, count BIGINT NOT NULL,"
      " PRIMARY KEY (server_id, level_id, victim_slot, killer_slot)){norowid};\n"
      "CREATE TABLE events (server_id INTEGER NOT NULL, level_id BIGINT NOT NULL, seq INTEGER NOT NULL,"
      " subject_slot INTEGER NOT NULL, killer_slot INTEGER, kind INTEGER,"
      " PRIMARY KEY (server_id, level_id, seq)){norowid};\n"
      "CREATE TABLE ratings (server_id INTEGER NOT NULL, level_id BIGINT NOT NULL, slot INTEGER NOT NULL,"
      " name_key TEXT NOT NULL, rating BIGINT NOT NULL, PRIMARY KEY (server_id, level_id, slot)){norowid};\n"
      "CREATE INDEX ratings_by_key ON ratings (name_key);\n";

  // Every level and player with its titles and names beside the numbers.
  ddl +=
      "CREATE VIEW level_results AS SELECT s.name AS server, l.server_id, l.level_id, l.level_no, l.game_no,"
      " g.name AS game, l.map_order, l.title, l.ctf, lp.slot, lp.name AS player, lp.name_key, lp.team, " +
      StatList("lp.@") +
      ", RANK() OVER (PARTITION BY lp.server_id, lp.level_id ORDER BY lp.total_points DESC) AS place"
      " FROM level_players lp JOIN levels l ON l.server_id = lp.server_id AND l.level_id = lp.level_id"
      " JOIN servers s ON s.server_id = l.server_id"
      " LEFT JOIN games g ON g.server_id = l.server_id AND g.game_no = l.game_no;\n";
  // "All Games" / "All Maps" of one server: its levels summed per roster player, derived
  // columns recomputed as the totals are, the skill the player's rating now.
  const std::string sums = "SELECT server_id, name_key, COUNT(*) AS levels, " + ColumnList("SUM(@) AS @", 0, 1) + ", " +
                           ColumnList("SUM(@) AS @", 4, 4) + ", " + ColumnList("SUM(@) AS @", 6, 12) +
                           " FROM level_players GROUP BY server_id, name_key";
  // One row per roster player, with zeros from COALESCE for a player found in no level. frags is
  // worked out anew: 20 kills and 3 suicides with a suicide_factor of -1 give 17. The sums leave
  // out efficiency, skill, frags and total_points, since adding those up over levels would not
  // give the totals.
  const std::string base =
      "SELECT s.name AS server, p.server_id, p.player_no, p.name AS player, p.name_key, c.name AS clan,"
      " COALESCE(t.levels, 0) AS levels, COALESCE(t.kills, 0) AS kills, COALESCE(t.deaths, 0) AS deaths,"
      " p.last_skill AS skill, COALESCE(t.suicides, 0) AS suicides,"
      " COALESCE(t.kills, 0) + COALESCE(t.suicides, 0) * s.suicide_factor AS frags, " +
      ColumnList("COALESCE(t.@, 0) AS @", 6, 12) +
      " FROM players p JOIN servers s ON s.server_id = p.server_id"
      " LEFT JOIN clans c ON c.server_id = p.server_id AND c.clan_no = p.clan_no"
      " LEFT JOIN (" +
      sums + ") t ON t.server_id = p.server_id AND t.name_key = p.name_key";
  // The inner query is needed because a select list cannot use its own alias frags. 17 frags and
  // 10 deaths give an efficiency of 62.963. player_totals reads this view and so has to be created
  // after it.
  ddl +=
      "CREATE VIEW server_player_totals AS SELECT server, server_id, player_no, player, name_key, clan, levels,"
      " kills, deaths, " +
      EfficiencyOf("frags", "deaths") +
      " AS efficiency, skill, suicides, frags, "
      "flag_captures, flag_defences, flag_returns, carrier_defences, capture_assists, carrier_frags, total_ctf,"
      " frags + total_ctf AS total_points FROM (" +
      base + ") b;\n";
  // Slots have a meaning only within one level, so both are turned into name keys through
  // level_players before the counts are summed over all levels.
  ddl +=
      "CREATE VIEW server_frags AS SELECT s.name AS server, f.server_id, v.name_key AS victim_key,"
      " k.name_key AS killer_key, SUM(f.count) AS count FROM frags f"
      " JOIN level_players v ON v.server_id = f.server_id AND v.level_id = f.level_id AND v.slot = f.victim_slot"
      " JOIN level_players k ON k.server_id = f.server_id AND k.level_id = f.level_id AND k.slot = f.killer_slot"
      " JOIN servers s ON s.server_id = f.server_id GROUP BY s.name, f.server_id, v.name_key, k.name_key;\n";
  // Players of every server matched by their lower-case names.
  ddl +=
      "CREATE VIEW player_totals AS SELECT name_key, MIN(player) AS player, COUNT(*) AS servers,"
      " SUM(levels) AS levels, SUM(kills) AS kills, SUM(deaths) AS deaths, " +
      EfficiencyOf("SUM(frags)", "SUM(deaths)") +
      " AS efficiency, SUM(suicides) AS suicides, SUM(frags) AS frags, SUM(total_ctf) AS total_ctf,"
      " SUM(total_points) AS total_points FROM server_player_totals GROUP BY name_key;\n";
  // A level where players of two clans met, once from each side; a clan's points are its
  // shown players' Tot. Points (Frags without CTF points).
  ddl +=
      "CREATE VIEW clan_matches AS WITH side AS (SELECT lp.server_id, lp.level_id, p.clan_no,"
      " SUM(CASE WHEN l.ctf = 1 THEN lp.total_points ELSE lp.frags END) AS points, COUNT(*) AS players"
      " FROM level_players lp JOIN levels l ON l.server_id = lp.server_id AND l.level_id = lp.level_id"
      " JOIN players p ON p.server_id = lp.server_id AND p.name_key = lp.name_key"
      " WHERE p.clan_no IS NOT NULL AND (lp.kills > 0 OR lp.deaths > 0)"
      " GROUP BY lp.server_id, lp.level_id, p.clan_no)"
      " SELECT s.name AS server, l.server_id, l.level_id, l.level_no, l.game_no, l.title, ca.name AS clan,"
      " cb.name AS opponent, a.players, b.players AS opponent_players, a.points, b.points AS opponent_points,"
      " CASE WHEN ROUND(a.points) > ROUND(b.points) THEN 'won' WHEN ROUND(a.points) < ROUND(b.points) THEN 'lost'"
      " ELSE 'drew' END AS result"
      " FROM side a JOIN side b ON b.server_id = a.server_id AND b.level_id = a.level_id AND b.clan_no <> a.clan_no"
      " JOIN levels l ON l.server_id = a.server_id AND l.level_id = a.level_id"
      " JOIN servers s ON s.server_id = a.server_id"
      " JOIN clans ca ON ca.server_id = a.server_id AND ca.clan_no = a.clan_no"
      " JOIN clans cb ON cb.server_id = b.server_id AND cb.clan_no = b.clan_no;\n";
  // The six values of the database info window, from the running totals of "All Data".
  ddl +=
      "CREATE VIEW kordex_info AS SELECT server, games, maps, players, total_frags, total_ctf,"
      " total_frags + total_ctf AS total_points FROM (SELECT s.name AS server,"
      " (SELECT COUNT(*) FROM games g WHERE g.server_id = s.server_id) AS games,"
      " (SELECT COUNT(*) FROM levels l WHERE l.server_id = s.server_id) AS maps,"
      " (SELECT COUNT(*) FROM players p WHERE p.server_id = s.server_id) AS players,"
      " (SELECT CAST(ROUND(COALESCE(SUM(p.frags), 0)) AS BIGINT) FROM players p WHERE p.server_id = s.server_id)"
      " AS total_frags,"
      " (SELECT CAST(ROUND(COALESCE(SUM(p.total_ctf), 0)) AS BIGINT) FROM players p WHERE p.server_id = s.server_id)"
      " AS total_ctf FROM servers s) i;\n";
  // Each statement ends with a semicolon, so the whole step can go through a single Execute. In
  // clan_matches, three clans on one level give six rows, one for each ordered pair.
  return ddl;
}

// An INTEGER PRIMARY KEY numbers itself in SQLite, while PostgreSQL needs an identity column for
// that. WITHOUT ROWID is SQLite's own and keeps the rows in the primary key's tree instead of
// beside it.
std::string ForDialect(std::string ddl, Dialect dialect) {
  const bool sqlite = dialect == Dialect::Sqlite;
  ddl = Replaced(ddl, "{serial}",
                 sqlite ? "INTEGER PRIMARY KEY" : "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  return Replaced(ddl, "{norowid}", sqlite ? " WITHOUT ROWID" : "");
}

// Asks the catalogue first, because selecting from a missing table is an error, and in PostgreSQL
// an error makes the rest of the transaction fail. No table means version 0.
int StoredVersion(SqlConnection& db) {
  const std::string exists = db.dialect() == Dialect::Sqlite
                                 ? "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'kordex_schema'"
                                 : "SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema()"
                                   " AND tablename = 'kordex_schema'";
  if (std::get<int64_t>(db.Query(exists).at(0).at(0)) == 0) return 0;
  const auto rows = db.Query("SELECT MAX(version) FROM kordex_schema");
  // MAX over an empty table still returns one row, holding null, so the type is tested before
  // std::get.
  return rows.empty() || rows[0][0].index() != 1 ? 0 : static_cast<int>(std::get<int64_t>(rows[0][0]));
}

}  // namespace

void EnsureSchema(SqlConnection& db) {
  int version = StoredVersion(db);
  if (version == kSchemaVersion) return;
  // The lock is taken only when there is work to do, so a sync on a current schema never waits
  // here. It is held until the transaction ends.
  if (version < kSchemaVersion && db.dialect() == Dialect::Postgres) {
    // Two first syncs at once: one creates the schema, the other waits and then finds it.
    db.Query("SELECT pg_advisory_xact_lock(4242170021)");
    // Read again because another sync may have finished the schema during the wait; the check
    // further down then returns without running a step.
    version = StoredVersion(db);
  }
  if (version > kSchemaVersion)
    throw SqlError("the SQL database has schema version " + std::to_string(version) +
                   ", made by a newer kordex-cli; this one knows versions up to " + std::to_string(kSchemaVersion));
  if (version == kSchemaVersion) return;
  // Each step takes the schema from the version before it to its own.
  const std::vector<std::function<std::string()>> steps = {SchemaVersion1};
  if (version == 0) db.Execute("CREATE TABLE kordex_schema (version INTEGER NOT NULL)");
  // Version v is made by steps[v - 1]: from version 0 to 1 the loop runs once, with steps[0]. The
  // list therefore needs one entry for each version up to kSchemaVersion.
  for (int v = version + 1; v <= kSchemaVersion; ++v)
    db.Execute(ForDialect(steps[static_cast<size_t>(v) - 1](), db.dialect()));
  // Replaces the old row, so the table holds just the current version.
  db.Execute("DELETE FROM kordex_schema; INSERT INTO kordex_schema (version) VALUES (" +
             std::to_string(kSchemaVersion) + ")");
}

}  // namespace kordex::sql
