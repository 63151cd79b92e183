#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the main jobs on the bundled samples:
# relights a sample map with lumora, analyses the sample server logs into a kordex database,
# prints its tables and exports its HTML site.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

bin=build/default/bin
demo=build/default/demo
rm -rf "$demo"
mkdir -p "$demo/kordex"

echo
echo "=== lumora: relight a sample map ==="
"$bin/lumora_make_sample_map" "$demo/sample.bsp"
"$bin/lumora" -light 16 "$demo/sample.bsp"

echo
echo "=== kordex: analyse the sample logs ==="
kordex=("$bin/kordex-cli" --data-dir "$demo/kordex")
for log in kordex/samples/*.log; do
  game=$(basename "$log" .log)
  echo "adding $log as game $game"
  "${kordex[@]}" add-log "$log" --game "$game"
done
echo
"${kordex[@]}" info
echo
echo "--- All Games, All Maps ---"
"${kordex[@]}" table
echo
echo "--- ranking by Tot. Points ---"
"${kordex[@]}" ranking --column "Tot. Points"

echo
echo "=== kordex: export the HTML site ==="
"${kordex[@]}" export-html --maps --ctf

echo
echo "Results:"
echo "  relit map:       $demo/sample.bsp"
echo "  kordex database: $demo/kordex/player.dat"
echo "  HTML site:       $demo/kordex/HTML/main.htm"
