#!/usr/bin/env python3
"""Draws the glyph sheet of tessary (data/glyphs.png) and the program icon (data/tessary.png).

The sheet holds codes 1 to 255 in 51 rows of 5 cells of 8 x 8 pixels: code n sits at
x = 8 * ((n - 1) % 5), y = 8 * ((n - 1) // 5). Codes 32 to 126 are the plain letters, taken
from the 8 x 8 console font Lat15-VGA8 of Debian's console-setup-linux package (its copyright
file states that its console fonts are public domain). The special glyphs of the game (brackets,
gold digits, dots, the pieces of the separator bar) and the small symbols of the low codes are
drawn below by hand. Codes 128 to 255 are the coloured forms of codes 0 to 127.

Only needed to regenerate the committed PNGs; the build uses them as they are. Needs python3
and the font file, for example from
    apt-get download console-setup-linux && dpkg -x console-setup-linux_*.deb pkg
    tessary/tools/make_glyph_sheet.py --font pkg/usr/share/consolefonts/Lat15-VGA8.psf.gz
"""

import argparse
import gzip
import os
import struct
import zlib

BACKGROUND = (0, 0, 0)
PLAIN = (216, 216, 208)         # the ordinary white-grey letters
GOLD = (232, 184, 56)           # the special glyphs of the plain set
COLOURED = (176, 100, 44)       # bit 7: the coloured (alternate) form
COLOURED_SPECIAL = (200, 64, 40)

# Hand-drawn 8 x 8 cells, one string of '#' and '.' per row.
def cell(*rows):
    assert len(rows) == 8 and all(len(r) == 8 for r in rows)
    return [[c == "#" for c in r] for r in rows]

DOT = cell("........", "........", "........", "...##...", "...##...", "........", "........", "........")
BRACKET_OPEN = cell(".#####..", ".##.....", ".##.....", ".##.....", ".##.....", ".##.....", ".#####..", "........")
BRACKET_CLOSE = cell("..#####.", ".....##.", ".....##.", ".....##.", ".....##.", ".....##.", "..#####.", "........")
BAR_LEFT = cell("........", "........", "..######", ".#######", "########", ".#######", "..######", "........")
BAR_MIDDLE = cell("........", "........", "########", "########", "########", "########", "########", "........")
BAR_RIGHT = cell("........", "........", "######..", "#######.", "########", "#######.", "######..", "........")
SMALL_BOX = cell("........", ".######.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".######.", "........")
FULL_BOX = cell("........", ".######.", ".######.", ".######.", ".######.", ".######.", ".######.", "........")
DIAMOND = cell("...##...", "..####..", ".######.", "########", ".######.", "..####..", "...##...", "........")
HEART = cell(".##.##..", "#######.", "#######.", "#######.", ".#####..", "..###...", "...#....", "........")
ARROW_RIGHT = cell("...#....", "...##...", "#######.", "########", "#######.", "...##...", "...#....", "........")
ARROW_LEFT = cell("....#...", "...##...", ".#######", "########", ".#######", "...##...", "....#...", "........")
ARROW_UP = cell("...##...", "..####..", ".######.", "########", "..####..", "..####..", "..####..", "........")
ARROW_DOWN = cell("..####..", "..####..", "..####..", "########", ".######.", "..####..", "...##...", "........")
STAR = cell("...#....", "#..#..#.", ".#.#.#..", "..###...", "#######.", "..###...", ".#.#.#..", "#..#..#.")
BLANK = cell(*["........"] * 8)

LOW_CODES = {
    0: BLANK, 1: SMALL_BOX, 2: FULL_BOX, 3: DIAMOND, 4: HEART, 5: DOT,
    6: ARROW_RIGHT, 7: ARROW_LEFT, 8: ARROW_UP, 9: ARROW_DOWN, 10: BLANK,
    11: STAR, 12: SMALL_BOX, 13: BLANK, 14: DOT, 15: DOT,
    16: BRACKET_OPEN, 17: BRACKET_CLOSE, 28: DOT,
    29: BAR_LEFT, 30: BAR_MIDDLE, 31: BAR_RIGHT,
}


def read_psf1(path):
    """Returns {unicode code point: 8 x 8 cell} of a PSF1 console font of height 8."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:2] != b"\x36\x04":
        raise SystemExit(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    if height != 8:
        raise SystemExit(f"{path}: glyphs are {height} pixels high, need 8")
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + i * 8: 12 + i * 8] for i in range(count)]
    if not mode & 2:
        raise SystemExit(f"{path}: the font has no unicode table")
    table = data[4 + count * 8:]
    by_code = {}
    glyph, pos = 0, 0
    while glyph < count and pos + 1 < len(table):
        (u,) = struct.unpack_from("<H", table, pos)
        pos += 2
        if u == 0xFFFF:
            glyph += 1
        elif u != 0xFFFE:
            by_code.setdefault(u, [[bool(row >> (7 - x) & 1) for x in range(8)] for row in glyphs[glyph]])
    return by_code


# Coloured codes that the game draws unlike the coloured form of their plain code.
COLOURED_OWN = {128: BAR_LEFT, 129: BAR_MIDDLE, 130: BAR_RIGHT, 141: ARROW_RIGHT}


def glyph_of(code, font):
    """The cell and colour of a code 0 to 255."""
    base = code & 0x7F
    special = base < 32
    if code in COLOURED_OWN:
        bits = COLOURED_OWN[code]
    elif base in LOW_CODES:
        bits = LOW_CODES[base]
    elif 18 <= base <= 27:
        bits = font[ord("0") + base - 18]
    elif base == 127:
        bits = ARROW_LEFT
    else:
        bits = font[base]
    if code < 128:
        colour = GOLD if special else PLAIN
    else:
        colour = COLOURED_SPECIAL if special else COLOURED
    return bits, colour


def write_png(path, width, height, pixel):
    rows = b"".join(b"\x00" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", default="/usr/share/consolefonts/Lat15-VGA8.psf.gz")
    args = parser.parse_args()
    font = read_psf1(args.font)
    cells = {code: glyph_of(code, font) for code in range(256)}

    def sheet_pixel(x, y):
        code = (y // 8) * 5 + x // 8 + 1
        bits, colour = cells[code]
        return colour if bits[y % 8][x % 8] else BACKGROUND
    write_png(os.path.join(here, "..", "data", "glyphs.png"), 40, 408, sheet_pixel)

    # The icon: a gold bracketed "T" on the dark olive of the glyph boxes, 48 x 48.
    olive = (64, 64, 16)
    word = [16, ord("T"), 17]
    def icon_pixel(x, y):
        gx, gy = x - 0, y - 12
        if 0 <= gy < 24:
            bits, colour = cells[word[gx // 16]] if gx < 48 else (BLANK, PLAIN)
            if bits[gy // 3][(gx % 16) // 2]:
                return colour
        return olive
    write_png(os.path.join(here, "..", "data", "tessary.png"), 48, 48, icon_pixel)


if __name__ == "__main__":
    main()
