#!/usr/bin/env bash
# Times `kordex-cli export-site` as a nightly job meets it, on a copy of a data directory:
# the first export into an empty folder, the same export again (nothing changed: no page is
# made again), and the export after one more day's log has been added (only the pages that
# day changes are made). Every export is a whole process timed with /usr/bin/time; the whole
# sequence runs RUNS times (default 3) on fresh copies, and the best wall time of each step is
# printed with its peak memory, then the files written and the size and file count of the site.
#
#   export_site_bench.sh KORDEX_CLI DATA_DIR NEXT_DAY_LOG [RUNS]
#
# For the year database (build_year.sh), the day after the year is day366.log of
# `make_year_logs.py --days 366` (the same settings and seed); a log the database already
# holds is added again as a new game.
set -euo pipefail
cli=$(realpath "$1")
data=$(realpath "$2")
next=$(realpath "$3")
runs=${4:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
steps=("first export" "same again" "after one more day")

# Times one export of step $1 into $work/site; keeps the best wall time of each step.
declare -A best peak written
run() {
  local step=$1
  /usr/bin/time -f "%e %M" -o "$work/time" "$cli" --data-dir "$work/data" export-site --dir "$work/site" \
    >/dev/null 2>"$work/err" || { cat "$work/err"; exit 1; }
  read -r wall kb <"$work/time"
  if [[ -z ${best[$step]:-} ]] || awk "BEGIN { exit !($wall < ${best[$step]}) }"; then
    best[$step]=$wall
    peak[$step]=$kb
    written[$step]=$(grep "files written" "$work/err")
  fi
}

for ((r = 1; r <= runs; r++)); do
  rm -rf "$work/data" "$work/site"
  cp -r "$data" "$work/data"
  [[ $r == 1 ]] && "$cli" --data-dir "$work/data" info | tr '\t' ' ' | paste -sd ' '
  run "first export"
  if [[ $r == 1 ]]; then
    echo "site: $(find "$work/site" -type f | wc -l) files, $(du -sh "$work/site" | cut -f1)"
  fi
  run "same again"
  "$cli" --data-dir "$work/data" add-log "$next" --game "next-$(basename "$next" .log)" --again >/dev/null 2>&1
  run "after one more day"
done
for step in "${steps[@]}"; do
  echo "$step: ${best[$step]} s wall, ${peak[$step]} KB peak (best of $runs; ${written[$step]})"
done
echo "site after one more day: $(find "$work/site" -type f | wc -l) files, $(du -sh "$work/site" | cut -f1)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
