#!/usr/bin/env bash
# Builds two databases with kordex-cli (the three sample logs; two generated evenings) and
# writes the database files and every view and export of them into OUT; with a fifth argument,
# compares their checksums with that golden list, made by an earlier version of the program.
#
#   outputs.sh KORDEX_CLI SAMPLES_DIR GENERATED_DIR OUT [GOLDEN_SHA256_LIST]
set -euo pipefail
cli=$1 samples=$2 generated=$3 out=$4 golden=${5:-}
rm -rf "$out"
mkdir -p "$out"

data=""
# One command of kordex-cli: standard output, standard error and exit code in OUT/<db>/<name>.
run() {
  local name=$1 rc=0
  shift
  "$cli" --data-dir "$data" "$@" >"$out/$db/$name" 2>"$out/$db/$name.err" || rc=$?
  sed -i "s|$data|DATA|g" "$out/$db/$name" "$out/$db/$name.err"
  echo "exit $rc" >>"$out/$db/$name.err"
}

# Every view of the database in $data, with names of its players and titles of its maps.
views() {
  local left=$1 right=$2 title=$3 clan=$4
  run info info
  run games games
  run maps-all maps
  run maps-1 maps --game 1
  run players players
  run clans clans
  for g in 0 1 2; do
    for k in 0 1 2 3 4 5; do run "table-$g-$k" table --game $g --map $k; done
  done
  run table-title table --title "$title"
  run table-hidden table --game 1 --map 1 --hide "$left"
  for c in Kills Efficiency Skill "Tot. Points" "Flag Captures"; do
    run "ranking-$c" ranking --column "$c"
    run "ranking-$c-graph" ranking --column "$c" --graph
  done
  run league league
  run league-points league --by-points
  run league-graph league --graph
  run league-hidden league --hide "$right"
  run pvp pvp --left "$left" --right "$right"
  run history history --player "$left" --last 5
  run history-row history --player "$right" --row 2
  for c in Kills Skill "Tot. Points"; do
    run "graph-$c-0-0" graph --column "$c" --game 0 --map 0
    run "graph-$c-1-2" graph --column "$c" --game 1 --map 2
    run "graph-$c-last" graph --column "$c" --game 0 --last-maps 3
    run "graph-$c-teams" graph --column "$c" --game 1 --map 0 --mode teams
    run "graph-$c-clans" graph --column "$c" --game 0 --map 0 --mode clans
  done
  for g in 1 2; do
    for k in 0 1 2 3; do
      run "teams-$g-$k" teams --game $g --map $k
      run "teams-$g-$k-graph" teams --game $g --map $k --graph
    done
  done
  run clan-scores clan-scores --clan "$clan"
  run clan-scores-1 clan-scores --clan "$clan" --match 1
  run clan-scores-2 clan-scores --clan "$clan" --match 2
  run export-html export-html --ranking "Tot. Points" --maps --ctf --clan "$clan" --prefix http://stats.example/ --hosting-footer
  run export-table export-table --game 1 --map 1
  run export-table-html export-table --game 1 --map 0 --format html
  run export-ranking export-table --ranking Skill
  run export-ranking-html export-table --ranking Frags --format html
  cp -r "$data/HTML" "$out/$db/HTML"
  cp "$data"/*.xls "$out/$db/"
  cp "$data/player.dat" "$out/$db/player.dat"
  run new-limits options --max-maps 300 --max-players 120
  cp "$data/player.dat" "$out/$db/player-new-limits.dat"
}

# A new database $db from the logs of a directory, one game each, named after the file.
add_logs() {
  db=$1 data=$work/$1
  mkdir -p "$data" "$out/$db"
  for log in "$2"/*.log; do
    run "add-$(basename "$log" .log)" add-log "$log" --game "$(basename "$log" .log)"
  done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

add_logs samples "$samples"
run new-clan-ox new-clan OX
run set-clan-ox set-clan OX "[OX]Blade" "[OX]Spindle"
run new-clan-rz new-clan RZ
run set-clan-rz set-clan RZ "<RZ>Kestrel" "<RZ>Gorse" Vortex
views Vortex Halcyon "Foundry of Ash" OX

add_logs generated "$generated"
run new-clan-nx new-clan NX
run set-clan-nx set-clan NX -NX-Jorro Pelmurtal49 Sartaljor74
run new-clan-kv new-clan KV
run set-clan-kv set-clan KV "{KV}Fenhex" Noxyulix
views Pelmurtal49 Noxyulix "Tower of Echoes" NX

if [[ -n $golden ]]; then
  (cd "$out" && sha256sum --quiet -c "$golden")
else
  (cd "$out" && find . -type f | LC_ALL=C sort | xargs -d '\n' sha256sum)
fi
