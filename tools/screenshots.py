#!/usr/bin/env python3
"""The README's pictures, made by the game itself: headless runs with a fixed seed, the built-in
pilot flying, and F1 pressed where the picture is wanted.

    tools/screenshots.py [GAME_DIR [OUT_DIR]]     (defaults: build/game and docs)

GAME_DIR is a built game folder (quellmar, Graphics/, data/), as `make build` leaves it; the runs
play in a scratch copy, so it gets no screenshots and its high-score table stays as it is. Each F1
screenshot (an 8-bit BMP with its palette) becomes a PNG of the same 640 x 480 pixels in OUT_DIR:

- screenshot-play.png: a one-player story game in stage 2, flown by the pilot, at the moment with
  the most enemies and shots near the ship (found in a first run with --snapshot; the second run
  presses F1 there, and F1 changes nothing before it is pressed);
- screenshot-two-players.png: the same for a two-player story game in its first 150 s;
- screenshot-shop.png: the upgrade shop after stage 1 of the one-player game;
- screenshot-menu.png: the main menu.

The same seed, keys and game give the same pictures, so the files change only when what the game
draws changes. Needs python3 only; takes about a minute.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SEED = "1"
# The main menu is up 10 s after the start (the logo); the mode selection 2 s after Enter; the
# pilot skips the story pages and flies the ships from there.
ONE_PLAYER = [(12000, "Enter"), (14000, "Enter"), (16500, "Esc")]
TWO_PLAYERS = [(12000, "Enter"), (14000, "Down"), (14500, "Enter"), (17000, "Esc")]


def script(presses, f1_times):
    """A key script: each (ms, key) pressed for 100 ms, then F1 at each time."""
    events = []
    for at, key in presses + [(t, "F1") for t in f1_times]:
        events += [(at, "down", key), (at + 100, "up", key)]
    return "".join(f"{t} {what} {key}\n" for t, what, key in sorted(events))


def run(folder, presses, f1_times, quit_after, extra=()):
    """One headless run in folder; returns the screenshots it wrote, in order."""
    for old in os.listdir(folder):
        if old.startswith("screenshot"):
            os.remove(os.path.join(folder, old))
    with open(os.path.join(folder, "keys.txt"), "w") as f:
        f.write(script(presses, f1_times))
    subprocess.run(["./quellmar", "--headless", "--seed", SEED, "--autopilot", "--invulnerable",
                    "--script", "keys.txt", "--quit-after", str(quit_after), *extra],
                   cwd=folder, check=True, stdout=subprocess.DEVNULL)
    shots = [f for f in os.listdir(folder) if f.startswith("screenshot") and f.endswith(".bmp")]
    return [os.path.join(folder, f) for f in sorted(shots, key=lambda f: int(f[10:-4]))]


def bmp_to_png(bmp_path, png_path):
    """An 8-bit BMP with its colour table into an RGB PNG, pixel for pixel."""
    b = open(bmp_path, "rb").read()
    data_at = struct.unpack_from("<I", b, 10)[0]
    header = struct.unpack_from("<I", b, 14)[0]
    w, h = struct.unpack_from("<ii", b, 18)
    bits = struct.unpack_from("<H", b, 28)[0]
    if bits != 8:
        raise ValueError(f"{bmp_path}: {bits} bits a pixel, not 8")
    table = 14 + header
    colours = [bytes((b[table + 4 * i + 2], b[table + 4 * i + 1], b[table + 4 * i])) for i in range(256)]
    stride = (w + 3) & ~3
    rows = []
    for y in range(abs(h)):
        src = (abs(h) - 1 - y) if h > 0 else y  # bottom-up unless the height is negative
        row = b[data_at + src * stride:data_at + src * stride + w]
        rows.append(b"\0" + b"".join(colours[v] for v in row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(png_path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, abs(h), 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def first_stage_end(trace_path):
    """The program clock (s) where stage 1 ends: the first jump of the clock between two frames of
    play, the time spent on the stage score and in the shop."""
    import json
    rows = [json.loads(line) for line in open(trace_path)]
    return next(a["clock"] for a, b in zip(rows, rows[1:]) if b["clock"] - a["clock"] > 1)


def wrap(d):
    """A distance across the wrapping 2400 x 2400 field, -1200..1200."""
    d %= 2400
    return d - 2400 if d > 1200 else d


def busiest_moment(snapshot_path, after, stage):
    """The clock (s) of the frame before the one of the given stage, past `after` seconds, with the
    most enemies and shots in sight of the ships (an enemy counts four times a shot), in the view
    that has fewer of them."""
    import json
    best, best_clock, previous = -1, None, None
    with open(snapshot_path) as f:
        for line in f:
            d = json.loads(line)
            clock = previous
            previous = d["clock"]
            if clock is None or d["clock"] < after or d["globals"]["stage"] != stage:
                continue
            views = []
            for p in d["players"][:d["globals"]["player_count"]]:
                px, py = p["x"] + 10, p["y"] + 8
                near = sum(4 for e in d["enemies"] if e["alive"] and abs(wrap(e["x"] - px)) < 140
                           and abs(wrap(e["y"] - py)) < 100)
                near += sum(1 for s in d["shots"] if abs(wrap(s["x"] - px)) < 140 and abs(wrap(s["y"] - py)) < 100)
                views.append(near if p["alive"] else 0)
            score = min(views)  # with two players, both views busy
            if score > best:
                best, best_clock = score, clock
    return best_clock


def main():
    if len(sys.argv) > 3:
        print("usage: tools/screenshots.py [GAME_DIR [OUT_DIR]]", file=sys.stderr)
        return 2
    game = sys.argv[1] if len(sys.argv) > 1 else "build/game"
    out = sys.argv[2] if len(sys.argv) > 2 else "docs"
    if not os.path.isfile(os.path.join(game, "quellmar")):
        print(f"screenshots: no game in {game} (run make build first)", file=sys.stderr)
        return 2
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for part in ("quellmar", "Graphics", "data"):
            src = os.path.join(game, part)
            (shutil.copytree if os.path.isdir(src) else shutil.copy)(src, os.path.join(work, part))
        for name in ("hs.dat", "last.rec", "last-1.rec"):
            path = os.path.join(work, "data", name)
            if os.path.exists(path):
                os.remove(path)

        menu = run(work, [], [11500], 13)
        bmp_to_png(menu[-1], os.path.join(out, "screenshot-menu.png"))

        # Play: the busiest moment of the first 150 s, found in a run with --snapshot, then the same
        # run again with F1 pressed at that moment (F1 changes nothing before it is pressed).
        run(work, TWO_PLAYERS, [], 150, ["--snapshot", "play.jsonl"])
        at = busiest_moment(os.path.join(work, "play.jsonl"), 20, 1)
        two = run(work, TWO_PLAYERS, [int(at * 1000) + 1], int(at) + 2)
        bmp_to_png(two[-1], os.path.join(out, "screenshot-two-players.png"))

        # The one-player game once through, to find where the shop is; then again with F1 there
        # (a screenshot waits for F1's release, which moves the clock, so each picture is a run).
        trace = os.path.join(work, "trace.jsonl")
        run(work, ONE_PLAYER, [], 400, ["--trace", "trace.jsonl"])
        shop_at = first_stage_end(trace)
        shop = run(work, ONE_PLAYER, [int(shop_at * 1000) + 1500 * k for k in range(1, 6)], int(shop_at) + 9)
        bmp_to_png(shop[-1], os.path.join(out, "screenshot-shop.png"))
        run(work, ONE_PLAYER, [], int(shop_at) + 90, ["--snapshot", "solo.jsonl"])
        at = busiest_moment(os.path.join(work, "solo.jsonl"), shop_at + 15, 2)
        solo = run(work, ONE_PLAYER, [int(at * 1000) + 1], int(at) + 2)
        bmp_to_png(solo[-1], os.path.join(out, "screenshot-play.png"))
    for name in ("menu", "two-players", "shop", "play"):
        print(os.path.join(out, f"screenshot-{name}.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
