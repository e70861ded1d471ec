#!/usr/bin/python3
"""Times GEOS (through shapely) on the polygons of bench/geometry_gps_analysis.cpp: the
offset out and in (buffer with mitred joins, as the processor extends lines at small turns)
and the intersection points of two polygons that meet in few points, for 10^3, 10^4 and
10^5 edges. Prints one line per operation and size in milliseconds of processor time (so a
loaded machine slows both alike).

With the path of bench_geometry_gps_analysis it runs that benchmark in the same run, prints
the processor's time beside GEOS's with their ratio (each side timed twice by turns, its best
kept), and the growth of every benchmark of the processor per ten times the elements.

    tools/gps_offset_geos.py [REPEATS] [BENCH]   (Debian's own python3, where python3-shapely lives)
"""
import json
import math
import os
import subprocess
import sys
import tempfile
import time

from shapely.geometry import LinearRing, Polygon

SIZES = (1000, 10000, 100000)
# GEOS operation -> the benchmark that does the same
PEERS = {"offset out": "BM_OffsetOut", "offset in": "BM_OffsetIn", "crossings": "BM_ContourCrossings"}


def polygon(n, cx, cy, r):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def best(fn, repeats):
    times = []
    for _ in range(repeats):
        t = time.process_time()
        fn()
        times.append(time.process_time() - t)
    return min(times) * 1000


def geos_times(repeats):
    times = {}
    for n in SIZES:
        a = Polygon(polygon(n, 0, 0, 100))
        ring_a = LinearRing(polygon(n, 0, 0, 100))
        ring_b = LinearRing(polygon(n, 150, 0, 100))
        times[("offset out", n)] = best(lambda: a.buffer(5, join_style=2), repeats)
        times[("offset in", n)] = best(lambda: a.buffer(-5, join_style=2), repeats)
        times[("crossings", n)] = best(lambda: ring_a.intersection(ring_b), repeats)
    return times


def bench_times(path, repeats):
    # The benchmark's element file lies in the user's data folder: a folder of this run's own
    # keeps another run of it from changing the file under this one.
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([path, "--benchmark_format=json", f"--benchmark_repetitions={repeats}",
                              "--benchmark_report_aggregates_only=false"],
                             check=True, capture_output=True, text=True,
                             env=dict(os.environ, XDG_DATA_HOME=data)).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name, n = b["run_name"].split("/")
        key = (name, int(n))
        ms = b["cpu_time"] if b["time_unit"] == "ms" else b["cpu_time"] / 1e6
        times[key] = min(times.get(key, ms), ms)
    return times


def best_of(a, b):
    return {k: min(v, b.get(k, v)) for k, v in a.items()}


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    geos = geos_times(repeats)
    if len(sys.argv) < 3:
        for (op, n), ms in geos.items():
            print(f"geos {op:<12} {n:>6}: {ms:9.3f} ms")
        return
    # Both sides twice, by turns, each keeping its best: on a machine whose load changes
    # neither is timed only in its busier part.
    ours = bench_times(sys.argv[2], min(repeats, 3))
    geos = best_of(geos, geos_times(repeats))
    ours = best_of(ours, bench_times(sys.argv[2], min(repeats, 3)))
    print(f"{'operation':<14} {'elements':>8} {'GPS ms':>9} {'GEOS ms':>9} {'ratio':>6}")
    for op, peer in PEERS.items():
        for n in SIZES:
            mine, theirs = ours[(peer, n)], geos[(op, n)]
            print(f"{op:<14} {n:>8} {mine:9.3f} {theirs:9.3f} {mine / theirs:6.2f}")
    print(f"\n{'benchmark':<28} {'10^3 ms':>9} {'10^4 ms':>9} {'10^5 ms':>9} {'growth':>13}")
    for name in sorted({k[0] for k in ours}):
        t = [ours[(name, n)] for n in SIZES]
        print(f"{name:<28} {t[0]:9.3f} {t[1]:9.3f} {t[2]:9.3f} {t[1] / t[0]:6.1f} {t[2] / t[1]:6.1f}")


if __name__ == "__main__":
    main()
