#!/usr/bin/env bash
# The DXF reader beside ezdxf's: ezdxf writes the R12 drawing of the import benchmark
# (100,000 lines, 10,000 circles, 10,000 texts), times its own readfile of it, and the
# benchmark reads the same file (bench/cad_exchange_dxf_import.cpp). Run from the source tree
# after a build of bench_cad_exchange_dxf_import.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${BENCH:-build/bin/bench_cad_exchange_dxf_import}
file=$(mktemp --suffix=.dxf)
trap 'rm -f "$file"' EXIT
/usr/bin/python3 - "$file" <<'PY'
import sys, time
import ezdxf
doc = ezdxf.new("R12")
msp = doc.modelspace()
for i in range(100000):
    msp.add_line((i * 0.1, 0), (i * 0.1, 10))
for i in range(10000):
    msp.add_circle((i, 20), 0.5)
for i in range(10000):
    msp.add_text("T%d" % i, dxfattribs={"insert": (i, 30), "height": 0.25})
doc.saveas(sys.argv[1])
best = min(
    (lambda s: (ezdxf.readfile(sys.argv[1]), time.perf_counter() - s)[1])(time.perf_counter()) for _ in range(3))
print("ezdxf readfile of 120k entities: %.3f s" % best)
PY
KV_BENCH_DXF="$file" "$bench" --benchmark_filter=BM_ReadDxf120k --benchmark_min_time=3
