#!/usr/bin/python3
"""Writes the export benchmark's drawing (bench/graphicsdb_exchange.cpp) as R12 with ezdxf
and prints the time, for comparison with BM_ExportDxf120k. Run with the system's python3."""
import os
import tempfile
import time

import ezdxf

start = time.perf_counter()
doc = ezdxf.new("R12")
msp = doc.modelspace()
for i in range(100000):
    msp.add_line((i * 0.1, 0), (i * 0.1, 10))
for i in range(10000):
    msp.add_circle((i, 20), 0.5)
for i in range(10000):
    msp.add_text("T%d" % i, dxfattribs={"insert": (i, 30), "height": 0.25})
path = os.path.join(tempfile.gettempdir(), "kv_bench_ezdxf.dxf")
doc.saveas(path)
print("ezdxf R12 write of 120k entities: %.3f s" % (time.perf_counter() - start))
os.remove(path)
