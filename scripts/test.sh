#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#  1. the full build (windows included, tested offscreen) and its Debian packages,
#  2. the plain C++ tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
scripts/package.sh >/dev/null
# The exported web site in headless chromium: HTML checker, links, accessibility, page width.
tests/kordex/web/browser/run-checks.sh build/default/bin

cmake --preset asan-noqt >/dev/null
cmake --build --preset asan-noqt -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan-noqt -j "$jobs"
