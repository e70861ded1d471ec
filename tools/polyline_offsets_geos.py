#!/usr/bin/python3
"""Times GEOS's buffer (through shapely, round joins) of the ring of
bench/geometry_curves_offsets.cpp: 10^4 vertices at radius 100 + 2 sin 37a, moved by +1
(outwards) and -1 (inwards), the round joins cut into as many segments a quarter circle as
keep their chords within the polyline former's tolerance 0.01 of the arc; milliseconds of
processor time, best of REPEATS.

With the path of bench_geometry_curves_offsets it runs that benchmark too and prints the
former's time beside GEOS's and their ratio.

    tools/polyline_offsets_geos.py [REPEATS] [BENCH]   (Debian's own python3, where python3-shapely lives)
"""
import json
import math
import subprocess
import sys
import time

from shapely.geometry import Polygon

N = 10000
TOLERANCE = 0.01


def ring(n):
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        r = 100 + 2 * math.sin(37 * a)
        out.append((r * math.cos(a), r * math.sin(a)))
    return out


def quarter_segments(d):
    step = 2 * math.acos(1 - TOLERANCE / abs(d))
    return max(1, math.ceil((math.pi / 2) / step))


def geos_times(repeats):
    polygon = Polygon(ring(N))
    out = {}
    for outwards, d in ((1, 1.0), (0, -1.0)):
        best, vertices = None, 0
        for _ in range(repeats):
            t = time.process_time()
            result = polygon.buffer(d, resolution=quarter_segments(d), join_style=1)
            ms = (time.process_time() - t) * 1000
            best = ms if best is None else min(best, ms)
            vertices = len(result.exterior.coords) - 1
        out[outwards] = (best, vertices)
    return out


def bench_times(path):
    out = subprocess.run([path, "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if "outwards:" not in b["run_name"]:
            continue
        outwards = int(b["run_name"].split("outwards:")[1])
        ms = b["cpu_time"] if b["time_unit"] == "ms" else b["cpu_time"] / 1e6
        times[outwards] = (ms, int(b.get("vertices", 0)))
    return times


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    geos = geos_times(repeats)
    names = {1: "outwards", 0: "inwards"}
    if len(sys.argv) < 3:
        for k, (ms, vertices) in geos.items():
            print(f"geos buffer {names[k]:>8}: {ms:9.3f} ms, {vertices} vertices")
        return
    ours = bench_times(sys.argv[2])
    print(f"{'offset':>8} {'ours ms':>9} {'GEOS ms':>9} {'ratio':>7} {'ours':>7} {'GEOS':>7}")  # vertices
    for k in (1, 0):
        mine, vertices = ours[k]
        print(f"{names[k]:>8} {mine:9.3f} {geos[k][0]:9.3f} {mine / geos[k][0]:7.3f} {vertices:7d} {geos[k][1]:7d}")


if __name__ == "__main__":
    main()
