#!/usr/bin/env bash
# Takes the README screenshot of tessary: a fresh settings folder, a name script opened
# through File > Open Script..., a glyph picked and a slot chosen, then the main window
# captured under a virtual X server at the normal scale.
#
#   scripts/screenshot-tessary.sh [BUILD_DIR] [OUTPUT_PNG]
#
# BUILD_DIR defaults to build/default, OUTPUT_PNG to docs/screenshots/tessary.png. Needs
# xvfb-run, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
out=${2:-docs/screenshots/tessary.png}
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot-tessary: $tool is missing (scripts/setup-deps.sh)" >&2; exit 1; }
done
[[ -x "$build/bin/tessary" ]] || { echo "screenshot-tessary: build $build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# [42] and a bar in gold, then Zen in the coloured letters.
mkdir -p "$work/Zentor/VOR1"
printf 'name "\x10\x16\x14\x11\x1d\x1e\x1f\xda\xe5\xee"\r\n' >"$work/Zentor/VOR1/name.scr"

cat >"$work/shoot.sh" <<SHOOT
#!/usr/bin/env bash
set -euo pipefail
XDG_CONFIG_HOME="$work/config" "$PWD/$build/bin/tessary" &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
main=\$(xdotool search --sync --onlyvisible --name '^Tessary v' | head -1)
sleep 1
xdotool windowmove --sync "\$main" 0 0
xdotool windowfocus --sync "\$main" key ctrl+o
dialog=\$(xdotool search --sync --onlyvisible --name '^Open Script' | head -1)
sleep 1
xdotool windowfocus --sync "\$dialog" type "$work/Zentor/VOR1/name.scr"
xdotool key Return
sleep 1
xdotool windowfocus --sync "\$main"
# Tab "200-249", the glyph of code 238 (a coloured n), then slot 11.
xdotool mousemove --window "\$main" 306 166 click 1
sleep 0.5
xdotool mousemove --window "\$main" 308 312 click 1
xdotool mousemove --window "\$main" 264 46 click 1
sleep 1
import -window "\$main" "$PWD/$out"
SHOOT
chmod +x "$work/shoot.sh"
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1280x900x24" "$work/shoot.sh"
echo "$out"
