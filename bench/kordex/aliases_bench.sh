#!/usr/bin/env bash
# Times the commands that read aliases.txt, each as a whole process, with an alias file of
# RULES rules (default 100,000) in a fresh data directory: `aliases` (read the file and print
# every rule), `hide` of one name (read, add a line, write), and `add-log` of the first sample
# log (every name of the log looked up). A fifth of the rules are literal names, the rest
# patterns: prefixes ("name12*"), suffixes ("*12x"), infixes ("*[12]*") and patterns of two
# stars; one rule in twenty is a hide rule, and two rename Halcyon of the samples to Vortex
# through a chain. Each command runs RUNS times (default 3); the best wall time
# and its peak memory are printed, beside the same command without an alias file.
#
#   aliases_bench.sh KORDEX_CLI SAMPLES_DIR [RULES] [RUNS]
set -euo pipefail
cli=$(realpath "$1")
samples=$(realpath "$2")
rules=${3:-100000}
runs=${4:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$rules" 'BEGIN {
  print "halc* = hal2"
  print "hal2 = Vortex"
  print "hide: *[bot]*"
  for (i = 0; i < n - 3; ++i) {
    s = sprintf("%d", i)
    k = i % 20
    if (k == 0) print "hide: *" s "*zz"
    else if (k % 5 == 1) print "name" s " = Player" s
    else if (k % 5 == 2) print "name" substr(s, 1, int(length(s) / 2) + 1) "* = Player" s
    else if (k % 5 == 3) print "*" s "x = Player" s
    else if (k % 5 == 4) print "*[" s "]* = Player" s
    else print "n*" s "*e = Player" s
  }
}' >"$work/aliases.txt"

# Times command $2... in a fresh data directory, with the alias file when $1 is "with".
declare -A best peak
run() {
  local with=$1 name=$2
  shift 2
  rm -rf "$work/data"
  mkdir "$work/data"
  [[ $with == with ]] && cp "$work/aliases.txt" "$work/data/"
  /usr/bin/time -f "%e %M" -o "$work/time" "$cli" --data-dir "$work/data" "$@" >/dev/null 2>"$work/err" ||
    { cat "$work/err"; exit 1; }
  read -r wall kb <"$work/time"
  local key="$name $with"
  if [[ -z ${best[$key]:-} ]] || awk "BEGIN { exit !($wall < ${best[$key]}) }"; then
    best[$key]=$wall
    peak[$key]=$kb
  fi
}

logs=("$samples"/*.log)
for ((r = 1; r <= runs; r++)); do
  for with in with without; do
    run "$with" aliases aliases
    run "$with" hide hide "Somebody"
    run "$with" add-log add-log "${logs[0]}" --game one
  done
done
echo "aliases.txt: $(wc -l <"$work/aliases.txt") rules, $(du -h "$work/aliases.txt" | cut -f1)"
for name in aliases hide add-log; do
  echo "$name: ${best[$name with]} s wall, ${peak[$name with]} KB peak; without the file ${best[$name without]} s, ${peak[$name without]} KB (best of $runs)"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
