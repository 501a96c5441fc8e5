#!/usr/bin/env python3
"""Prints the benchmarks as a table: the best and the median CPU time of the repetitions, their
ratios to BM_MemcpyPage's best and median, and the targets, judged on both.

Usage: tools/bench_table.py BENCH.json   (Google Benchmark's --benchmark_out, with repetitions; the
file must hold every repetition, as --benchmark_display_aggregates_only writes it)

CPU time rather than wall time: on a shared machine the wall clock also counts the time other
programs held the processor. The best of many repetitions resists load better than the median:
other programs can only slow a run down.
"""
import json
import re
import statistics
import sys

# name pattern -> (limit, meaning); ratios are to BM_MemcpyPage unless stated.
TARGETS = [
    (r"BM_Scale2x$", "<= 2.5 x memcpy", lambda r, m: r <= 2.5),
    (r"BM_RotateOpaque440/\d+$", "<= 15 x memcpy", lambda r, m: r <= 15),
    (r"BM_Sprites300$", "<= 4 x memcpy", lambda r, m: r <= 4),
    (r"BM_PaletteToARGB$", "<= 8 x memcpy", lambda r, m: r <= 8),
    (r"BM_Frame2P$", "<= 60 x memcpy", lambda r, m: r <= 60),
]
# Absolute limits in microseconds (not ratios).
ABSOLUTE = [
    (r"BM_ChooseFastestPaths$", "< 10 ms", lambda us: us < 10000),
]
# Every angle the benchmark turns by: at 0 and 90 degrees SDL2_gfx takes its own shortcuts (a copy, a
# quarter turn), and those are the hardest to beat.
PEER_ANGLES = ("0", "17", "45", "90", "133")
# The table's order: the yardstick, the kernels, the peer, whole frames; anything else after.
ORDER = ["BM_MemcpyPage", "BM_ClearScreen", "BM_Scale2x", "BM_RotateOpaque440/", "BM_Rotozoom440/",
         "BM_Sprites300", "BM_RotatedSprites100", "BM_RotatedShots200", "BM_TextLine", "BM_PaletteToARGB", "BM_Frame1P", "BM_Frame2P",
         "BM_ChooseFastestPaths"]


def rank(name):
    # A loop's forced paths (BM_Scale2x_sse2, BM_RotateOpaque440_avx2/17) follow all the rest, by loop.
    forced = re.match(r"(BM_[A-Za-z0-9]+)_(scalar|sse2|avx2|avx2loads|avx512)(/|$)", name)
    for i, prefix in enumerate(ORDER):
        if forced and (forced.group(1) == prefix.rstrip("/")):
            return len(ORDER) + 1 + i
        if name == prefix or (prefix.endswith("/") and name.startswith(prefix)) or name.startswith(prefix + "_"):
            return i
    return len(ORDER)  # BM_RotateOpaque440 must be 4 x faster than BM_Rotozoom440 here


def verdict(ok):
    return "met" if ok else "MISSED"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        data = json.load(f)
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    runs = {}    # name -> every repetition's CPU time (us)
    medians = {}  # name -> Google Benchmark's median, when the file has no single repetitions
    order = []
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        t = b["cpu_time"] * scale[b["time_unit"]]
        if b.get("run_type") == "iteration" and not b.get("error_occurred"):
            runs.setdefault(name, []).append(t)
        elif b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            medians[name] = t
        else:
            continue
        if name not in order:
            order.append(name)
    best, median = {}, {}
    for name in order:
        if name in runs:
            best[name] = min(runs[name])
            median[name] = statistics.median(runs[name])
        else:  # only aggregates in the file: the median stands for both
            best[name] = median[name] = medians[name]
    if not best.get("BM_MemcpyPage"):
        sys.exit("bench_table: no BM_MemcpyPage in " + sys.argv[1])
    memcpy_best, memcpy_median = best["BM_MemcpyPage"], median["BM_MemcpyPage"]

    context = data.get("context", {})
    if "paths" in context:
        print(f"Paths chosen at start-up: {context['paths']} (forced: {context.get('paths_forced', 'no')}; "
              f"timed in {float(context.get('paths_chosen_in_ms', 0)):.2f} ms)")
        print()
    reps = max((len(v) for v in runs.values()), default=1)
    print(f"Best and median CPU time of {reps} repetitions; each ratio is to BM_MemcpyPage's best or median.")
    print()
    misses = 0
    print("| benchmark | best | median | best x memcpy | median x memcpy | target (best; median) |")
    print("|---|---:|---:|---:|---:|---|")
    def key(name):  # by rank, then a benchmark's arguments in numeric order (17 before 133)
        arg = re.search(r"/(\d+)$", name)
        return (rank(name), re.sub(r"/\d+$", "", name), int(arg.group(1)) if arg else -1)

    for name in sorted(order, key=key):
        b, m = best[name], median[name]
        rb, rm = b / memcpy_best, m / memcpy_median
        targets = []
        for pattern, text, ok in TARGETS:
            if re.match(pattern, name):
                met_b, met_m = ok(rb, best), ok(rm, median)
                misses += (not met_b) + (not met_m)
                targets.append(f"{text}: {verdict(met_b)}; {verdict(met_m)}")
        for pattern, text, ok in ABSOLUTE:
            if re.match(pattern, name):
                met_b, met_m = ok(b), ok(m)
                misses += (not met_b) + (not met_m)
                targets.append(f"{text}: {verdict(met_b)}; {verdict(met_m)}")
        angle = re.match(r"BM_RotateOpaque440/(\d+)$", name)
        peer = f"BM_Rotozoom440/{angle.group(1)}" if angle else None
        if angle and angle.group(1) in PEER_ANGLES and peer in best:
            sb, sm = best[peer] / b, median[peer] / m
            misses += (sb < 4) + (sm < 4)
            targets.append(f"{sb:.1f}; {sm:.1f} x faster than Rotozoom (>= 4): {verdict(sb >= 4)}; {verdict(sm >= 4)}")
        print(f"| {name} | {b:,.1f} us | {m:,.1f} us | {rb:.2f} | {rm:.2f} | {'; '.join(targets)} |")
    print()
    print(f"{misses} target verdict(s) missed" if misses else "every target met, on the best and on the median")


if __name__ == "__main__":
    main()
