#!/usr/bin/env bash
# Times sql-sync on the year database (see "kordex: one year of a busy server" in
# bench/README.md): the first sync into SQLite and into a private PostgreSQL server, a sync
# with nothing new, and a sync after one more day's log. Works on a copy of the data; the
# server runs in a temporary folder and is stopped at the end.
#
#   sql_sync_year.sh KORDEX_CLI YEAR_DIR
set -euo pipefail
cli=$(realpath "$1")
year=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
pg_server=$here/../../tests/kordex/sql/pg_server.sh

work=$(mktemp -d /tmp/kordex-sql-bench-XXXXXX)
cleanup() { "$pg_server" stop "$work/pg.state" || true; rm -rf "$work"; }
trap cleanup EXIT
cp -r "$year/data" "$work/data"
"$pg_server" start "$work/pg.state"
. "$work/pg.state"
pg="host=$dir port=$port user=kordex dbname=postgres"

# Wall seconds and peak memory of one sync, after its own summary line.
timed_sync() {
  local label=$1 url=$2
  /usr/bin/time -f "$label: %e s wall, %U s user, %M KB peak" \
    "$cli" --data-dir "$work/data" sql-sync --to "$url" --server year
}

ls -l "$work/data/player.dat"
for round in first again; do
  timed_sync "SQLite $round sync" "sqlite:$work/year.db"
  timed_sync "PostgreSQL $round sync" "$pg"
done
# One more day: the first day's log once more, as a new game.
/usr/bin/time -f "add-log of one more day: %e s wall" \
  "$cli" --data-dir "$work/data" add-log "$year/logs/day001.log" --game day366 >/dev/null
timed_sync "SQLite sync after one more day" "sqlite:$work/year.db"
timed_sync "PostgreSQL sync after one more day" "$pg"
ls -l "$work/year.db"
psql "$pg" -Atc "SELECT 'PostgreSQL database: ' || pg_size_pretty(pg_database_size('postgres'))"
sqlite3 "$work/year.db" "SELECT 'rows: ' || (SELECT COUNT(*) FROM levels) || ' levels, ' ||
  (SELECT COUNT(*) FROM level_players) || ' level players, ' || (SELECT COUNT(*) FROM frags) || ' frag cells, ' ||
  (SELECT COUNT(*) FROM events) || ' events'"
