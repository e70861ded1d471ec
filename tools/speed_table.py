#!/usr/bin/python3
"""Runs the large-drawing, export, database and translator benchmarks of a build beside
their peers in the same run and prints the table of docs/speed.md ("Large drawings, tables
and programs"): Google Benchmark medians of the build's bench_* programs, ezdxf writing the
DXF drawing (tools/ezdxf_write_bench.py, Debian's python3), isql-fb inserting rows with a
commit each into an embedded database, xmllint --stream reading the XML export (timed by
the benchmark itself) and QPainter's own lines (in bench_graphicsdb_draw).

    tools/speed_table.py [BUILD_DIR] [RUNS] [--waits]

BUILD_DIR defaults to build, RUNS (repetitions of each benchmark, the median is taken) to 3.
After that table it prints the table of docs/speed.md ("Where users wait"): each figure beside
its peer in the same run and the target it must meet (the start of kvrun against Lua's, with
its instructions counted by callgrind; the programs of bench/programs against their Lua twins;
the NC offsets against GEOS; a program's select of 10^5 rows against Python's sqlite3; the XML
export and the .sgb base against libxml2; NURBS second derivatives against OCCT; the editor's
edit cycle against its time before). With --waits only that table.
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
WAITS_ONLY = "--waits" in sys.argv[1:]
BUILD = ARGS[0] if len(ARGS) > 0 else "build"
RUNS = int(ARGS[1]) if len(ARGS) > 1 else 3
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HERE = os.path.dirname(os.path.abspath(__file__))
UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def bench(program, pattern, runs=RUNS):
    """{name: (median real ms, counters of the last run)} of the benchmarks matching pattern."""
    out = subprocess.run([os.path.join(BUILD, "bin", program), "--benchmark_filter=" + pattern,
                          "--benchmark_format=json", "--benchmark_repetitions=%d" % runs],
                         check=True, capture_output=True, text=True).stdout
    times, counters = {}, {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        name = b["run_name"]
        times.setdefault(name, []).append(b["real_time"] * UNIT[b["time_unit"]])
        counters[name] = b
    return {n: (statistics.median(t), counters[n]) for n, t in times.items()}


def timed(command, runs=RUNS, **kw):
    """Median wall time of a command in ms."""
    spans = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, check=True, capture_output=True, **kw)
        spans.append((time.perf_counter() - start) * 1e3)
    return statistics.median(spans)


def isql_inserts(rows):
    """isql-fb: rows single inserts into an embedded database, each committed on its own."""
    folder = tempfile.mkdtemp(prefix="kv_speed_")
    db, script = os.path.join(folder, "floor.fdb"), os.path.join(folder, "floor.sql")
    with open(script, "w") as f:
        f.write("CREATE DATABASE '%s';\nCREATE TABLE T (A INTEGER, B VARCHAR(20));\nCOMMIT;\n" % db)
        for i in range(rows):
            f.write("INSERT INTO T VALUES (%d, 'row %d');\nCOMMIT;\n" % (i, i))
    spans = []
    for _ in range(RUNS):
        if os.path.exists(db):
            os.remove(db)
        start = time.perf_counter()
        subprocess.run(["isql-fb", "-q", "-bail", "-user", "SYSDBA", "-i", script], check=True, capture_output=True)
        spans.append((time.perf_counter() - start) * 1e3)
    for name in (db, script):
        os.remove(name)
    os.rmdir(folder)
    return statistics.median(spans)


def isql_select(rows):
    """isql-fb: a SELECT of rows rows of an embedded database, the tool's start included."""
    folder = tempfile.mkdtemp(prefix="kv_speed_")
    db, fill, query = (os.path.join(folder, n) for n in ("walk.fdb", "fill.sql", "walk.sql"))
    with open(fill, "w") as f:
        f.write("CREATE DATABASE '%s';\nCREATE TABLE T (ID INTEGER, NAME VARCHAR(20), W DOUBLE PRECISION);\nCOMMIT;\n" % db)
        for i in range(rows):
            f.write("INSERT INTO T VALUES (%d, 'part %d', %g);\n" % (i, i, i * 0.5))
        f.write("COMMIT;\n")
    with open(query, "w") as f:
        f.write("CONNECT '%s';\nSELECT ID, NAME, W FROM T;\n" % db)
    subprocess.run(["isql-fb", "-q", "-bail", "-user", "SYSDBA", "-i", fill], check=True, capture_output=True)
    spent = timed(["isql-fb", "-q", "-user", "SYSDBA", "-i", query])
    for name in (db, fill, query):
        os.remove(name)
    os.rmdir(folder)
    return spent


def ms(v):
    return "%.1f s" % (v / 1e3) if v >= 1000 else ("%.0f ms" % v if v >= 10 else "%.2f ms" % v)


def main():
    rows = []
    draw = bench("bench_graphicsdb_draw", "BM_(BaseOutIntoView|QPainterDrawLine|BaseOutZoomedIn|BaseOutZoomedInAfterChange|BaseOutShellOnly)/1000000")
    rows.append(("redraw of 10^6 lines from a base (`bench_graphicsdb_draw`)",
                 draw["BM_BaseOutIntoView/1000000"][0], "QPainter `drawLine` of the same lines",
                 draw["BM_QPainterDrawLine/1000000"][0]))
    zoomed = draw["BM_BaseOutZoomedIn/1000000"]
    rows.append(("the same zoomed in, one line in 180 showing, %d records visited (`BM_BaseOutZoomedIn`)"
                 % zoomed[1].get("visited", 0),
                 zoomed[0], "the walk of the segment alone, nothing drawn", draw["BM_BaseOutShellOnly/1000000"][0]))
    rows.append(("the first two zoomed-in redraws after a change, the second making the index",
                 draw["BM_BaseOutZoomedInAfterChange/1000000"][0], "two walks of the segment alone",
                 2 * draw["BM_BaseOutShellOnly/1000000"][0]))
    picks = bench("bench_graphicsdb_picks", "BM_(Picks100Element|Snaps100)(Walk)?/1000000")
    rows.append(("100 picks (FindElement, GETCODE) in 10^6 lines (`bench_graphicsdb_picks`)",
                 picks["BM_Picks100Element/1000000"][0], "the walk of the whole segment",
                 picks["BM_Picks100ElementWalk/1000000/iterations:1"][0]))
    rows.append(("100 snaps (DOGFIND: crossings, nearest points) in 10^6 lines",
                 picks["BM_Snaps100/1000000"][0], "the walk of the whole segment",
                 picks["BM_Snaps100Walk/1000000/iterations:1"][0]))
    exchange = bench("bench_graphicsdb_exchange", "BM_Export(Dxf120k|Xml/100000)")
    ezdxf = timed(["/usr/bin/python3", os.path.join(HERE, "ezdxf_write_bench.py")])
    rows.append(("DXF export of 100k lines, 10k circles, 10k texts", exchange["BM_ExportDxf120k"][0],
                 "ezdxf writing it as R12", ezdxf))
    xml = exchange["BM_ExportXml/100000"]
    rows.append(("XML export of the same drawing (peak memory growth %.0f MB)" % xml[1].get("peak_growth_MB", 0),
                 xml[0], "`xmllint --stream` reading the file", xml[1].get("xmllint_ms", float("nan"))))
    kdb = bench("bench_data_kdb", "^(KdbInsert|SqliteInsert|KdbInsertFirebird|KdbGetAndUpdate|SqliteGetAndUpdate|"
                "KdbGetWalkFirebird)(/|$)")
    isql = isql_inserts(1000)
    rows.append(("1,000 KDB INSERTs, each committed on its own (`bench_data_kdb`), SQLite",
                 kdb["KdbInsert/iterations:1"][0], "SQLite's own autocommitted inserts",
                 kdb["SqliteInsert/iterations:1"][0]))
    rows.append(("the same, Firebird", kdb["KdbInsertFirebird/iterations:1"][0],
                 "isql-fb, 1,000 inserts each committed", isql))
    rows.append(("1,000 KDB GETs and UPDATEs in turn, each committed on its own, SQLite",
                 kdb["KdbGetAndUpdate/iterations:1"][0], "SQLite's own reads and autocommitted updates",
                 kdb["SqliteGetAndUpdate/iterations:1"][0]))
    rows.append(("KDB GET of 10^4 rows, Firebird (`KdbGetWalkFirebird`)", kdb["KdbGetWalkFirebird"][0],
                 "isql-fb selecting them, its start included", isql_select(10000)))
    kbde = bench("bench_data_kbde", "^(TableAppend|ExecSqlAppend)/")
    for engine in ("Sqlite", "Firebird"):
        rows.append(("a program's table append of 10^5 rows in one transaction, %s" % engine,
                     kbde["TableAppend/%s/iterations:1" % engine][0], "the same rows as ExecSQL inserts them",
                     kbde["ExecSqlAppend/%s/iterations:1" % engine][0]))
    translate = bench("bench_runtime_translate", "BM_Translate100kLines")
    t = translate["BM_Translate100kLines"][0]
    rows.append(("translating a 100,000-line program (`bench_runtime_translate`, %.0f lines/s)" % (1e8 / t), t, "",
                 float("nan")))

    print("| work | this system | peer, same run | ratio |")
    print("|---|---|---|---|")
    for work, ours, peer, theirs in rows:
        ratio = ""
        if ours == ours and theirs == theirs and theirs > 0:
            r = ours / theirs
            ratio = "%.2fx" % r if r >= 0.1 else "1/%.0f" % (1 / r)
        peer_text = peer + (": " + ms(theirs) if theirs == theirs else "")
        print("| %s | %s | %s | %s |" % (work, ms(ours) if ours == ours else "", peer_text, ratio))


def alternated(ours, theirs, runs, cwd=None, env=None):
    """Median wall times in ms of two commands run in turn, and the median of the ratios of
    each pair (a change of the machine's load falls on both of a pair)."""
    a, b = [], []
    for _ in range(runs + 1):  # the first pair warms the caches and is not counted
        for command, spans in ((ours, a), (theirs, b)):
            start = time.perf_counter()
            subprocess.run(command, check=True, capture_output=True, cwd=cwd, env=env)
            spans.append((time.perf_counter() - start) * 1e3)
    a, b = a[1:], b[1:]
    return statistics.median(a), statistics.median(b), statistics.median(x / y for x, y in zip(a, b))


def console_bench(program, pattern):
    """{name: real ms} of one run of a benchmark program that prints its own table (it reads no
    --benchmark_format)."""
    out = subprocess.run([os.path.join(BUILD, "bin", program), "--benchmark_filter=" + pattern],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for line in re.sub(r"\x1b\[[0-9;]*m", "", out).splitlines():
        m = re.match(r"(BM_\S+)\s+([\d.]+) (ns|us|ms|s)\b", line)
        if m:
            times[m.group(1)] = float(m.group(2)) * UNIT[m.group(3)]
    return times


def start_instructions(folder, tmp):
    """Callgrind's count of instructions of kvrun running a PRINT 1 program, from a copy of
    kvrun and its libraries (as installed, without a build's bin/ beside it), with TMPDIR=tmp."""
    out = os.path.join(folder, "callgrind.out")
    env = dict(os.environ, TMPDIR=tmp, QT_QPA_PLATFORM="offscreen")
    log = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                          os.path.join(folder, "copy", "bin", "kvrun"), "print1.kav"],
                         cwd=folder, env=env, capture_output=True, text=True).stderr
    return int(re.search(r"Collected : (\d+)", log).group(1))


def waits():
    """(work, ours, peer, theirs, ratio, target, holds) rows; times in ms, counts as they are."""
    rows = []
    work = tempfile.mkdtemp(prefix="kv_waits_")
    try:
        # The start of kvrun: a copy of it and its libraries, a program that prints 1.
        copy = os.path.join(work, "copy")
        os.makedirs(os.path.join(copy, "bin"))
        shutil.copy(os.path.join(BUILD, "bin", "kvrun"), os.path.join(copy, "bin"))
        shutil.copytree(os.path.join(BUILD, "lib"), os.path.join(copy, "lib"), ignore=shutil.ignore_patterns("static"))
        with open(os.path.join(work, "print1.kav"), "w") as f:
            f.write("PRINT 1\nEND\n")
        with open(os.path.join(work, "print1.lua"), "w") as f:
            f.write("print(1)\n")
        empty, other = os.path.join(work, "empty"), os.path.join(work, "other")
        os.mkdir(empty)
        os.mkdir(other)
        for i in range(10000):
            open(os.path.join(other, "foreign-%d" % i), "w").close()
        quiet = start_instructions(work, empty)
        crowded = start_instructions(work, other)
        rows.append(("instructions of `kvrun` running `PRINT 1` (callgrind)", quiet, "", None, None,
                     "at most 4.5 million", quiet <= 4.5e6))
        rows.append(("the same with 10,000 foreign entries in the temporary folder", crowded,
                     "with none", quiet, crowded / quiet, "the same", crowded == quiet))
        env = dict(os.environ, TMPDIR=empty)
        a, b, r = alternated([os.path.join(copy, "bin", "kvrun"), "print1.kav"], ["lua5.4", "print1.lua"],
                             max(RUNS, 15), cwd=work, env=env)
        rows.append(("start of `kvrun` running `PRINT 1`", a, "`lua5.4` running `print(1)`", b, r,
                     "at most 1.5x", r <= 1.5))
        # The programs of bench/programs beside their Lua twins.
        programs = os.path.join(ROOT, "bench", "programs")
        run = os.path.join(work, "programs")
        shutil.copytree(programs, run)
        subs = sorted(n for n in os.listdir(run) if re.fullmatch(r"[A-Z0-9_]+\.kav", n))
        for name in sorted(n[:-4] for n in os.listdir(run) if n.endswith(".lua")):
            a, b, r = alternated([os.path.abspath(os.path.join(BUILD, "bin", "kvrun")), name + ".kav"] + subs,
                                 ["lua5.4", name + ".lua"], max(RUNS, 5), cwd=run, env=env)
            rows.append(("program `%s` through `kvrun`, its start included" % name, a, "its Lua 5.4 twin", b, r,
                         "at most 1.0x", r <= 1.0))
        # NC offsets beside GEOS's buffer of the same contour.
        nc = bench("bench_geometry_nc_offset_contour", "(TpsOffset|GeosBuffer)/")
        for arg, d in (("3", "0.3"), ("20", "2.0")):
            ours, theirs = nc["TpsOffset/" + arg][0], nc["GeosBuffer/" + arg][0]
            rows.append(("NC offset of a contour of 10^4 lines and arcs by %s" % d, ours,
                         "GEOS buffering the same outline", theirs, ours / theirs, "at most 1.0x", ours <= theirs))
        # A program's select of 10^5 rows beside Python's sqlite3.
        db = os.path.join(work, "db")
        os.mkdir(db)
        kbde = "SYSTEM KBDE\nDB 1 : \"assign\" = \"db\"\nDB 1 : \"open\"\nQUERY 1 : \"assign\" = DB 1\n"
        with open(os.path.join(work, "make.kav"), "w") as f:
            f.write(kbde + "QUERY 1 : \"ExecSQL\" = \"create table parts (id integer, name varchar(20), w double "
                    "precision)\"\nQUERY 1 : \"ExecSQL\" = \"insert into parts with recursive c(x) as (select 1 union "
                    "all select x + 1 from c where x < 100000) select x, 'part ' || x, x * 0.5 from c\"\nEND\n")
        with open(os.path.join(work, "walk.kav"), "w") as f:
            f.write(kbde + "QUERY 1 : \"sql\" = \"select id, name, w from parts\"\nQUERY 1 : \"open\"\nSS = 0\n"
                    "WHILE QUERY(1, \"eof\") = 0 DO BEGIN\n  SS = SS + QUERY(1, \"id\") + QUERY(1, \"w\")\n"
                    "  NN$ = QUERY$(1, \"name\")\n  QUERY 1 : \"next\"\nEND\nPRINT SS\nEND\n")
        with open(os.path.join(work, "walk.py"), "w") as f:
            f.write("import sqlite3\nc = sqlite3.connect('db/kavro.sqlite')\ns = 0\n"
                    "for i, name, w in c.execute('select id, name, w from parts'):\n    s += i + w\n    nn = name\n"
                    "print(s)\n")
        kvrun = os.path.abspath(os.path.join(BUILD, "bin", "kvrun"))
        subprocess.run([kvrun, "make.kav"], check=True, capture_output=True, cwd=work, env=env)
        a, b, r = alternated([kvrun, "walk.kav"], ["/usr/bin/python3", "walk.py"], max(RUNS, 5), cwd=work, env=env)
        rows.append(("a program's select of 10^5 rows by field names (QUERY, SQLite), its start included", a,
                     "Python's sqlite3 reading them, its start included", b, r, "at most 1.2x", r <= 1.2))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    exchange = bench("bench_graphicsdb_exchange", "BM_ExportXml/100000")
    xml = exchange["BM_ExportXml/100000"]
    lint = xml[1].get("xmllint_ms", float("nan"))
    rows.append(("XML export of 100k lines, 10k circles, 10k texts", xml[0], "`xmllint --stream` reading the file",
                 lint, xml[0] / lint, "at most 1.5x", xml[0] <= 1.5 * lint))
    sgb = bench("bench_graphicsdb_sgb", "BM_")
    for ours, theirs, what, peer in (("BM_SgbSave", "BM_Libxml2Serialise", "saving a .sgb base of 200 segments",
                                      "libxml2 serialising the same document"),
                                     ("BM_SgbLoad", "BM_Libxml2Parse", "loading it", "libxml2 parsing it")):
        o, t = sgb[ours][0], sgb[theirs][0]
        rows.append((what, o, peer, t, o / t, "at most 1.5x", o <= 1.5 * t))
    nurbs = console_bench("bench_geometry_curves_nurbs", "BM_(DerivativeN/2|OcctD2)$")
    o, t = nurbs["BM_DerivativeN/2"], nurbs["BM_OcctD2"]
    rows.append(("NURBS second derivatives (`BM_DerivativeN/2`)", o, "OCCT's `D2`", t, o / t, "at most 1.0x", o <= t))
    edit = bench("bench_cad_edit_cycle", "^edit/100000")
    o = edit["edit/100000"][0]
    before = 1120.0  # the landed tree's, 29 December 2026 (docs/speed.md)
    rows.append(("the editor's edit cycle at 10^5 lines (`bench_cad_edit_cycle` edit/100000)", o,
                 "the same before", before, o / before, "at most 0.5x", o <= 0.5 * before))
    return rows


def print_waits():
    print("| work | this system | peer, same run | ratio | target | holds |")
    print("|---|---|---|---|---|---|")
    for work, ours, peer, theirs, ratio, target, holds in waits():
        count = isinstance(ours, int)
        ours_text = "{:,}".format(ours) if count else ms(ours)
        theirs_text = "" if theirs is None else ("{:,}".format(theirs) if count else ms(theirs))
        peer_text = peer + (": " + theirs_text if theirs_text else "")
        ratio_text = "" if ratio is None else "%.2fx" % ratio
        print("| %s | %s | %s | %s | %s | %s |" % (work, ours_text, peer_text, ratio_text, target,
                                                    "yes" if holds else "no"))


if __name__ == "__main__":
    if not WAITS_ONLY:
        main()
        print()
    print_waits()
