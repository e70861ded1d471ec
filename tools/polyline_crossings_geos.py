#!/usr/bin/python3
"""Times GEOS (through shapely) on the zigzags of bench/geometry_curves_polyline.cpp: the
crossing points of (i, 1 for odd i else -1) and (i + 0.5, -1 for odd i else 1), i = 1 .. N,
for N = 10^3, 10^4 and 10^5, in milliseconds of processor time, best of REPEATS.

With the path of bench_geometry_curves_polyline it runs that benchmark too and prints the
polyline intersector's time and crossings beside GEOS's and OCCT's (OCCT at 10^3 only).

    tools/polyline_crossings_geos.py [REPEATS] [BENCH]   (Debian's own python3, where python3-shapely lives)
"""
import json
import subprocess
import sys
import time

from shapely.geometry import LineString

SIZES = (1000, 10000, 100000)


def zigzag(n, shift, flip):
    return [(i + shift, (1 if i % 2 else -1) * (-1 if flip else 1)) for i in range(1, n + 1)]


def crossings(n):
    a = LineString(zigzag(n, 0, False))
    b = LineString(zigzag(n, 0.5, True))
    return a.intersection(b)


def geos_times(repeats):
    out = {}
    for n in SIZES:
        best, found = None, 0
        for _ in range(repeats):
            t = time.process_time()
            points = crossings(n)
            ms = (time.process_time() - t) * 1000
            best = ms if best is None else min(best, ms)
            found = len(points.geoms) if hasattr(points, "geoms") else 1
        out[n] = (best, found)
    return out


def bench_times(path):
    out = subprocess.run([path, "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        name, n = b["run_name"].split("/")[:2]
        ms = b["cpu_time"] if b["time_unit"] == "ms" else b["cpu_time"] / 1e6
        times[(name, int(n))] = (ms, int(b.get("crossings", 0)))
    return times


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    geos = geos_times(repeats)
    if len(sys.argv) < 3:
        for n, (ms, found) in geos.items():
            print(f"geos crossings {n:>6}: {ms:9.3f} ms, {found} points")
        return
    ours = bench_times(sys.argv[2])
    print(f"{'vertices':>8} {'ours ms':>9} {'GEOS ms':>9} {'OCCT ms':>9} {'ours':>7} {'GEOS':>7} {'OCCT':>7}")
    for n in SIZES:
        mine, found = ours[("BM_IntersectCurves", n)]
        occt = ours.get(("BM_OcctIntersectCurves", n))
        occt_ms = f"{occt[0]:9.1f}" if occt else f"{'-':>9}"
        occt_found = f"{occt[1]:7d}" if occt else f"{'-':>7}"
        print(f"{n:>8} {mine:9.3f} {geos[n][0]:9.3f} {occt_ms} {found:7d} {geos[n][1]:7d} {occt_found}")


if __name__ == "__main__":
    main()
