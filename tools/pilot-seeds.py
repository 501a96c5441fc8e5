#!/usr/bin/env python3
"""How far the built-in pilot gets: plays one story game per seed, headless, and prints the stage
each game reached (5 is the boss stage, "won" when the boss fell) and the average.

Usage: tools/pilot-seeds.py [--binary build/game/quellmar] [--players 1|2] [--jobs 2] [SEEDS...]
Seeds default to 1..10. Each game runs in a scratch folder, so no high score is ever written.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

# Main menu: Enter (story game); mode selection: Enter (one player) or Down, Enter (two).
MENU_KEYS = {
    1: "10000 down Enter\n10100 up Enter\n13000 down Enter\n13100 up Enter\n",
    2: "10000 down Enter\n10100 up Enter\n12000 down Down\n12100 up Down\n13000 down Enter\n13100 up Enter\n",
}
VIRTUAL_LIMIT = 3600  # seconds of game clock; a game still running then is reported as such


def last_frame(trace):
    try:
        with open(trace, "rb") as f:
            f.seek(0, os.SEEK_END)
            size = f.tell()
            f.seek(max(0, size - 8192))
            lines = f.read().decode(errors="replace").strip().splitlines()
        return json.loads(lines[-1]) if lines else None
    except (OSError, ValueError, IndexError):
        return None


def game_over(frame):
    if frame is None:
        return False
    players = frame["players"]
    if frame["stage"] == 5 and players[0]["exit_timer"] == 5:
        return True
    return all(p["death_timer"] == 120 for p in players)


def play(binary, graphics, seed, players):
    work = tempfile.mkdtemp(prefix="quellmar-seed-")
    try:
        os.symlink(graphics, os.path.join(work, "Graphics"))
        os.makedirs(os.path.join(work, "data"))
        with open(os.path.join(work, "data", "setup.dat"), "w") as f:
            f.write("0\n0\n")
        # The program beside its art, as in a build folder: it keeps its data/ beside itself.
        program = os.path.join(work, "quellmar")
        try:
            os.link(binary, program)
        except OSError:
            shutil.copy2(binary, program)
        with open(os.path.join(work, "keys.txt"), "w") as f:
            f.write(MENU_KEYS[players])
        trace = os.path.join(work, "trace.jsonl")
        proc = subprocess.Popen(
            [program, "--headless", "--autopilot", "--seed", str(seed), "--script", "keys.txt",
             "--trace", trace, "--quit-after", str(VIRTUAL_LIMIT)],
            cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        frame = None
        while proc.poll() is None:
            time.sleep(0.5)
            frame = last_frame(trace)
            if game_over(frame):
                break
        if proc.poll() is None:
            proc.kill()
        proc.wait()
        frame = last_frame(trace)
        if frame is None:
            return seed, 0, "no game"
        won = frame["stage"] == 5 and frame["players"][0]["exit_timer"] == 5
        how = "won" if won else ("lost" if game_over(frame) else "unfinished")
        return seed, frame["stage"], "%s at %.0f s, score %d" % (how, frame["clock"], frame["players"][0]["score"])
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/game/quellmar")
    parser.add_argument("--players", type=int, choices=(1, 2), default=1)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("seeds", nargs="*", type=int)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    graphics = os.path.join(os.path.dirname(binary), "Graphics")
    seeds = args.seeds or list(range(1, 11))
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = sorted(pool.map(lambda s: play(binary, graphics, s, args.players), seeds))
    for seed, stage, how in results:
        print("seed %d: stage %d (%s)" % (seed, stage, how))
    print("average stage reached: %.1f over %d seeds" % (sum(r[1] for r in results) / len(results), len(results)))


if __name__ == "__main__":
    sys.exit(main())
