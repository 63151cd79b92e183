#!/usr/bin/env bash
# Builds the Debian packages lumora, kordex and tessary into build/packages/ with CPack, from
# the default preset's build (binaries stripped, dependencies computed from the libraries they
# link). The desktop entries and the AppStream metainfo are validated first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

desktop-file-validate kordex/ui/kordex.desktop tessary/desktop/tessary.desktop
appstreamcli validate --no-net packaging/*.metainfo.xml

# A file installed outside the three packages would be shipped by none of them.
stray=$(mktemp -d "${TMPDIR:-/tmp}/package-stray.XXXXXX")
trap 'rm -rf "$stray"' EXIT
cmake --install build/default --component Unspecified --prefix "$stray" >/dev/null
if [ -n "$(find "$stray" -type f)" ]; then
  echo "These files are installed but belong to no package (give their install rule a COMPONENT):" >&2
  (cd "$stray" && find . -type f) >&2
  exit 1
fi

out=build/packages
rm -rf "$out"
if ! log=$(cpack --config build/default/CPackConfig.cmake -B "$out" 2>&1); then
  echo "$log" >&2
  exit 1
fi
rm -rf "$out/_CPack_Packages"

for deb in "$out"/*.deb; do
  echo "$deb"
  dpkg-deb --field "$deb" Package Version Depends Recommends | sed 's/^/  /'
done
