#!/bin/sh
# Translates examples/demo.kav, packs it into a host executable and runs it: in a window when
# there is a display, else offscreen. The program saves its picture; its path is printed.
#
#   examples/run_demo.sh [BUILD_FOLDER]      (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
out="$build/examples"
mkdir -p "$out"

"$build/bin/kvrun" -o "$out/demo.obj3" "$here/demo.kav"
"$build/bin/kvxpack" --module DEMO --screen 800x600 --code "DEMO=$out/demo.obj3" "$out/demo.kvx"
# The host finds the run-time in build/lib beside its own folder.
"$build/bin/mkhost" --krn QEL --kvx "$out/demo.kvx" "$out/demo"

rm -f "$out/demo.bmp"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: running in a window; press a key in it to end"
  "$out/demo"
else
  QT_QPA_PLATFORM=offscreen "$out/demo"
fi
if [ ! -f "$out/demo.bmp" ]; then
  echo "demo: the program saved no picture" >&2
  exit 1
fi
echo "demo: picture saved to $out/demo.bmp"
