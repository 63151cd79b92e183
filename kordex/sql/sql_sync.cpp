/*
 * Writes one server's statistics from the model into the SQL mirror, changing only what differs
 * from the last sync. SyncToSql does it all in one transaction: schema, server row, levels,
 * roster, then the server's settings. Levels are matched with stored ones by digest, so an
 * unchanged level costs no detail rows, a moved one gets a single update, and others are deleted
 * or inserted whole. Games, clans and players are compared row by row instead. Every statement on
 * these tables is bound to one server_id, so the rows of other servers stay as they are.
 */
#include "kordex/sql/sql_sync.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <map>
#include <unordered_map>
#include <utility>

#include "kordex/analysis/level_digest.h"
#include "kordex/sql/sql_schema.h"

namespace kordex::sql {

// Takes each byte as the Unicode character of the same number and writes it as UTF-8: 0xE9 becomes
// 0xC3 0xA9. Apply it once only, since text that is already UTF-8 would be encoded a second time.
std::string SqlText(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    // char may be signed, and shifting a negative value would bring in wrong high bits.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (b >> 6));
      text += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return text;
}

namespace {

// A frag cell as the model keeps it.
using FragCell = decltype(std::declval<StatisticsModel>().FragMatrix(0, 0, 0));

// A statistic as the windows show it (its shortest single-precision text), as a double, so
// SQL holds 66.667 and not the nearest float's long expansion.
double ShownReal(float value) {
  // The float nearest 66.667 is about 66.6669998. Widened directly it would keep those digits;
  // through its shortest text it becomes the double 66.667.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  double shown = 0;
  std::from_chars(buffer, end, shown);
  return shown;
}

// Writes columns 1 to ColumnCount and skips element 0. The number and order must match the names
// that WithStats appends.
void StatValues(RowSink& sink, const StatisticsModel& model, int m, int s) {
  const std::array<float, 16> stats = model.StatRow(m, s);
  for (int c = 1; c <= ColumnCount; ++c) sink.Real(ShownReal(stats[static_cast<size_t>(c)]));
}

std::vector<std::string> WithStats(std::vector<std::string> columns) {
  for (const std::string& c : StatColumnNames()) columns.push_back(c);
  return columns;
}

// Compares integers and reals by value, so a stored 5 equals a wanted 5.0. The variant's own ==
// would call them different and the row would be rewritten at every sync. Null equals only null.
bool SameValue(const SqlValue& a, const SqlValue& b) {
  const bool numbers = (a.index() == 1 || a.index() == 2) && (b.index() == 1 || b.index() == 2);
  if (!numbers) return a == b;
  auto number = [](const SqlValue& v) {
    return v.index() == 1 ? static_cast<double>(std::get<int64_t>(v)) : std::get<double>(v);
  };
  return number(a) == number(b);
}

// Runs "DELETE FROM table WHERE server_id = S AND key IN (...)" for the keys, a few hundred at
// a time. The keys are our own integers, so they are written into the statement.
void DeleteKeys(SqlConnection& db, const std::string& table, const std::string& key, int64_t serverId,
                const std::vector<int64_t>& keys) {
  // 1200 keys make three statements, of 500, 500 and 200 keys; no keys make none.
  for (size_t at = 0; at < keys.size(); at += 500) {
    std::string list;
    for (size_t i = at; i < keys.size() && i < at + 500; ++i)
      list += (list.empty() ? "" : ",") + std::to_string(keys[i]);
    db.Execute("DELETE FROM " + table + " WHERE server_id = " + std::to_string(serverId) + " AND " + key + " IN (" +
               list + ")");
  }
}

// Makes the server's rows of a small table (its key in column 1, after server_id) equal to
// wanted, deleting and inserting only the rows that differ. Returns the rows written or deleted.
int SyncSmallTable(SqlConnection& db, int64_t serverId, const std::string& table,
                   const std::vector<std::string>& columns, const std::vector<SqlRow>& wanted) {
  // server_id is left out of the query, so column c of a wanted row stands at c - 1 in the stored
  // one.
  std::string names;
  for (size_t c = 1; c < columns.size(); ++c) names += (c > 1 ? ", " : "") + columns[c];
  std::map<int64_t, SqlRow> stored;
  for (SqlRow& row : db.Query("SELECT " + names + " FROM " + table + " WHERE server_id = $1", {serverId})) {
    const int64_t key = std::get<int64_t>(row[0]);
    stored.emplace(key, std::move(row));
  }
  std::vector<int64_t> doomed;
  std::vector<const SqlRow*> inserts;
  int changed = 0;
  for (const SqlRow& row : wanted) {
    // wanted must hold each key once: a second row with the same key would find no stored partner
    // and be inserted too, against the primary key.
    const int64_t key = std::get<int64_t>(row[1]);
    const auto it = stored.find(key);
    if (it != stored.end()) {
      bool same = true;
      for (size_t c = 1; c < row.size() && same; ++c) same = SameValue(row[c], it->second[c - 1]);
      // Whatever is left in stored after the loop is no longer wanted. The comparison has to come
      // first, as erase ends the life of the row.
      stored.erase(it);
      if (same) continue;
      doomed.push_back(key);
    }
    inserts.push_back(&row);
    ++changed;
  }
  // With keys 1, 2 and 3 stored, and 1 unchanged, 2 altered and 4 new in wanted, keys 2 and 3 are
  // deleted, 2 and 4 inserted, and 3 is returned.
  for (const auto& [key, row] : stored) doomed.push_back(key), ++changed;
  // Deleting comes before inserting because an altered row returns under the same primary key.
  DeleteKeys(db, table, columns[1], serverId, doomed);
  if (!inserts.empty())
    db.InsertRows(table, columns, [&](RowSink& sink) {
      for (const SqlRow* row : inserts) {
        for (const SqlValue& v : *row) sink.Value(v);
        sink.EndRow();
      }
    });
  return changed;
}

struct StoredLevel {
  int64_t id = 0;
  SqlRow place;  // level_no, game_no, map_order, title
  std::string digest;
  // Set once a record of the model has claimed this level; levels without it are deleted.
  bool kept = false;
};

// Where each record stands: its game and its position in that game's list.
struct Placement {
  // Game 0 means that no game lists the record; PlaceOf then writes nulls.
  int64_t game = 0;
  int64_t order = 0;
};

// The order level_no, game_no, map_order, title is shared with StoredLevel::place, the column list
// in InsertLevels and the UPDATE in SyncLevels; change them together.
SqlRow PlaceOf(const StatisticsModel& model, int r, const std::vector<Placement>& placed) {
  const Placement& p = placed[static_cast<size_t>(r)];
  return {static_cast<int64_t>(r), p.game ? SqlValue(p.game) : SqlValue(nullptr),
          p.game ? SqlValue(p.order) : SqlValue(nullptr), SqlText(model.MapName(r))};
}

// fresh pairs a record number with its new level_id. The records are walked once per table,
// because a bulk insert in PostgreSQL occupies the connection until it ends, so rows for two
// tables cannot be mixed.
void InsertLevels(SqlConnection& db, const StatisticsModel& model, int64_t server,
                  const std::vector<std::pair<int, int64_t>>& fresh, const std::vector<Placement>& placed,
                  const std::vector<std::string>& digests) {
  if (fresh.empty()) return;
  db.InsertRows("levels",
                {"server_id", "level_id", "level_no", "game_no", "map_order", "title", "ctf", "player_count",
                 "event_count", "digest"},
                [&](RowSink& sink) {
                  for (const auto& [r, id] : fresh) {
                    sink.Int(server);
                    sink.Int(id);
                    for (const SqlValue& v : PlaceOf(model, r, placed)) sink.Value(v);
                    sink.Int(model.IsCTF(r) ? 1 : 0);
                    sink.Int(model.MapPlayerCount(r));
                    sink.Int(model.MapEvents(0, 0, r));
                    sink.Text(digests[static_cast<size_t>(r)]);
                    sink.EndRow();
                  }
                });
  db.InsertRows("level_players", WithStats({"server_id", "level_id", "slot", "name", "name_key", "team"}),
                [&](RowSink& sink) {
                  for (const auto& [r, id] : fresh)
                    for (int s = 1; s <= model.MapPlayerCount(r); ++s) {
                      sink.Int(server);
                      sink.Int(id);
                      sink.Int(s);
                      sink.Text(SqlText(model.SlotName(r, s)));
                      sink.Text(SqlText(LowerName(model.SlotName(r, s))));
                      sink.Int(model.SlotTeam(r, s));
                      StatValues(sink, model, r, s);
                      sink.EndRow();
                    }
                });
  db.InsertRows("frags", {"server_id", "level_id", "victim_slot", "killer_slot", "count"}, [&](RowSink& sink) {
    std::vector<FragCell> row;
    for (const auto& [r, id] : fresh) {
      const int slots = model.MapPlayerCount(r);
      row.resize(static_cast<size_t>(slots));
      for (int v = 1; v <= slots; ++v) {
        model.FragRow(r, v, slots, row.data());
        for (int k = 1; k <= slots; ++k) {
          const FragCell count = row[static_cast<size_t>(k) - 1];
          // Only cells that are not zero are stored, so a missing row means no frags. Sixteen
          // players would otherwise take 256 rows a level.
          if (count == 0) continue;
          sink.Int(server);
          sink.Int(id);
          sink.Int(v);
          sink.Int(k);
          sink.Int(count);
          sink.EndRow();
        }
      }
    }
  });
  db.InsertRows("events", {"server_id", "level_id", "seq", "subject_slot", "killer_slot", "kind"}, [&](RowSink& sink) {
    for (const auto& [r, id] : fresh) {
      // Numbers the events from 1 within each level, which keeps their order and completes the
      // primary key.
      int seq = 0;
      // A second value of 5 gives killer_slot 5 and a null kind; -3 gives a null killer_slot and
      // kind 3. It is widened before the minus, so even the smallest int can be negated.
      for (const auto& [subject, second] : model.EventList(r)) {
        sink.Int(server);
        sink.Int(id);
        sink.Int(++seq);
        sink.Int(subject);
        // The second value is the killer's slot for a frag, else the negated kind.
        if (second > 0)
          sink.Int(second), sink.Null();
        else
          sink.Null(), sink.Int(-static_cast<int64_t>(second));
        sink.EndRow();
      }
    }
  });
  db.InsertRows("ratings", {"server_id", "level_id", "slot", "name_key", "rating"}, [&](RowSink& sink) {
    for (const auto& [r, id] : fresh)
      for (int s = 1; s <= model.MapPlayerCount(r); ++s) {
        sink.Int(server);
        sink.Int(id);
        sink.Int(s);
        sink.Text(SqlText(LowerName(model.SlotName(r, s))));
        // The rating the player takes on from this level, rounded as LastSkill is.
        sink.Int(std::lrint(model.Stat(r, s, ColSkill)));
        sink.EndRow();
      }
  });
}

SyncCounts SyncLevels(SqlConnection& db, const StatisticsModel& model, int64_t server) {
  SyncCounts counts;
  const int records = model.MapRecordCount();
  // Records count from 1, so element 0 stays unused here and in digests.
  std::vector<Placement> placed(static_cast<size_t>(records) + 1);
  for (int g = 1; g <= model.GameCount(); ++g)
    for (int k = 1; k <= model.GameMaps(0, g); ++k) {
      const int r = model.GameMaps(k, g);
      // Numbers outside the records are passed over. A record listed more than once keeps the last
      // place found.
      if (r >= 1 && r <= records) placed[static_cast<size_t>(r)] = {g, k};
    }

  std::vector<StoredLevel> stored;
  int64_t nextId = 1;
  for (SqlRow& row : db.Query("SELECT level_id, level_no, game_no, map_order, title, digest FROM levels"
                              " WHERE server_id = $1",
                              {server})) {
    StoredLevel& level = stored.emplace_back();
    level.id = std::get<int64_t>(row[0]);
    // Takes elements 1 to 4 of the row, level_no to title, in the order of PlaceOf.
    level.place.assign(row.begin() + 1, row.begin() + 5);
    level.digest = std::get<std::string>(row[5]);
    // Ends one above the highest stored id: 3 and 7 give 8. Levels about to be deleted count as
    // well, so no new id meets an old one in this sync.
    nextId = std::max(nextId, level.id + 1);
  }
  // A multimap, since identical levels have the same digest. It holds indexes into stored, which
  // does not grow from here on.
  std::unordered_multimap<std::string, size_t> byDigest;
  for (size_t i = 0; i < stored.size(); ++i) byDigest.emplace(stored[i].digest, i);

  std::vector<std::string> digests(static_cast<size_t>(records) + 1);
  std::vector<std::pair<int, int64_t>> fresh;
  std::vector<std::pair<int64_t, SqlRow>> moves;
  for (int r = 1; r <= records; ++r) {
    // The detail rows of a matched level are not compared, so a change in them reaches SQL only if
    // it changes the digest.
    const std::string& digest = digests[static_cast<size_t>(r)] = LevelDigest(model, r);
    const SqlRow place = PlaceOf(model, r, placed);
    // Of equal levels, the one already in the right place is kept.
    StoredLevel* match = nullptr;
    const auto [first, last] = byDigest.equal_range(digest);
    for (auto it = first; it != last; ++it) {
      StoredLevel& candidate = stored[it->second];
      if (candidate.kept) continue;
      // The first free candidate is taken and gives way only to one whose level_no already fits.
      // With equal levels stored at 2 and 5, record 5 gets the one at 5 and needs no move.
      if (!match || SameValue(candidate.place[0], place[0])) match = &candidate;
    }
    if (!match) {
      fresh.emplace_back(r, nextId++);
      continue;
    }
    match->kept = true;
    bool same = true;
    for (size_t c = 0; c < place.size() && same; ++c) same = SameValue(place[c], match->place[c]);
    if (!same) moves.emplace_back(match->id, place);
  }

  std::vector<int64_t> doomed;
  for (const StoredLevel& level : stored)
    if (!level.kept) doomed.push_back(level.id);
  // Every table with a level_id column has to be named here, or its rows would outlive their
  // level.
  for (const char* table : {"levels", "level_players", "frags", "events", "ratings"}) {
    // When no stored level is kept, one statement per table replaces the batches of keys.
    if (doomed.size() == stored.size() && !doomed.empty())
      db.Query(std::string("DELETE FROM ") + table + " WHERE server_id = $1", {server});
    else
      DeleteKeys(db, table, "level_id", server, doomed);
  }
  // Levels move one at a time, so two that swap places share a level_no for a moment; the index
  // levels_by_no is not unique and allows it.
  for (const auto& [id, place] : moves)
    db.Query(
        "UPDATE levels SET level_no = $3, game_no = $4, map_order = $5, title = $6"
        " WHERE server_id = $1 AND level_id = $2",
        {server, id, place[0], place[1], place[2], place[3]});
  InsertLevels(db, model, server, fresh, placed, digests);
  counts.levelsWritten = static_cast<int>(fresh.size());
  counts.levelsDeleted = static_cast<int>(doomed.size());
  counts.levelsMoved = static_cast<int>(moves.size());
  return counts;
}

// The values of each row must follow the column lists in the calls at the end. name_key is made
// exactly as in level_players, lower case first and then SqlText, because the views join on it.
int SyncRoster(SqlConnection& db, const StatisticsModel& model, int64_t server) {
  std::vector<SqlRow> games, clans, players;
  for (int g = 1; g <= model.GameCount(); ++g)
    games.push_back({server, int64_t{g}, SqlText(model.GameName(g)), int64_t{model.GameMaps(0, g)}});
  for (int c = 1; c <= model.ClanCount(); ++c) clans.push_back({server, int64_t{c}, SqlText(model.ClanName(c))});
  for (int p = 1; p <= model.PlayerCount(); ++p) {
    const std::string& name = model.SlotName(AllDataRecord, p);
    // Clan 0 means no clan and is stored as null.
    const int clan = model.PlayerClan(p);
    SqlRow row = {server,
                  int64_t{p},
                  SqlText(name),
                  SqlText(LowerName(name)),
                  clan ? SqlValue(int64_t{clan}) : SqlValue(nullptr),
                  int64_t{model.LastSkill(p)}};
    const std::array<float, 16> stats = model.StatRow(AllDataRecord, p);
    for (int c = 1; c <= ColumnCount; ++c) row.emplace_back(ShownReal(stats[static_cast<size_t>(c)]));
    players.push_back(std::move(row));
  }
  return SyncSmallTable(db, server, "games", {"server_id", "game_no", "name", "map_count"}, games) +
         SyncSmallTable(db, server, "clans", {"server_id", "clan_no", "name"}, clans) +
         SyncSmallTable(db, server, "players",
                        WithStats({"server_id", "player_no", "name", "name_key", "clan_no", "last_skill"}), players);
}

// Gives 20 characters in a fixed layout, so comparing the texts also compares the times.
std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The server's row, made on its first sync; in PostgreSQL locked, so two syncs of one server
// name follow each other.
int64_t ServerId(SqlConnection& db, const std::string& name) {
  // An existing row stays untouched, and the SELECT that follows finds it whether it is old or
  // new.
  db.Query("INSERT INTO servers (name) VALUES ($1) ON CONFLICT (name) DO NOTHING", {name});
  // The row lock lasts until the transaction ends, so a second sync of this name reads the levels
  // only after the first is done. SQLite does not know FOR UPDATE.
  const std::string lock = db.dialect() == Dialect::Postgres ? " FOR UPDATE" : "";
  return std::get<int64_t>(db.Query("SELECT server_id FROM servers WHERE name = $1" + lock, {name}).at(0).at(0));
}

}  // namespace

SyncCounts SyncToSql(const StatisticsModel& model, const DatabaseOptions& options, const std::string& serverName,
                     SqlConnection& db) {
  // Stands outside the try, since there is nothing to roll back if it fails.
  db.BeginWrite();
  try {
    EnsureSchema(db);
    // The server name comes from the command line, not from the game, so it is stored as given.
    const int64_t server = ServerId(db, serverName);
    SyncCounts counts = SyncLevels(db, model, server);
    counts.rowsChanged = SyncRoster(db, model, server);
    // Runs even when nothing else changed, so synced_at tells when the last sync succeeded;
    // rowsChanged does not count it. The view server_player_totals works out its frags with the
    // suicide_factor written here.
    db.Query(
        "UPDATE servers SET suicide_factor = $2, min_points = $3, column_width = $4, max_maps = $5,"
        " max_players = $6, synced_at = $7 WHERE server_id = $1",
        {server, int64_t{model.SuicideFactor}, SqlText(options.MinimumPoints), SqlText(options.ColumnWidth),
         int64_t{model.MaxMaps()}, int64_t{model.MaxPlayers()}, UtcNow()});
    db.Commit();
    return counts;
  } catch (...) {
    // Undoes everything since BeginWrite, a newly made schema included. It cannot throw, so the
    // first error is the one the caller gets.
    db.Rollback();
    throw;
  }
}

}  // namespace kordex::sql
