#!/usr/bin/python3
"""Times GEOS (through shapely) on the polygons of bench/geometry_gps_analysis.cpp: the
offset out and in (buffer with mitred joins, as the processor extends lines at small turns)
and the intersection points of two polygons that meet in few points, for 10^3, 10^4 and
10^5 edges. Prints one line per operation and size in milliseconds.

    tools/gps_offset_geos.py [REPEATS]   (Debian's own python3, where python3-shapely lives)
"""
import math
import sys
import time

from shapely.geometry import LinearRing, Polygon


def polygon(n, cx, cy, r):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def best(fn, repeats):
    times = []
    for _ in range(repeats):
        t = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t)
    return min(times) * 1000


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    for n in (1000, 10000, 100000):
        a = Polygon(polygon(n, 0, 0, 100))
        ring_a = LinearRing(polygon(n, 0, 0, 100))
        ring_b = LinearRing(polygon(n, 150, 0, 100))
        out = best(lambda: a.buffer(5, join_style=2), repeats)
        inner = best(lambda: a.buffer(-5, join_style=2), repeats)
        cross = best(lambda: ring_a.intersection(ring_b), repeats)
        print(f"geos offset out   {n:>6}: {out:9.3f} ms")
        print(f"geos offset in    {n:>6}: {inner:9.3f} ms")
        print(f"geos crossings    {n:>6}: {cross:9.3f} ms")


if __name__ == "__main__":
    main()
