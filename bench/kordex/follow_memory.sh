#!/bin/bash
# kordex-cli follow on logs that never end a line, as whole processes: the follower's resident
# memory, sampled every second, and the time from SIGTERM to its exit.
#   bench/kordex/follow_memory.sh [KORDEX_CLI] [SECONDS]
# Cases: the log replaced by a link to /dev/zero; a regular log into which zero bytes are
# written at 30 MB/s (a line that grows without end); the log replaced by a FIFO that nobody
# writes.
set -euo pipefail
cli=${1:-build/default/bin/kordex-cli}
seconds=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rss() { awk '/^VmRSS/ {print int($2 / 1024)}' "/proc/$1/status"; }

run() {
  local name=$1 data=$work/$1 log=$work/$1.log
  mkdir "$data"
  "$cli" --data-dir "$data" options >/dev/null 2>&1
  printf 'server starting\r\n' >"$log"
  "$cli" --data-dir "$data" follow "$log" --game live --poll-ms 20 2>"$work/$name.err" &
  local follower=$! writer=
  sleep 1
  case $name in
    zero-link) rm "$log"; ln -s /dev/zero "$log" ;;
    endless-line) (while :; do head -c 3M /dev/zero >>"$log"; sleep 0.1; done) & writer=$! ;;
    fifo) rm "$log"; mkfifo "$log" ;;
  esac
  local first max=0 now
  first=$(rss "$follower")
  for ((s = 0; s < seconds; ++s)); do
    sleep 1
    now=$(rss "$follower")
    ((now > max)) && max=$now
  done
  [ -n "$writer" ] && kill "$writer" && wait "$writer" 2>/dev/null || true
  local grown
  grown=$(stat -L -c %s "$log" 2>/dev/null || echo 0)
  local start end code=0
  start=$(date +%s%N)
  kill -TERM "$follower"
  wait "$follower" || code=$?
  end=$(date +%s%N)
  printf '%-13s RSS %4d MB at start, at most %4d MB, %4d MB at the end; log %6d MB; SIGTERM to exit %4d ms, exit %d\n' \
    "$name" "$first" "$max" "$now" $((grown >> 20)) $(((end - start) / 1000000)) "$code"
  rm -f "$log"
}

for name in zero-link endless-line fifo; do run "$name"; done
