#!/usr/bin/env bash
# Whole-process figures of two builds of kordex-cli on the year database, taken in turns in
# one run: wall seconds and peak memory (/usr/bin/time) of every command, each on its own
# copy of the data directory where it writes. Prints a Markdown table.
#
#   year_figures.sh BEFORE_CLI AFTER_CLI YEAR_DIR [RUNS]
#
# YEAR_DIR is what build_year.sh leaves (logs/ and data/). The 95 MB log of 800 levels and
# 1,200 players is generated into YEAR_DIR/big unless it is there.
set -euo pipefail
before=$(realpath "$1") after=$(realpath "$2") year=$(realpath "$3") runs=${4:-3}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ ! -f $year/big/day001.log ]]; then
  python3 "$here/make_year_logs.py" --out "$year/big" --days 1 --levels 800 --players 1200 \
    --events 2400 3000 --slots 12 16 --seed 95
fi
# Every pattern text of the table, one per line, for grep -F -f.
python3 - "$here/../../kordex/data/zwisch.dat" >"$work/patterns" <<'EOF'
import sys
for line in open(sys.argv[1], "rb").read().split(b"\r\n"):
    if line.startswith(b'"'):
        first, rest = line[1:].split(b'"', 1)
        second = rest.split(b'"')[1]
        for text in (first, second):
            if text:
                sys.stdout.buffer.write(text + b"\n")
EOF

# One timed run: "seconds peak_kB" of the command, with " (exit N)" when it failed or
# " (signal N)" when it was killed (time then gives 0 as its exit status).
timed() {
  /usr/bin/time -f "%e %M %x" -o "$work/time" "$@" >"$work/out" 2>/dev/null || true
  local seconds kb code signal
  read -r seconds kb code < <(tail -1 "$work/time")
  signal=$(sed -n 's/^Command terminated by signal \([0-9]*\)$/\1/p' "$work/time")
  if [[ -n $signal ]]; then
    echo "$seconds $kb (signal $signal)"
  elif [[ $code == 0 ]]; then
    echo "$seconds $kb"
  else
    echo "$seconds $kb (exit $code)"
  fi
}

# The best wall time and its peak memory of RUNS runs of one command with one build; a fresh
# copy of the data for each run when the command writes.
measure() {
  local cli=$1 copy=$2
  shift 2
  local best="" line
  for ((r = 0; r < runs; ++r)); do
    local data=$year/data
    if [[ $copy == copy ]]; then
      rm -rf "$work/data" && cp -r "$year/data" "$work/data" && data=$work/data
    elif [[ $copy == empty ]]; then
      # An empty database with room for the log (a new one holds 50 players), made by the
      # same build, outside the timing.
      rm -rf "$work/data" && mkdir "$work/data" && data=$work/data
      "$cli" --data-dir "$data" options --max-maps 1000 --max-players 1500 >/dev/null 2>&1
    fi
    line=$(timed "$cli" --data-dir "$data" "$@")
    if [[ -z $best ]] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best=$line; fi
  done
  echo "$best"
}

# "1.23 s, 456 MB" from "seconds peak_kB [(exit N)]".
cell() {
  local seconds kb rest
  read -r seconds kb rest <<<"$1"
  echo "$seconds s, $((kb / 1024)) MB${rest:+ $rest}"
}

row() {
  local label=$1 copy=$2
  shift 2
  local b a
  b=$(measure "$before" "$copy" "$@")
  a=$(measure "$after" "$copy" "$@")
  printf '| %s | %s | %s |\n' "$label" "$(cell "$b")" "$(cell "$a")"
}

file_mb=$(( $(stat -c %s "$year/data/player.dat") / 1048576 ))
wc_best=$(for ((r = 0; r < 5; ++r)); do timed wc -l "$year/data/player.dat"; done | sort -n | head -1)
grep_best=$(for ((r = 0; r < 3; ++r)); do timed grep -F -c -f "$work/patterns" "$year/big/day001.log"; done | sort -n | head -1)
echo "database $file_mb MB; wc -l ${wc_best%% *} s; grep -F -c -f over the 95 MB log ${grep_best%% *} s"
echo
echo "| command (whole process) | before | after |"
echo "|---|---|---|"
row "info (a load)" none info
row "table --game 0 --map 0" none table --game 0 --map 0
row "table --game 1 --map 0" none table --game 1 --map 0
row "ranking --column \"Tot. Points\"" none ranking --column "Tot. Points"
row "league" none league
row "graph --column Skill --game 0 --map 0" none graph --column Skill --game 0 --map 0
row "graph --column Kills --game 1 --map 0" none graph --column Kills --game 1 --map 0
row "history --player 0" none history --player 0
row "pvp --left 0 --right 1" none pvp --left 0 --right 1
row "teams --game 1 --map 0" none teams --game 1 --map 0
row "players (the editor's list)" none players
row "add-log of one more day" copy add-log "$year/logs/day001.log" --game day366
row "add-log of the 95 MB log into an empty database" empty add-log "$year/big/day001.log" --game big
row "export-html --ranking 0 --maps --ctf" copy export-html --ranking 0 --maps --ctf
