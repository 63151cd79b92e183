#!/usr/bin/env bash
# Takes the README screenshot of the kordex main window: a fresh program directory, the
# bundled sample logs analysed into a database, kordex started on it under a virtual X
# server, the About window closed as a user closes it, then the main window captured.
#
#   scripts/screenshot-kordex.sh [BUILD_DIR] [OUTPUT_PNG]
#
# BUILD_DIR defaults to build/default (the default preset), OUTPUT_PNG to
# docs/screenshots/kordex-main.png. Needs xvfb-run, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
out=${2:-docs/screenshots/kordex-main.png}
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot-kordex: $tool is missing (scripts/setup-deps.sh)" >&2; exit 1; }
done
[[ -x "$build/bin/kordex" && -x "$build/bin/kordex-cli" ]] || { echo "screenshot-kordex: build $build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/share/kordex" "$work/program"
for log in kordex/samples/*.log; do
  name=$(basename "$log" .log)
  "$build/bin/kordex-cli" --program-dir "$work/program" add-log "$log" --game "$name" >/dev/null 2>"$work/cli.txt" ||
    { cat "$work/cli.txt" >&2; exit 1; }
done

cat >"$work/shoot.sh" <<SHOOT
#!/usr/bin/env bash
set -euo pipefail
"$PWD/$build/bin/kordex" --program-dir "$work/program" &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
about=\$(xdotool search --sync --name '^About\$' | head -1)
sleep 1
xdotool mousemove --window "\$about" 10 10 click 1 key Return
main=\$(xdotool search --sync --onlyvisible --name '^Kordex' | head -1)
xdotool windowsize --sync "\$main" 1290 740
xdotool windowmove --sync "\$main" 0 0
sleep 1
import -window "\$main" "$PWD/$out"
SHOOT
chmod +x "$work/shoot.sh"
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1600x1000x24" "$work/shoot.sh"
echo "$out"
