#!/usr/bin/env bash
# Makes docs/screenshots/kordex-site.png: the bundled sample logs analysed into a fresh
# database, two clans formed from the players' tags, every part of the site exported with
# kordex-cli, and main.htm drawn by headless Chromium.
#
#   kordex/tools/make_site_screenshot.sh [BUILD_DIR] [OUTPUT_PNG]
#
# BUILD_DIR defaults to build/default, OUTPUT_PNG to docs/screenshots/kordex-site.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
out=${2:-docs/screenshots/kordex-site.png}
[[ -x "$build/bin/kordex-cli" ]] || { echo "make_site_screenshot: build $build first" >&2; exit 1; }
command -v chromium >/dev/null || { echo "make_site_screenshot: chromium is missing (scripts/setup-deps.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kordex=("$build/bin/kordex-cli" --program-dir "$build/share/kordex" --data-dir "$work")
for log in kordex/samples/*.log; do
  "${kordex[@]}" add-log "$log" --game "$(basename "$log" .log)" >/dev/null
done
"${kordex[@]}" new-clan "[OX]" >/dev/null
"${kordex[@]}" new-clan "<RZ>" >/dev/null
"${kordex[@]}" set-clan "[OX]" "[OX]Spindle" "[OX]Blade" Frost01 >/dev/null
"${kordex[@]}" set-clan "<RZ>" "<RZ>Gorse" "<RZ>Kestrel" Vortex Drone >/dev/null
"${kordex[@]}" export-html --ranking "Tot. Points" --maps --ctf --clan "[OX]" >/dev/null

sandbox=()
[[ $(id -u) -eq 0 ]] && sandbox=(--no-sandbox)
chromium --headless --disable-gpu "${sandbox[@]}" --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --log-level=3 --user-data-dir="$work/profile" \
  --hide-scrollbars --window-size=1280,900 --screenshot="$PWD/$out" "file://$work/HTML/main.htm" >/dev/null
echo "$out"
