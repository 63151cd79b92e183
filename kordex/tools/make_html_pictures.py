#!/usr/bin/env python3
"""Draws the four pictures of the exported HTML site with ImageMagick's convert:
the banner, the game and map icons and the dark background tile. They are our own
artwork; run this again after changing a picture and commit the JPEG files.

Usage: make_html_pictures.py [OUTPUT_DIR]   (default: kordex/data beside this script)
"""

import pathlib
import subprocess
import sys

FONT = "DejaVu-Sans-Bold"


def convert(*args):
    subprocess.run(["convert", *args], check=True)


def banner(path):
    # 384 x 117, as every page shows it: the product name over a dark steel gradient.
    convert("-size", "384x117", "gradient:#30343c-#0c0e12",
            "-fill", "#1c2027", "-draw", "rectangle 0,0 383,6",
            "-fill", "#1c2027", "-draw", "rectangle 0,110 383,116",
            "-stroke", "#c89a2a", "-strokewidth", "2", "-fill", "none",
            "-draw", "rectangle 4,10 379,106",
            "-stroke", "none", "-font", FONT, "-pointsize", "54",
            "-fill", "#000000", "-annotate", "+64+75", "KORDEX",
            "-fill", "#ffd24a", "-annotate", "+61+72", "KORDEX",
            "-font", FONT, "-pointsize", "13", "-fill", "#c8ccd4",
            "-annotate", "+66+96", "Zentor playing statistics",
            "-quality", "90", str(path))


def game_icon(path, wall):
    # 171 x 64 on the background tile, so the icon sits on a page without a box around it:
    # a crossed pair of rails and the word GAME.
    convert("-size", "171x64", f"tile:{wall}",
            "-stroke", "#8a9099", "-strokewidth", "5",
            "-draw", "line 10,12 42,52", "-draw", "line 42,12 10,52",
            "-stroke", "#ffd24a", "-strokewidth", "2", "-fill", "none",
            "-draw", "circle 26,32 26,14",
            "-stroke", "none", "-font", FONT, "-pointsize", "30",
            "-fill", "#ffd24a", "-annotate", "+58+44", "GAME",
            "-quality", "90", str(path))


def map_icon(path, wall):
    # 161 x 65 on the background tile: a folded map with a marked route and the word MAP.
    convert("-size", "161x65", f"tile:{wall}",
            "-fill", "#3c5a3a", "-stroke", "#9fb59a", "-strokewidth", "1",
            "-draw", "polygon 8,12 24,8 40,12 56,8 56,56 40,60 24,56 8,60",
            "-stroke", "#9fb59a", "-draw", "line 24,8 24,56", "-draw", "line 40,12 40,60",
            "-stroke", "#ff5a3c", "-strokewidth", "2", "-fill", "none",
            "-draw", "polyline 12,50 22,36 34,40 50,20",
            "-stroke", "none", "-font", FONT, "-pointsize", "30",
            "-fill", "#ffd24a", "-annotate", "+70+44", "MAP",
            "-quality", "90", str(path))


def wall_tile(path):
    # 96 x 96, seamless: dark stone with faint joints, so white text stays readable on it.
    convert("-size", "96x96", "xc:#1a1c20",
            "-seed", "7", "+noise", "Gaussian", "-blur", "0x1",
            "-fill", "#15171a", "-colorize", "70",
            "-stroke", "#25282e", "-strokewidth", "1",
            "-draw", "line 0,47 95,47", "-draw", "line 0,95 95,95",
            "-draw", "line 47,0 47,47", "-draw", "line 95,48 95,95", "-draw", "line 23,48 23,95",
            "-quality", "85", str(path))


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "data"
    out.mkdir(parents=True, exist_ok=True)
    wall_tile(out / "wall.jpg")
    banner(out / "kordex.jpg")
    game_icon(out / "game.jpg", out / "wall.jpg")
    map_icon(out / "map.jpg", out / "wall.jpg")


if __name__ == "__main__":
    main()
