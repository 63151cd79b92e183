#!/usr/bin/env bash
# Renders the program's icon kordex.svg into the kordex.png the windows use (Qt reads PNG
# without an image plugin). Run after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
convert -background none -density 384 kordex.svg -resize 128x128 kordex.png
