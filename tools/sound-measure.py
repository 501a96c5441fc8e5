#!/usr/bin/env python3
"""Measures the game's sound with an ITU-R BS.1770 meter (ffmpeg's ebur128) and sox.

  sound-measure.py game GAME.wav TRACE
      GAME.wav from a run with --audio-out GAME.wav --audio-parts (so GAME.music.wav and
      GAME.effects.wav lie beside it) and --trace TRACE. Prints, per stage of the trace, the music
      alone and the effects alone (integrated loudness), the median of effects over music over 3 s
      windows, then the DC, peak and left/right correlation of the mix during play.
  sound-measure.py pieces FOLDER
      FOLDER from `audio-preview all FOLDER`: each piece's loudness, its share of energy between
      1 and 4 kHz, and the loudness of each section of the battle and boss pieces.
"""
import json
import math
import re
import statistics
import subprocess
import sys


def ebur128(path, start=None, length=None):
    """(integrated LUFS, [(tenths of a second, short-term LUFS)]) of a stretch of the file."""
    cmd = ["ffmpeg", "-nostats", "-hide_banner"]
    if start is not None:
        cmd += ["-ss", f"{start:.3f}", "-t", f"{length:.3f}"]
    cmd += ["-i", path, "-af", "ebur128", "-f", "null", "-"]
    err = subprocess.run(cmd, capture_output=True, text=True).stderr
    shorts = [(round(float(t) * 10), float(s))
              for t, s in re.findall(r"t:\s*([\d.]+)\s+TARGET.*?S:\s*(-?[\d.]+|-?inf|nan)", err)]
    summary = err[err.rfind("Summary:"):]
    integrated = float(re.search(r"I:\s*(-?[\d.]+|-inf)\s*LUFS", summary).group(1))
    return integrated, shorts


def rms_db(path, start=None, length=None, band=None):
    cmd = ["sox", path, "-n"]
    if start is not None:
        cmd += ["trim", f"{start:.3f}", f"{length:.3f}"]
    if band:
        cmd += ["sinc", f"{band[0]}-{band[1]}"]
    cmd += ["remix", "-", "stats"]
    err = subprocess.run(cmd, capture_output=True, text=True).stderr
    return float(re.search(r"RMS lev dB\s+(-?[\d.]+|-inf)", err).group(1))


def band_share(path, start=None, length=None):
    """The share of the energy between 1 and 4 kHz."""
    return 10 ** ((rms_db(path, start, length, (1000, 4000)) - rms_db(path, start, length)) / 10)


def stages(trace):
    spans = {}
    with open(trace) as f:
        for line in f:
            frame = json.loads(line)
            s = frame["stage"]
            lo, hi = spans.get(s, (frame["clock"], frame["clock"]))
            spans[s] = (min(lo, frame["clock"]), max(hi, frame["clock"]))
    return sorted(spans.items())


def play_stats(path, spans):
    """DC (mean of each channel), peak and correlation of left and right over the stages."""
    sums = [0.0] * 5  # l, r, ll, rr, lr
    n = 0
    peak = 0
    for _, (lo, hi) in spans:
        raw = subprocess.run(["sox", path, "-t", "f32", "-", "trim", f"{lo:.3f}", f"{hi - lo:.3f}"],
                             capture_output=True).stdout
        import array
        a = array.array("f")
        a.frombytes(raw[: len(raw) // 8 * 8])
        l, r = a[0::2], a[1::2]
        sums[0] += math.fsum(l)
        sums[1] += math.fsum(r)
        sums[2] += math.fsum(x * x for x in l)
        sums[3] += math.fsum(x * x for x in r)
        sums[4] += math.fsum(x * y for x, y in zip(l, r))
        peak = max(peak, max(abs(x) for x in a))
        n += len(l)
    ml, mr = sums[0] / n, sums[1] / n
    cov = sums[4] / n - ml * mr
    corr = cov / math.sqrt((sums[2] / n - ml * ml) * (sums[3] / n - mr * mr))
    return ml, mr, 20 * math.log10(peak), corr


def game(wav, trace):
    base = wav[:-4] if wav.endswith(".wav") else wav
    music, effects = base + ".music.wav", base + ".effects.wav"
    spans = stages(trace)
    print("stage  from..to s     music LUFS  effects LUFS  effects-music median (3 s windows)")
    for stage, (lo, hi) in spans:
        mi, ms = ebur128(music, lo, hi - lo)
        ei, es = ebur128(effects, lo, hi - lo)
        # Non-overlapping 3 s windows: the short-term value at each 3 s mark.
        m_at = dict(ms)
        diffs = [s - m_at[t] for t, s in es if t % 30 == 0 and t in m_at and s > -70 and m_at[t] > -70]
        med = statistics.median(diffs) if diffs else float("nan")
        print(f"{stage:5}  {lo:6.1f}..{hi:6.1f}  {mi:10.1f}  {ei:12.1f}  {med:+6.1f} (max {max(diffs, default=0):+.1f}, {len(diffs)} windows)")
    dcl, dcr, peak, corr = play_stats(wav, spans)
    print(f"play: DC {dcl:+.6f} / {dcr:+.6f}, peak {peak:.2f} dBFS, L/R correlation {corr:.3f}")


# The sections of the pieces in bars (four beats each), with their tempi.
SECTIONS = {
    "battle": (138, [("intro", 0, 4), ("A", 4, 12), ("B", 12, 20), ("breakdown", 20, 24), ("C", 24, 32), ("A again", 32, 40)]),
    "boss": (150, [("intro", 0, 4), ("A", 4, 12), ("B", 12, 20), ("breakdown", 20, 24), ("A again", 24, 32),
                   ("B again", 32, 40)]),
}


def pieces(folder):
    for name in ["atmosphere", "battle", "endgame", "boss"]:
        path = f"{folder}/{name}.wav"
        integrated, _ = ebur128(path)
        print(f"{name:10}  {integrated:6.1f} LUFS  1-4 kHz {100 * band_share(path):5.1f} %")
        if name in SECTIONS:
            bpm, parts = SECTIONS[name]
            bar = 4 * 60 / bpm
            levels = []
            for label, a, b in parts:
                # The gated integrated loudness of the section, from its own start.
                level, _ = ebur128(path, a * bar, (b - a) * bar)
                levels.append(level)
                print(f"    {label:10} bars {a:2}-{b - 1:2}  {level:6.1f} LUFS")
            print(f"    range between sections {max(levels) - min(levels):.1f} LU")


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "game":
        game(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "pieces":
        pieces(sys.argv[2])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
