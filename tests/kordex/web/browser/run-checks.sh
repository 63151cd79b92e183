#!/usr/bin/env bash
# Exports the site of the sample logs (plus a small log with glyph names and two clans) and
# runs the browser checks on it. Usage: run-checks.sh BIN_DIR [--screenshots DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
bin=$(cd "$1" && pwd)
shift

(cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kordex=("$bin/kordex-cli" --data-dir "$work")
for log in "$root"/kordex/samples/*.log; do
  "${kordex[@]}" add-log "$log" --game "$(basename "$log" .log)" >/dev/null 2>&1
done
# A level whose players carry the game's gold brackets and digits (glyphs 16, 17, 18 to 27).
separator=$(printf '\035'; printf '\036%.0s' {1..35}; printf '\037')
{
  printf 'Zentor server console\r\n%s\r\n\r\n\002Glyph Hall\r\n' "$separator"
  for _ in 1 2 3 4 5 6 7 8; do
    printf '\020OX\021Blade was unmade by Ace\022\023\r\n'
    printf 'Ace\022\023 was unmade by \020OX\021Blade\r\n'
    printf 'Rook was unmade by Ace\022\023\r\n'
  done
} >"$work/glyphs.log"
"${kordex[@]}" add-log "$work/glyphs.log" --game "glyph night" >/dev/null 2>&1
"${kordex[@]}" new-clan "OX" >/dev/null
"${kordex[@]}" new-clan "RZ" >/dev/null
"${kordex[@]}" set-clan OX "[OX]Spindle" "$(printf '\020OX\021Blade')" >/dev/null
"${kordex[@]}" set-clan RZ "<RZ>Gorse" "<RZ>Kestrel" >/dev/null
"${kordex[@]}" export-site --dir "$work/site" --base-url https://stats.example.org/zentor/ >/dev/null 2>&1

node "$here/check-site.js" "$work/site" "$@"
