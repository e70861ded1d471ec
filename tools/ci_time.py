#!/usr/bin/env python3
"""Measures how long CI takes and writes the table of docs/ci-time.md.

Each run is CI's own path: a fresh clone of this checkout's HEAD in a folder of its own, then
the phases of `make test` one by one (make deps, configure, build-plain, test-default, build-asan,
test-asan), every phase under `taskset` on CORES cores (from --first-core) with JOBS=CORES.

  cold  the compiler cache starts empty (a cache folder of the run's own, removed after it).
  warm  the machine's compiler cache, after this checkout's own build (the developer's: made
        current first, not timed) and a one-file change in the clone (--change), so that the
        clone recompiles what the change touches and takes the rest from the cache.

Usage: tools/ci_time.py [--runs warm:2,cold:2,warm:8,cold:8] [--change FILE] [--work DIR]
                        [--first-core N]

Results are kept in docs/ci-time.json (a run measured again replaces its figures) and the
table is written again after every phase, so a run stopped halfway keeps the phases it did.
The machine may be shared: the load average at the start and the end of each phase is
recorded beside it.
"""
import argparse
import datetime
import fcntl
import json
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "docs", "ci-time.json")
TABLE = os.path.join(ROOT, "docs", "ci-time.md")

# (key, what the table calls it, make target)
PHASES = [
    ("deps", "packages (`make deps`)", "deps"),
    ("configure", "configure (`default`)", "configure"),
    ("build", "plain build (`kv_plain`)", "build-plain"),
    ("test", "plain tests (all but label `sanitized`)", "test-default"),
    ("build-asan", "sanitized build (`kv_sanitized`)", "build-asan"),
    ("test-asan", "sanitized tests (label `sanitized`)", "test-asan"),
]
# A change that alters what the compiler sees (a comment would be a preprocessed-mode hit).
PROBE = "\nnamespace {\n[[maybe_unused]] constexpr int kCiTimeProbe = {stamp};\n}  // namespace\n"


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


class Stopped(Exception):
    """The measurement was stopped (SIGTERM, SIGINT) in the middle of a phase."""


def stop(signum, frame):
    raise Stopped()


def run(cmd, cwd, env, log):
    with open(log, "ab") as out:
        out.write(("$ " + " ".join(cmd) + "\n").encode())
        out.flush()
        process = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        try:
            return process.wait()
        except Stopped:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait()
            raise


def last_progress(log):
    """The last build step the log shows ("[122/1263]"), or None."""
    with open(log, "rb") as f:
        steps = re.findall(rb"^\[(\d+)/(\d+)\]", f.read(), re.M)
    return f"{int(steps[-1][0])} of {int(steps[-1][1])} build steps" if steps else None


def load():
    return round(os.getloadavg()[0], 1)


def cache_hits(stats_log):
    """The share of cache hits among the compiles of one run, from ccache's stats log."""
    if not os.path.exists(stats_log):
        return None
    text = subprocess.run(["ccache", "--show-log-stats", "-v"], capture_output=True, text=True,
                          env=dict(os.environ, CCACHE_STATSLOG=stats_log)).stdout
    hits = misses = None
    for line in text.splitlines():
        words = line.split()
        if line.strip().startswith("Hits:") and hits is None:
            hits = int(words[1])
        elif line.strip().startswith("Misses:") and misses is None:
            misses = int(words[1])
    if hits is None or misses is None:
        return None
    return {"hits": hits, "misses": misses}


def load_data():
    if os.path.exists(DATA):
        with open(DATA) as f:
            return json.load(f)
    return {"runs": {}}


def save(name, entry):
    """Puts one run's figures into the results, beside those of runs measured at the same time."""
    os.makedirs(os.path.dirname(DATA), exist_ok=True)
    with open(os.path.join(tempfile.gettempdir(), "kv-ci-time.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        data = load_data()
        data["runs"][name] = entry
        with open(DATA, "w") as f:
            json.dump(data, f, indent=1, sort_keys=True)
            f.write("\n")
        with open(TABLE, "w") as f:
            f.write(render(data))


def minutes(seconds):
    return f"{seconds / 60:.1f} min" if seconds >= 90 else f"{seconds:.0f} s"


def render(data):
    order = [r for r in ("warm:2", "cold:2", "warm:8", "cold:8") if r in data["runs"]]
    order += sorted(r for r in data["runs"] if r not in order)
    lines = [
        "# How long CI takes",
        "",
        "Written by `tools/ci_time.py` (do not edit by hand; run it again). Each run is a fresh",
        "clone of the tree in a folder of its own running the phases of `make test` one by one,",
        "under `taskset` on 2 or 8 cores with as many jobs. *Cold*: the compiler cache starts",
        "empty. *Warm*: the machine's cache after the developer's checkout was built, and a",
        "one-file change in the clone. Each cell: wall time, then CPU time (user + system of",
        "every process of the phase), then the load average (1 minute) at the phase's start and",
        "end. The machine is shared with other builds: a load average above the run's cores",
        "means the wall times are those of contended cores; the CPU times are what the run",
        "costs.",
        "",
        "| phase | " + " | ".join(data["runs"][r]["title"] for r in order) + " |",
        "|---|" + "---|" * len(order),
    ]
    for key, title, _ in PHASES + [("total", "whole `make test`", None)]:
        cells = []
        for r in order:
            p = data["runs"][r]["phases"].get(key)
            if p is None:
                cells.append("not measured")
            elif p.get("stopped"):
                done = f", {p['progress']} done" if p.get("progress") else ""
                cells.append(f"stopped unfinished after {minutes(p['wall'])} "
                             f"({minutes(p['cpu'])} CPU{done}; load {p['load'][0]}-{p['load'][1]})")
            elif p.get("failed"):
                cells.append(f"failed after {minutes(p['wall'])}")
            else:
                cells.append(f"{minutes(p['wall'])} ({minutes(p['cpu'])} CPU; load "
                             f"{p['load'][0]}-{p['load'][1]})")
        lines.append(f"| {title} | " + " | ".join(cells) + " |")
    lines.append("")
    for r in order:
        run_ = data["runs"][r]
        hits = run_.get("cache")
        share = (f"{hits['hits']} of {hits['hits'] + hits['misses']} compiles from the cache "
                 f"({100 * hits['hits'] / max(1, hits['hits'] + hits['misses']):.0f}%)"
                 if hits else "cache hits not counted")
        note = f", {run_['note']}" if run_.get("note") else ""
        lines.append(f"- {run_['title']}: {run_['date']}, commit {run_['commit']}, "
                     f"{run_['tests'] or 'tests not counted'}; {share}{note}.")
    lines.append("")
    return "\n".join(lines)


def count_tests(clone, preset, *args):
    out = subprocess.run(["ctest", "--preset", preset, "-N", *args], cwd=clone, capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        if line.startswith("Total Tests:"):
            return int(line.split(":")[1])
    return None


def measure(name, args):
    cache, cores = name.split(":")
    cores = int(cores)
    if cache not in ("cold", "warm") or cores < 1:
        sys.exit(f"unknown run {name}")
    cpus = f"{args.first_core}-{args.first_core + cores - 1}"
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=ROOT, check=True,
                            capture_output=True, text=True).stdout.strip()
    work = tempfile.mkdtemp(prefix=f"kv-ci-{cache}{cores}-", dir=args.work)
    clone = os.path.join(work, "tree")
    log = os.path.join(work, "log.txt")
    env = dict(os.environ, JOBS=str(cores))
    env.pop("MAKEFLAGS", None)
    env.pop("MAKELEVEL", None)
    env["CCACHE_STATSLOG"] = os.path.join(work, "ccache-stats.log")
    if cache == "cold":
        env["CCACHE_DIR"] = os.path.join(work, "ccache")
        env["CCACHE_MAXSIZE"] = "20G"
    else:
        # The developer's build, made current: what CI finds in the cache.
        print(f"{name}: building the checkout {ROOT} first", flush=True)
        for target in ("build", "build-asan"):
            if args.phases and target not in args.phases:
                continue
            if run(["make", "-C", ROOT, target], ROOT, dict(env, JOBS=str(args.jobs)), log):
                sys.exit(f"the checkout's own `make {target}` failed; see {log}")
    subprocess.run(["git", "clone", "-q", "--no-hardlinks", ROOT, clone], check=True)
    entry = {"title": f"{cache}, {cores} cores", "date": datetime.date.today().isoformat(),
             "commit": commit, "phases": {}, "tests": None}
    if cache == "warm":
        change = os.path.join(clone, args.change)
        with open(change, "a") as f:
            f.write(PROBE.replace("{stamp}", str(int(time.time()))))
        entry["note"] = f"the change: a constant added to {args.change}"
    total_wall = total_cpu = 0.0
    first_load = load()
    for key, title, target in PHASES:
        if args.phases and key not in args.phases:
            continue
        print(f"{name}: {title}", flush=True)
        start_load, start_cpu, start = load(), children_cpu(), time.monotonic()
        try:
            rc = run(["taskset", "-c", cpus, "make", "-C", clone, target], clone, env, log)
        except Stopped:
            entry["phases"][key] = {"wall": round(time.monotonic() - start, 1),
                                    "cpu": round(children_cpu() - start_cpu, 1),
                                    "load": [start_load, load()], "stopped": True,
                                    "progress": last_progress(log)}
            save(name, entry)
            print(f"{name}: stopped in {target}; see {log}", flush=True)
            return False
        wall, cpu = time.monotonic() - start, children_cpu() - start_cpu
        total_wall += wall
        total_cpu += cpu
        entry["phases"][key] = {"wall": round(wall, 1), "cpu": round(cpu, 1),
                                "load": [start_load, load()]}
        if rc:
            entry["phases"][key]["failed"] = True
            save(name, entry)
            print(f"{name}: {target} failed; see {log}", flush=True)
            return False
        save(name, entry)
    if args.phases:
        save(name, entry)
        return True
    entry["phases"]["total"] = {"wall": round(total_wall, 1), "cpu": round(total_cpu, 1),
                                "load": [first_load, load()]}
    entry["tests"] = (f"{count_tests(clone, 'default', '-LE', 'sanitized')} tests plain, "
                      f"{count_tests(clone, 'asan')} sanitized")
    entry["cache"] = cache_hits(env["CCACHE_STATSLOG"])
    save(name, entry)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", default="warm:2,cold:2,warm:8,cold:8",
                        help="cache:cores, comma separated (default: %(default)s)")
    parser.add_argument("--change", default="core/dma.cpp",
                        help="the file the warm runs change, from the tree's root")
    parser.add_argument("--work", default=None, help="folder for the clones (default: /tmp)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(),
                        help="jobs of the checkout's own build before a warm run")
    parser.add_argument("--phases", type=lambda text: text.split(","), default=None,
                        help="only these phases, comma separated: "
                             + ",".join(key for key, _, _ in PHASES) + " (no total then)")
    parser.add_argument("--first-core", type=int, default=0,
                        help="the first of the cores a run is bound to (default: 0), so that two "
                             "measurements can run side by side on cores of their own")
    parser.add_argument("--keep", action="store_true", help="keep the clones and their logs")
    args = parser.parse_args()
    if subprocess.run(["git", "status", "--porcelain", "--untracked-files=no"], cwd=ROOT,
                      capture_output=True, text=True).stdout.strip():
        print("note: the checkout has uncommitted changes; the clones measure HEAD", flush=True)
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    ok = True
    for name in args.runs.split(","):
        ok = measure(name.strip(), args) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
