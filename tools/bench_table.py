#!/usr/bin/env python3
"""Prints the benchmark medians as a table: CPU time, the ratio to BM_MemcpyPage and the targets.

Usage: tools/bench_table.py BENCH.json   (Google Benchmark's --benchmark_out, with repetitions)

CPU time rather than wall time: on a shared machine the wall clock also counts the time other
programs held the processor.
"""
import json
import re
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
         "BM_Sprites300", "BM_RotatedSprites100", "BM_TextLine", "BM_PaletteToARGB", "BM_Frame1P", "BM_Frame2P",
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


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        data = json.load(f)
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    medians = {}
    order = []
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            name = b["run_name"]
            medians[name] = b["cpu_time"] * scale[b["time_unit"]]
            order.append(name)
        elif b.get("run_type") == "iteration" and "repetitions" not in b and b["name"] not in medians:
            # A run without repetitions: its single figure stands for the median.
            medians[b["name"]] = b["cpu_time"] * scale[b["time_unit"]]
            order.append(b["name"])
    memcpy = medians.get("BM_MemcpyPage")
    if not memcpy:
        sys.exit("bench_table: no BM_MemcpyPage in " + sys.argv[1])

    context = data.get("context", {})
    if "paths" in context:
        print(f"Paths chosen at start-up: {context['paths']} (forced: {context.get('paths_forced', 'no')}; "
              f"timed in {float(context.get('paths_chosen_in_ms', 0)):.2f} ms)")
        print()
    misses = 0
    print("| benchmark | median CPU time | x BM_MemcpyPage | target |")
    print("|---|---:|---:|---|")
    for name in sorted(order, key=rank):  # stable: angles keep their order
        t = medians[name]
        ratio = t / memcpy
        target = ""
        for pattern, text, ok in TARGETS:
            if re.match(pattern, name):
                met = ok(ratio, medians)
                misses += not met
                target = f"{text}: {'met' if met else 'MISSED'}"
        for pattern, text, ok in ABSOLUTE:
            if re.match(pattern, name):
                met = ok(t)
                misses += not met
                target = f"{text}: {'met' if met else 'MISSED'}"
        m = re.match(r"BM_RotateOpaque440/(\d+)$", name)
        if m and m.group(1) in PEER_ANGLES and f"BM_Rotozoom440/{m.group(1)}" in medians:
            speedup = medians[f"BM_Rotozoom440/{m.group(1)}"] / t
            met = speedup >= 4
            misses += not met
            target += f"; {speedup:.1f} x faster than Rotozoom (>= 4): {'met' if met else 'MISSED'}"
        print(f"| {name} | {t:,.1f} us | {ratio:.2f} | {target} |")
    print()
    print(f"{misses} target(s) missed" if misses else "every target met")


if __name__ == "__main__":
    main()
