#!/usr/bin/env bash
# Takes the README screenshot of tessary: a fresh settings folder, a name script opened
# through File > Open Script..., a glyph picked and a slot chosen, then the main window
# captured under a virtual X server, at the normal scale or at display scale SCALE.
#
#   scripts/screenshot-tessary.sh [BUILD_DIR] [OUTPUT_PNG] [SCALE] [EXPORT_PNG]
#
# With EXPORT_PNG, the name is then exported as the program does it (File > Name in the Game...,
# Export as PNG..., at the dialog's scale 2 on the console background) into that file.
#
# BUILD_DIR defaults to build/default, OUTPUT_PNG to docs/screenshots/tessary.png, SCALE to 1
# (a whole number: the clicks land where the scaled window has the glyph and the slot). Needs
# xvfb-run, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
out=${2:-docs/screenshots/tessary.png}
scale=${3:-1}
export_png=${4:+$(realpath -m "$4")}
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
XDG_CONFIG_HOME="$work/config" QT_SCALE_FACTOR=$scale "$PWD/$build/bin/tessary" &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
# Types a path into the file dialog of that title and accepts it.
answer_file_dialog() {
  local dialog
  dialog=\$(xdotool search --sync --onlyvisible --name "^\$1" | head -1)
  sleep 1
  xdotool windowfocus --sync "\$dialog" type "\$2"
  xdotool key Return
  sleep 1
}
main=\$(xdotool search --sync --onlyvisible --name '^Tessary v' | head -1)
sleep 1
xdotool windowmove --sync "\$main" 0 0
xdotool windowfocus --sync "\$main" key ctrl+o
answer_file_dialog 'Open Script' "$work/Zentor/VOR1/name.scr"
xdotool windowfocus --sync "\$main"
# Tab "200-249", the glyph of code 238 (a coloured n), then slot 11.
xdotool mousemove --window "\$main" $((306 * scale)) $((166 * scale)) click 1
sleep 0.5
xdotool mousemove --window "\$main" $((308 * scale)) $((312 * scale)) click 1
xdotool mousemove --window "\$main" $((264 * scale)) $((46 * scale)) click 1
sleep 1
import -window "\$main" "$PWD/$out"
if [ -n "$export_png" ]; then
  xdotool windowfocus --sync "\$main" key alt+f
  sleep 0.5
  xdotool key g
  preview=\$(xdotool search --sync --onlyvisible --name '^Name in the Game' | head -1)
  sleep 1
  xdotool windowfocus --sync "\$preview" key alt+e
  answer_file_dialog 'Export as PNG' "$export_png"
fi
SHOOT
chmod +x "$work/shoot.sh"
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 $((1280 * scale))x$((900 * scale))x24" "$work/shoot.sh"
echo "$out"
if [ -n "$export_png" ]; then echo "$export_png"; fi
