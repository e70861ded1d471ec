#!/usr/bin/env bash
# The DXF reader beside ezdxf's: ezdxf writes the R12 drawing of the import benchmark
# (100,000 lines, 10,000 circles, 10,000 texts), times its own readfile of it, and the
# benchmark reads the same file (bench/cad_exchange_dxf_import.cpp); then kvrun imports it
# with IMPORTDXF into a new base, timed beside the same program without the import (best of
# three each). Run from the source tree after a build of bench_cad_exchange_dxf_import, kvrun
# and KCAD.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${BENCH:-build/bin/bench_cad_exchange_dxf_import}
kvrun=${KVRUN:-build/bin/kvrun}
file=$(mktemp --suffix=.dxf)
work=$(mktemp -d)
trap 'rm -rf "$file" "$work"' EXIT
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

# The best wall time of three runs of the program (its lines given) by kvrun, in seconds.
best_run() {
  printf '%s\r\n' "$@" > "$work/prog.kav"
  local best=""
  for _ in 1 2 3; do
    local s e
    s=$(date +%s.%N)
    (cd "$work" && "$OLDPWD/$kvrun" prog.kav > /dev/null)
    e=$(date +%s.%N)
    best=$(echo "$s $e $best" | awk '{t = $2 - $1; if ($3 == "" || t < $3) print t; else print $3}')
  done
  echo "$best"
}
head=("SYSTEM KGR" "SYSTEM GPS" "SYSTEM VEZ" "SYSTEM SETS" 'NEWBASE "b.dog"' 'MKSEGM "A"')
empty=$(best_run "${head[@]}" "END")
import=$(best_run "${head[@]}" "IMPORTDXF \"$file\", 1" "END")
echo "kvrun without the import: $empty s; with IMPORTDXF of the 120k entities as records: $import s"
