#!/bin/sh
# The peer of bench_cad_edit_cycle's edit and redraw cases: LibreCAD opening and printing the
# same drawing (n lines (i*0.1, 0)-(i*0.1, 10), n/10 circles at (i, 20) r 0.5, n/10 texts "T"i at
# (i, 30) height 0.25) written as an ASCII DXF. Prints the seconds of one open-and-print.
# Usage: tools/edit_cycle_librecad.sh [N=100000] [RUNS=3]
set -eu
n=${1:-100000}
runs=${2:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$n" "$dir/peer.dxf" <<'PY'
import sys
n, out = int(sys.argv[1]), sys.argv[2]
with open(out, "w") as f:
    w = lambda *pairs: f.write("".join(f"{c}\n{v}\n" for c, v in pairs))
    w((0, "SECTION"), (2, "ENTITIES"))
    for i in range(n):
        w((0, "LINE"), (8, "0"), (10, i * 0.1), (20, 0.0), (11, i * 0.1), (21, 10.0))
    for i in range(n // 10):
        w((0, "CIRCLE"), (8, "0"), (10, float(i)), (20, 20.0), (40, 0.5))
    for i in range(n // 10):
        w((0, "TEXT"), (8, "0"), (10, float(i)), (20, 30.0), (40, 0.25), (1, f"T{i}"))
    w((0, "ENDSEC"), (0, "EOF"))
PY
export QT_QPA_PLATFORM=offscreen
best=
for _ in $(seq "$runs"); do
  start=$(date +%s.%N)
  librecad dxf2pdf -a -o "$dir/peer.pdf" "$dir/peer.dxf" >/dev/null 2>&1
  t=$(echo "$(date +%s.%N) - $start" | bc)
  [ -s "$dir/peer.pdf" ] || { echo "LibreCAD wrote no PDF" >&2; exit 1; }
  rm -f "$dir/peer.pdf"
  if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
done
echo "librecad_open_print/$n $best s (best of $runs)"
