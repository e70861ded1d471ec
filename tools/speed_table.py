#!/usr/bin/python3
"""Runs the large-drawing, export, database and translator benchmarks of a build beside
their peers in the same run and prints the table of docs/speed.md ("Large drawings, tables
and programs"): Google Benchmark medians of the build's bench_* programs, ezdxf writing the
DXF drawing (tools/ezdxf_write_bench.py, Debian's python3), isql-fb inserting rows with a
commit each into an embedded database, xmllint --stream reading the XML export (timed by
the benchmark itself) and QPainter's own lines (in bench_graphicsdb_draw).

    tools/speed_table.py [BUILD_DIR] [RUNS]

BUILD_DIR defaults to build, RUNS (repetitions of each benchmark, the median is taken) to 3.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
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


if __name__ == "__main__":
    main()
