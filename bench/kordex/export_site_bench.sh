#!/usr/bin/env bash
# Times `kordex-cli export-site` as a nightly job meets it, on a copy of a data directory:
# the first export into an empty folder, the same export again (every page compared, none
# written), and the export after one more day's log has been added. Prints wall seconds and
# peak memory of each (/usr/bin/time), the pages written, and the size of the site.
#
#   export_site_bench.sh KORDEX_CLI DATA_DIR NEXT_DAY_LOG
set -euo pipefail
cli=$(realpath "$1")
data=$(realpath "$2")
next=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data" "$work/data"
kordex=("$cli" --data-dir "$work/data")

run() {
  local label=$1
  shift
  /usr/bin/time -f "$label: %e s wall, %M KB peak" "${kordex[@]}" "$@" 2>"$work/err" >/dev/null || { cat "$work/err"; exit 1; }
  grep -E "wall|files written" "$work/err"
}

"${kordex[@]}" info | tr '\t' ' ' | paste -sd ' '
run "first export" export-site --dir "$work/site"
echo "site: $(find "$work/site" -type f | wc -l) files, $(du -sh "$work/site" | cut -f1)"
run "same again" export-site --dir "$work/site"
"${kordex[@]}" add-log "$next" --game "$(basename "$next" .log)" >/dev/null 2>&1
run "after one more day" export-site --dir "$work/site"
echo "site: $(find "$work/site" -type f | wc -l) files, $(du -sh "$work/site" | cut -f1)"
