#!/usr/bin/env python3
"""Screenshots of the art as a player sees it, to judge beside the contact sheet.

    tools/artgen/screenshots.py GAME_DIR OUT_DIR

GAME_DIR is a built game folder (quellmar, Graphics/, data/); everything runs in a copy inside
OUT_DIR, so the game folder gets no screenshots. It writes PNG pictures to OUT_DIR:

- play.png, carrier.png, boss.png: frames of a story game flown by the pilot (seed 1), resumed
  from its snapshot with --replay-from and shot with F1 on the first frame. The carrier and boss
  frames move the ship near them (the pilot fights them from afar). Each is shot in SCALE2X and
  STRETCH (graphic_mode 1 and 2 in the resumed line) and shown through normal.pal and bright.pal.
- shop.png: the stage score and the shop after stage 1, from a game started through the menus
  with the palette and graphic mode chosen in the options screen, shot with F1.

Each PNG is a 2 x 2 grid: SCALE2X on the left, STRETCH on the right, normal palette above, bright
below. The ending's screens have no screenshot key; judge ENDGAME.BGR on the contact sheet.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib


def run(folder, args):
    subprocess.run(["./quellmar", "--headless"] + args, cwd=folder, check=True, stdout=subprocess.DEVNULL)


def write_script(path, events):
    with open(path, "w") as f:
        for t, what, key in sorted(events, key=lambda e: e[0]):
            f.write(f"{t} {what} {key}\n")


def press(events, key, at):
    events += [(at, "down", key), (at + 100, "up", key)]


def menu_script(bright, stretch, f1_times):
    """Options (palette, graphic mode), back, then a one-player story game."""
    ev = []
    press(ev, "Down", 10000), press(ev, "Down", 10400), press(ev, "Enter", 10800)
    t = 12500
    press(ev, "Down", t), press(ev, "Down", t + 400)
    if bright:
        press(ev, "Enter", t + 800)
    press(ev, "Down", t + 1200)
    if stretch:
        press(ev, "Enter", t + 1600)
    press(ev, "Down", t + 2000), press(ev, "Down", t + 2400), press(ev, "Enter", t + 2800)
    t = 18000
    for k in range(3):
        press(ev, "Up", t + 400 * k)
    press(ev, "Enter", t + 1200), press(ev, "Enter", t + 4000)
    for at in f1_times:
        press(ev, "F1", at)
    return ev


def read_bmp(path):
    b = open(path, "rb").read()
    off = struct.unpack_from("<I", b, 10)[0]
    w, h = struct.unpack_from("<ii", b, 18)
    stride = (w + 3) & ~3
    rows = [b[off + (abs(h) - 1 - y) * stride:off + (abs(h) - 1 - y) * stride + w] for y in range(abs(h))]
    if h < 0:
        rows.reverse()
    return rows


def read_pal(path):
    p = open(path, "rb").read()
    return [bytes((p[4 * i + k] & 63) * 255 // 63 for k in range(3)) for i in range(256)]


def write_grid(path, cells):
    """cells: rows of (pixel rows, palette); every picture 640 x 480, 8 pixels apart."""
    gap = 8
    lines = []
    for r, row in enumerate(cells):
        if r:
            lines += [b"\x30" * (3 * (len(row) * 640 + (len(row) - 1) * gap))] * gap
        for y in range(480):
            line = b""
            for c, (pixels, pal) in enumerate(row):
                if c:
                    line += b"\x30" * (3 * gap)
                line += b"".join(pal[v] for v in pixels[y])
            lines.append(line)
    w, h = len(lines[0]) // 3, len(lines)

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + line for line in lines)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def wrap(d):
    d %= 2400
    return d - 2400 if d > 1200 else d


def pick_frames(snapshot):
    """The play frame with most enemies and shots near the ship, the carrier's break-up, and the
    boss two seconds before its carrier falls."""
    best_play, carrier, boss = None, [], None
    with open(snapshot) as f:
        for n, line in enumerate(f, 1):
            d = json.loads(line)
            g, p = d["globals"], d["players"][0]
            px, py = p["x"] + 10, p["y"] + 8
            if g["stage"] < 5:
                near = sum(1 for e in d["enemies"] if e["alive"] and abs(wrap(e["x"] - px)) < 150
                           and abs(wrap(e["y"] - py)) < 110)
                shots = sum(1 for s in d["shots"] if abs(wrap(s["x"] - px)) < 150 and abs(wrap(s["y"] - py)) < 110)
                score = near * 4 + shots
                if best_play is None or score > best_play[0]:
                    best_play = (score, n)
            elif g["carrier_blast_timer"] in (16, 9) and len(carrier) < 2:
                carrier.append(n)
            elif g["stage"] == 5 and {11, 13} <= {e["kind"] for e in d["enemies"] if e["alive"]}:
                boss = n  # the last frame with both the boss and its carrier
    return best_play[1], carrier, boss - 60


def moved_line(snapshot, n, mode, near_kind=None, distance=0):
    """Line n-1 (so the resumed run draws frame n), graphic mode set, the ship brought to
    `distance` from the enemy of `near_kind` along the line between them."""
    with open(snapshot) as f:
        for k, line in enumerate(f, 1):
            if k == n - 1:
                d = json.loads(line)
                break
    d["globals"]["graphic_mode"] = mode
    if near_kind is not None:
        p = d["players"][0]
        e = next(e for e in d["enemies"] if e["kind"] == near_kind)
        dx, dy = wrap(e["x"] - p["x"] - 10), wrap(e["y"] - p["y"] - 8)
        length = max(1.0, (dx * dx + dy * dy) ** 0.5)
        mx, my = dx * (1 - distance / length), dy * (1 - distance / length)
        p["x"] += mx
        p["y"] += my
        d["per_player"]["camera_x"][0] += mx
        d["per_player"]["camera_y"][0] += my
    return json.dumps(d)


def shoot_resumed(folder, line, name):
    with open(os.path.join(folder, "resume.json"), "w") as f:
        f.write(line + "\n")
    write_script(os.path.join(folder, "f1.txt"), [(0, "down", "F1"), (60, "up", "F1")])
    clock = json.loads(line)["clock"]
    for old in os.listdir(folder):
        if old.startswith("screenshot"):
            os.remove(os.path.join(folder, old))
    run(folder, ["--autopilot", "--invulnerable", "--replay-from", "resume.json", "--script", "f1.txt",
                 "--quit-after", str(int(clock) + 2)])
    shutil.move(os.path.join(folder, "screenshot1.bmp"), os.path.join(folder, name))
    return read_bmp(os.path.join(folder, name))


def main():
    if len(sys.argv) != 3:
        print("usage: screenshots.py GAME_DIR OUT_DIR", file=sys.stderr)
        return 2
    game, out = sys.argv[1], sys.argv[2]
    work = os.path.join(out, "run")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for part in ("quellmar", "Graphics", "data"):
        src = os.path.join(game, part)
        (shutil.copytree if os.path.isdir(src) else shutil.copy)(src, os.path.join(work, part))
    normal, bright = read_pal(os.path.join(work, "Graphics/normal.pal")), read_pal(os.path.join(work, "Graphics/bright.pal"))

    # One game flown by the pilot through the menus; its snapshot for the resumed frames.
    write_script(os.path.join(work, "story.txt"), menu_script(False, False, []))
    run(work, ["--seed", "1", "--autopilot", "--invulnerable", "--script", "story.txt", "--snapshot", "story.jsonl",
               "--trace", "story-trace.jsonl", "--quit-after", "700"])
    snapshot = os.path.join(work, "story.jsonl")
    play, carrier, boss = pick_frames(snapshot)
    if not carrier:
        print("the pilot did not destroy the carrier within the run", file=sys.stderr)
        return 1
    shots = {"play": [(play, None, 0)], "carrier": [(carrier[0], 11, 45)], "boss": [(boss, 13, 90)]}
    if len(carrier) > 1:
        shots["carrier"] = [(carrier[1], 11, 45)]
    for name, [(n, kind, distance)] in shots.items():
        pics = [shoot_resumed(work, moved_line(snapshot, n, mode, kind, distance), f"{name}{mode}.bmp") for mode in (1, 2)]
        write_grid(os.path.join(out, name + ".png"), [[(pics[0], normal), (pics[1], normal)],
                                                      [(pics[0], bright), (pics[1], bright)]])
        print(f"{name}.png: frame {n}")

    # The stage score and the shop: the first gap in the trace's clock is the time between stages.
    rows = [json.loads(line) for line in open(os.path.join(work, "story-trace.jsonl"))]
    gap = next(a["clock"] for a, b in zip(rows, rows[1:]) if b["clock"] - a["clock"] > 1)
    grid = {}
    for bright_on, stretch in ((0, 0), (0, 1), (1, 0), (1, 1)):
        f1 = [int(gap * 1000) + 1500 * k for k in range(1, 6)]
        write_script(os.path.join(work, "menu.txt"), menu_script(bright_on, stretch, f1))
        for old in os.listdir(work):
            if old.startswith("screenshot"):
                os.remove(os.path.join(work, old))
        run(work, ["--seed", "1", "--autopilot", "--invulnerable", "--script", "menu.txt", "--quit-after", str(int(gap) + 9)])
        taken = sorted((f for f in os.listdir(work) if f.startswith("screenshot")), key=lambda f: int(f[10:-4]))
        grid[(bright_on, stretch)] = read_bmp(os.path.join(work, taken[-1]))
    write_grid(os.path.join(out, "shop.png"), [[(grid[(0, 0)], normal), (grid[(0, 1)], normal)],
                                               [(grid[(1, 0)], bright), (grid[(1, 1)], bright)]])
    print("shop.png: the shop after stage 1")
    return 0


if __name__ == "__main__":
    sys.exit(main())
