#!/usr/bin/env python3
"""Writes the sample console logs of kordex/samples from the sentences of kordex/data/zwisch.dat.

Each log is one evening on a Zentor server: several levels, deathmatch and capture the flag,
players with clan tags, names in coloured glyphs, bots, flag messages, chat and join lines that
the table does not count. The output is the same on every run.

    make_sample_logs.py [--out DIR] [--size-mb N]

--size-mb writes one large log "large.log" of about N MB instead (for trying the speed).
"""

import argparse
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
PATTERNS = os.path.join(HERE, "..", "data", "zwisch.dat")
SEPARATOR = b"\x1d" + b"\x1e" * 35 + b"\x1f"


def glyphs(text):
    """The text in coloured glyphs: bit 7 set on every character."""
    return bytes(b | 0x80 for b in text.encode("latin-1"))


def read_rows(path):
    """The rows of the pattern table as (first, second, kind), comment lines skipped."""
    rows = []
    for line in open(path, "rb").read().split(b"\r\n"):
        if not line.startswith(b'"'):
            continue
        first, rest = line[1:].split(b'"', 1)
        second = rest.split(b'"')[1]
        kind = int(rest.rsplit(b",", 1)[1])
        rows.append((first, second, kind))
    return rows


PLAIN = ["Vortex", "Nimbus", "Quarrel", "Brisk", "Halcyon", "Murk", "Tallow", "Ferrule"]
CLAN = ["[OX]Blade", "[OX]Spindle", "<RZ>Kestrel", "<RZ>Gorse"]
GLYPH = [glyphs("Ember"), glyphs("Frost") + b"\x12\x13"]  # "Frost01" with glyph digits
BOTS = ["Drone [bot]", "Widget [bot]", "Rivet [bot]"]


def players(rng, count):
    pool = [p.encode("latin-1") for p in PLAIN + CLAN + BOTS] + GLYPH
    return rng.sample(pool, count)


class Level:
    def __init__(self, rows, rng):
        self.rng = rng
        self.frags = [r for r in rows if r[2] == 1]
        self.suicides = [r for r in rows if r[2] == 2]
        self.kind = {r[2]: r for r in rows}
        self.lines = []

    def frag(self, victim, killer):
        first, second, _ = self.rng.choice(self.frags)
        self.lines.append(victim + first + killer + second)

    def suicide(self, player):
        self.lines.append(player + self.rng.choice(self.suicides)[0])

    def event(self, kind, player, tail=b""):
        self.lines.append(player + self.kind[kind][0] + tail)


def deathmatch(rows, rng, names, events):
    level = Level(rows, rng)
    for _ in range(events):
        roll = rng.random()
        if len(names) < 2:
            level.suicide(names[0])
            continue
        a, b = rng.sample(names, 2)
        if roll < 0.86:
            level.frag(a, b)
        elif roll < 0.95:
            level.suicide(a)
        elif roll < 0.98:
            level.lines.append(a + b": " + rng.choice([b"gg", b"lag!", b"nice one", b"rematch?"]))
        else:
            level.lines.append(a + b" entered the game")
    return level.lines


def ctf(rows, rng, names, events, patched):
    """Red takes the blue flag, blue takes the red one; carriers are hunted down."""
    level = Level(rows, rng)
    half = len(names) // 2
    red, blue = names[:half], names[half:]
    flag_name = {0: glyphs("BLUE"), 1: glyphs("RED")}  # the flag a team takes: red takes BLUE
    carrier = {0: None, 1: None}
    for _ in range(events):
        team = rng.randrange(2)
        own, enemy = (red, blue) if team == 0 else (blue, red)
        flag = flag_name[team]
        roll = rng.random()
        if carrier[team] is None and roll < 0.15:
            carrier[team] = rng.choice(own)
            level.lines.append(carrier[team] + b" " + glyphs("got") + b" the " + flag + b" flag!")
        elif carrier[team] is not None and roll < 0.25:
            level.event(3, carrier[team], flag + b" flag!")
            helper = rng.choice([p for p in own if p != carrier[team]])
            level.event(rng.choice([7, 8]), helper)
            carrier[team] = None
        elif carrier[team] is not None and roll < 0.40:
            hunter = rng.choice(enemy)
            level.frag(carrier[team], hunter)
            level.event(9, carrier[team], flag + b" flag!")
            if patched:
                level.event(10, hunter)
            returner = rng.choice(enemy)
            level.event(5, returner, flag + b" flag!")
            carrier[team] = None
        elif roll < 0.47:
            level.event(rng.choice([4, 6]), rng.choice(own))
        elif roll < 0.95:
            level.frag(rng.choice(enemy), rng.choice(own))
        else:
            level.suicide(rng.choice(own))
    return level.lines


def title(text):
    return b"\x02" + text


def game(rows, rng, plan, patched=False):
    out = [b"Zentor server console", b"map rotation loaded"]
    for name, kind, count, events in plan:
        out += [SEPARATOR, b"", title(name)]
        names = players(rng, count)
        if kind == "ctf":
            out += ctf(rows, rng, names, events, patched)
        else:
            out += deathmatch(rows, rng, names, events)
    return b"\r\n".join(out) + b"\r\n"


SAMPLES = {
    "2026-12-18.log": [
        (b"Foundry of Ash", "dm", 6, 240),
        (b"The Slag Pits", "dm", 8, 320),
        (b"Tower of Echoes", "dm", 1, 12),  # one player: rejected
        (glyphs("Hollow Keep"), "dm", 7, 260),
    ],
    "2026-12-19-ctf.log": [
        (b"ctf Twin Bastions", "ctf", 8, 420),
        (b"ctf Sunken Yard", "ctf", 10, 480),
    ],
    "2026-12-20.log": [
        (b"Foundry of Ash", "dm", 9, 300),
        (b"ctf Twin Bastions", "ctf", 8, 360),
        (b"\x01", "dm", 5, 150),  # a corrupted title: stored as "Unknown Map Name"
        (b"The Slag Pits", "dm", 6, 200),
    ],
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(HERE, "..", "samples"))
    parser.add_argument("--size-mb", type=int, default=0)
    args = parser.parse_args()
    rows = read_rows(PATTERNS)
    os.makedirs(args.out, exist_ok=True)
    rng = random.Random(20261218)
    if args.size_mb:
        path = os.path.join(args.out, "large.log")
        with open(path, "wb") as f:
            written, level = 0, 0
            while written < args.size_mb << 20:
                kind = "ctf" if level % 3 == 2 else "dm"
                text = game(rows, rng, [(b"level %d" % level, kind, 12, 2900)])
                f.write(text)
                written += len(text)
                level += 1
        return
    for name, plan in SAMPLES.items():
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(game(rows, rng, plan, patched=False))


if __name__ == "__main__":
    main()
