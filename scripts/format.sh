#!/bin/bash
# Formats the C++ lines you changed since your branch left BASE (default: main), with the repository's
# .clang-format. Lines you did not touch stay as they are.
#   scripts/format.sh [BASE]     format the changed lines in place
#   scripts/format.sh --check [BASE]   only list the files that would change; exit 1 if any
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [ "${1:-}" = "--check" ]; then check=true; shift; fi
# Against the point where this branch left BASE, so others' later work there does not count.
base=$(git merge-base "${1:-main}" HEAD)
command -v clang-format >/dev/null || { echo "clang-format is missing: scripts/setup-deps.sh installs it" >&2; exit 2; }

status=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  # The changed line ranges of this file, as clang-format --lines arguments.
  mapfile -t lines < <(git diff -U0 --no-color "$base" -- "$file" |
    sed -n 's/^@@ -[0-9,]* +\([0-9]*\)\(,\([0-9]*\)\)\{0,1\} @@.*/\1 \3/p' |
    while read -r start count; do
      count=${count:-1}
      [ "$count" -eq 0 ] && continue
      echo "--lines=$start:$((start + count - 1))"
    done)
  # A file git does not know yet is formatted whole; one with only removed lines is left alone.
  if ! git ls-files --error-unmatch "$file" >/dev/null 2>&1; then lines=();
  elif [ ${#lines[@]} -eq 0 ]; then continue; fi
  if $check; then
    if ! clang-format "${lines[@]}" "$file" | cmp -s - "$file"; then echo "$file"; status=1; fi
  else
    clang-format -i "${lines[@]}" "$file"
  fi
done < <({ git diff --name-only "$base" -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
exit $status
