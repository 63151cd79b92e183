#!/usr/bin/env bash
# Checks that two builds of kordex-cli give the same event graphs and the same framed site on
# the year database, where the thinning and the site's largest pages go beyond anything the
# golden test's small databases reach. Prints the wall time and peak memory of every command
# with both builds (/usr/bin/time) and exits non-zero when an output differs.
#
#   year_outputs_compare.sh BEFORE_CLI AFTER_CLI YEAR_DIR [--no-site]
#
# YEAR_DIR is what build_year.sh leaves. The clan mode needs clans: a copy of the data gets
# two, each with half of the roster. The site (about 10 GB in 27,000 files) is exported into
# a copy of the data directory, one build at a time, and removed after its checksums are taken.
set -euo pipefail
before=$(realpath "$1") after=$(realpath "$2") year=$(realpath "$3") site=${4:-}
work=$(mktemp -d -p "$(dirname "$year")")
trap 'rm -rf "$work"' EXIT
status=0

cp -r "$year/data" "$work/clans"
"$before" --data-dir "$work/clans" new-clan Reds >/dev/null
"$before" --data-dir "$work/clans" new-clan Blues >/dev/null
mapfile -t names < <("$before" --data-dir "$work/clans" players | tail -n +2 | cut -f1)
half=$((${#names[@]} / 2))
"$before" --data-dir "$work/clans" set-clan Reds "${names[@]:0:half}" >/dev/null
"$before" --data-dir "$work/clans" set-clan Blues "${names[@]:half}" >/dev/null

# "seconds MB" of one run; its standard output and error into $work/<side>.
timed() {
  local side=$1
  shift
  local seconds kb
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/$side" 2>&1 || true
  read -r seconds kb < <(tail -1 "$work/time")
  echo "$seconds s, $((kb / 1024)) MB"
}

compare() {
  local label=$1 data=$2
  shift 2
  local b a
  b=$(timed before "$before" --data-dir "$data" "$@")
  a=$(timed after "$after" --data-dir "$data" "$@")
  local same=same
  cmp -s "$work/before" "$work/after" || { same=DIFFERENT; status=1; }
  printf '| %s | %s | %s | %s |\n' "$label" "$b" "$a" "$same"
}

echo "| command (whole process) | before | after | output |"
echo "|---|---|---|---|"
for column in Skill Kills Efficiency "Tot. Points" Deaths Suicides "Flag Captures" "Tot. CTF"; do
  compare "graph --column \"$column\" --game 0 --map 0" "$year/data" graph --column "$column" --game 0 --map 0
done
compare "graph --column Kills --game 1 --map 0" "$year/data" graph --column Kills --game 1 --map 0
compare "graph --column Skill --game 1 --map 2" "$year/data" graph --column Skill --game 1 --map 2
for column in Skill "Tot. Points"; do
  compare "graph --column \"$column\" --game 0 --map 0 --mode teams" "$year/data" graph --column "$column" --game 0 --map 0 --mode teams
done
for column in Kills Skill "Tot. Points"; do
  compare "graph --column \"$column\" --game 0 --map 0 --mode clans (two clans)" "$work/clans" graph --column "$column" --game 0 --map 0 --mode clans
  compare "graph --column \"$column\" --game 0 --last-maps 700 --mode clans (two clans)" "$work/clans" graph --column "$column" --game 0 --last-maps 700 --mode clans
done
for x in 100 5000 30000; do
  compare "graph --column Skill --game 0 --last-maps $x" "$year/data" graph --column Skill --game 0 --last-maps "$x"
done

[[ $site == --no-site ]] && exit $status
# The framed site of each build: checksums of every file, by name.
for side in before after; do
  cli=$before
  [[ $side == after ]] && cli=$after
  rm -rf "$work/site" && cp -r "$year/data" "$work/site"
  line=$(timed "$side.out" "$cli" --data-dir "$work/site" export-html --ranking 0 --maps --ctf)
  files=$(find "$work/site/HTML" -type f | wc -l)
  bytes=$(du -sb "$work/site/HTML" | cut -f1)
  (cd "$work/site/HTML" && find . -type f -print0 | sort -z | xargs -0 -P 4 -n 200 sha256sum | sort -k2) >"$work/$side.sha"
  rm -rf "$work/site"
  echo "$side: export-html --ranking 0 --maps --ctf: $line, $files files, $((bytes / 1000000)) MB"
done
if cmp -s "$work/before.sha" "$work/after.sha"; then echo "site: every file the same"; else echo "site: DIFFERENT"; status=1; fi
exit $status
