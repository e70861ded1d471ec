#!/usr/bin/env python3
"""Before and after in the same run: the benchmarks of two builds, turn about, each the best of
its rounds, with the ratio after/before of each.

    bench/compare_builds.py BEFORE_BUILD AFTER_BUILD bench_geometry_gps_analysis bench_cad_geo2d ...

BEFORE_BUILD and AFTER_BUILD are build folders (their bin/ holds the benchmark programs), for
example a worktree of main built with the default preset beside this one. The programs run one
after the other, before, after, before, ... (--rounds of each), so that both see the same load;
a benchmark's figure is its least real time over the rounds. Exits 1 when a ratio exceeds
--limit (1.05 unless told), and lists those benchmarks.
"""
import argparse
import json
import pathlib
import subprocess
import sys


def run(program, filter_, min_time):
    args = [str(program), "--benchmark_format=json"]
    if filter_:
        args.append(f"--benchmark_filter={filter_}")
    if min_time:
        args.append(f"--benchmark_min_time={min_time}")
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    return {b["name"]: b["real_time"] for b in json.loads(out)["benchmarks"] if b.get("run_type") != "aggregate"}


def best(into, figures):
    for name, t in figures.items():
        into[name] = min(t, into.get(name, t))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("before", type=pathlib.Path)
    p.add_argument("after", type=pathlib.Path)
    p.add_argument("benches", nargs="+")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--filter", default="")
    p.add_argument("--min-time", default="", help="passed on as --benchmark_min_time")
    p.add_argument("--limit", type=float, default=1.05)
    a = p.parse_args()
    slower = []
    for bench in a.benches:
        before, after = {}, {}
        for _ in range(a.rounds):
            best(before, run(a.before / "bin" / bench, a.filter, a.min_time))
            best(after, run(a.after / "bin" / bench, a.filter, a.min_time))
        print(f"== {bench}")
        for name in before:
            if name not in after:
                continue
            ratio = after[name] / before[name] if before[name] > 0 else float("inf")
            mark = "  SLOWER" if ratio > a.limit else ""
            print(f"{name:60s} {before[name]:14.1f} {after[name]:14.1f} {ratio:6.3f}{mark}")
            if mark:
                slower.append(f"{bench} {name}")
    if slower:
        print("slower than the limit:", *slower, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
