#!/usr/bin/env python3
"""Writes the console logs of one year of a busy Zentor server, one log a day.

Every day has 55 levels (every third one capture the flag) of 300 to 600 events, each with 8
to 16 of about 2,000 players; some players come nearly every day, most now and then. The logs
use the sentences of kordex/data/zwisch.dat, as the sample logs do, and are the same for the
same seed on every run.

    make_year_logs.py [--out DIR] [--days N] [--levels N] [--players N] [--seed S]
                      [--events MIN MAX] [--slots MIN MAX]

The logs are named day001.log, day002.log, ... in DIR.
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "kordex", "tools"))
from make_sample_logs import PATTERNS, SEPARATOR, ctf, deathmatch, glyphs, read_rows, title  # noqa: E402

SYLLABLES = ["ka", "ro", "vin", "tal", "mur", "sek", "ul", "dra", "fen", "gol", "hex", "ix",
             "jor", "lum", "nox", "pel", "qua", "rif", "sar", "tor", "vey", "wex", "yul", "zan"]
TAGS = ["[OX]", "<RZ>", "{KV}", "=TD=", "[LUX]", "-NX-"]
MAPS = ["Foundry of Ash", "The Slag Pits", "Tower of Echoes", "Hollow Keep", "Cinder Vault",
        "Rust Gardens", "The Drowned Hall", "Ironspire", "Gallows Yard", "Frostbite Mine",
        "Ember Court", "The Sunken Arch", "Mortar Ridge", "Vesper Gate"]
CTF_MAPS = ["ctf Twin Bastions", "ctf Sunken Yard", "ctf Broken Bridge", "ctf Red Canyon"]


def player_pool(rng, count):
    """count names, unique without regard to case: plain, clan-tagged, bots and glyph names."""
    names, seen = [], set()
    while len(names) < count:
        base = "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 3))).capitalize()
        roll = rng.random()
        if roll < 0.2:
            name = (rng.choice(TAGS) + base).encode("latin-1")
        elif roll < 0.25:
            name = (base + " [bot]").encode("latin-1")
        elif roll < 0.3:
            name = glyphs(base)
        else:
            name = (base + str(rng.randint(0, 99))).encode("latin-1")
        if name.lower() not in seen:
            seen.add(name.lower())
            names.append(name)
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="year")
    parser.add_argument("--days", type=int, default=365)
    parser.add_argument("--levels", type=int, default=55)
    parser.add_argument("--players", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=2027)
    parser.add_argument("--events", type=int, nargs=2, default=(300, 600))
    parser.add_argument("--slots", type=int, nargs=2, default=(8, 16))
    args = parser.parse_args()
    rows = read_rows(PATTERNS)
    rng = random.Random(args.seed)
    pool = player_pool(rng, args.players)
    # A few regulars play most levels, the rest now and then: weights fall with the rank.
    weights = [1.0 / (1 + i / 20) for i in range(len(pool))]
    os.makedirs(args.out, exist_ok=True)
    for day in range(1, args.days + 1):
        out = [b"Zentor server console", b"map rotation loaded"]
        for level in range(args.levels):
            is_ctf = level % 3 == 2
            name = rng.choice(CTF_MAPS if is_ctf else MAPS).encode("latin-1")
            count = rng.randint(*args.slots)
            names = []
            while len(names) < count:
                p = rng.choices(pool, weights)[0]
                if p not in names:
                    names.append(p)
            events = rng.randint(*args.events)
            out += [SEPARATOR, b"", title(name)]
            out += ctf(rows, rng, names, events, False) if is_ctf else deathmatch(rows, rng, names, events)
        with open(os.path.join(args.out, "day%03d.log" % day), "wb") as f:
            f.write(b"\r\n".join(out) + b"\r\n")


if __name__ == "__main__":
    main()
