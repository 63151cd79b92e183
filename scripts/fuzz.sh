#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz", clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every target at the same time for SECONDS seconds
# (default 60). Exits non-zero when any target reports a crash, a sanitizer error, a leak,
# a hang (an input running longer than FUZZ_TIMEOUT seconds, default 30) or its memory limit.
#
# A target with a dictionary (build/fuzz/fuzz-seeds/<target>.dict) is given it.
# Findings land in build/fuzz/findings/<target>/, the log of each target in
# build/fuzz/logs/<target>.log and the grown corpora in build/fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
timeout_seconds=${FUZZ_TIMEOUT:-30}
targets=(lumora_bsp lumora_entities kordex_pattern kordex_log kordex_database kordex_ini tessary_script)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-8}" \
  --target "${targets[@]/#/fuzz_}" lumora_fuzz_seeds kordex_fuzz_seeds tessary_fuzz_seeds

build=build/fuzz
scratch=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-scratch.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/logs"

pids=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target" findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  dict=()
  if [ -f "$build/fuzz-seeds/$target.dict" ]; then dict=(-dict="$build/fuzz-seeds/$target.dict"); fi
  # -close_fd_mask=1: the programs' own messages on standard output are not findings.
  TMPDIR="$scratch" "$build/bin/fuzz_$target" -max_total_time="$seconds" \
    -timeout="$timeout_seconds" -rss_limit_mb=4096 -max_len=65536 -close_fd_mask=1 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$corpus" "$build/fuzz-seeds/$target" \
    >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then result=ok; else result=FINDING; status=1; fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/logs/$target.log")
  printf '%-16s %-8s %12s executions %8s per second\n' "$target" "$result" "${execs:-?}" "${rate:-?}"
  if [ "$result" != ok ]; then
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$build/logs/$target.log" | head -n 5 || true
  fi
done
exit $status
