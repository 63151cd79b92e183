#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the demo, the fuzzers and the packages
# need on a bare Debian 12 (scripts/check-fresh-machine.sh proves the list); does nothing for
# packages already there, so it is cheap to run before every build.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev clang-format
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  xvfb xauth xdotool imagemagick chromium fonts-dejavu-core
  dpkg-dev file help2man appstream desktop-file-utils
  libsqlite3-dev libpq-dev postgresql
  nodejs default-jre-headless
)
# Some builds of nodejs bring npm along; Debian's comes as a package of its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
