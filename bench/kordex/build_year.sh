#!/usr/bin/env bash
# Builds the database of one year of a busy server as an operator would: the limits set once
# with `kordex-cli options`, then the 365 daily logs added one at a time with `add-log`.
# Writes DIR/logs/day*.log (generated unless present), DIR/data/player.dat and DIR/add-log.times
# (wall seconds and peak kilobytes of every add-log).
#
#   build_year.sh KORDEX_CLI DIR [make_year_logs.py options]
set -euo pipefail
cli=$(realpath "$1")
dir=$2
shift 2
here=$(dirname "$(realpath "$0")")
mkdir -p "$dir/logs" "$dir/data"
if ! ls "$dir"/logs/day*.log >/dev/null 2>&1; then
  python3 "$here/make_year_logs.py" --out "$dir/logs" "$@"
fi
rm -f "$dir"/data/player.dat "$dir"/data/player.bak "$dir/add-log.times"
"$cli" --data-dir "$dir/data" options --max-maps 25000 --max-players 2500 >/dev/null
"$cli" --data-dir "$dir/data" info >/dev/null  # the new limits take effect with this load
for log in "$dir"/logs/day*.log; do
  day=$(basename "$log" .log)
  /usr/bin/time -f "$day %e %M" -a -o "$dir/add-log.times" \
    "$cli" --data-dir "$dir/data" add-log "$log" --game "$day" >/dev/null
done
ls -l "$dir/data/player.dat"
