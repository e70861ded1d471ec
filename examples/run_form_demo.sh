#!/bin/sh
# Builds the form demo (examples/form_demo), packs it into a host executable that runs it
# through the launcher library, and runs it: in a window when there is a display, else
# offscreen with KV_KEYS (default "{Click 40 30}": one click on the picture, then the window
# is asked to close). The demo's routines write one line "Action Owner Tag" per event into
# a file beside the host; its path is printed.
#
#   examples/run_form_demo.sh [BUILD_FOLDER]      (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src="$here/form_demo"
build=$(cd "${1:-$here/../build}" && pwd)
out="$build/examples"
mkdir -p "$out"
cd "$out"

# The model: the class description compiled and saved as a model file (beside the program
# that saves it).
cp "$src/savemodel.kav" "$out/savemodel.kav"
rm -f "$out/FORMDEMO.KMD"
"$build/bin/kvrun" --model "$src/formdemo.kcs" "$out/savemodel.kav" >/dev/null
# The routines in their library, the program with its model.
"$build/bin/kvrun" --lib "$out/FORMDEMO.KVL" "$src/INITW.kav" "$src/START.kav" "$src/HANDLERGR.kav" \
  "$src/HANDLERWIN.kav" "$src/HANDLERMENU.kav" "$src/PAINT.kav"
"$build/bin/kvrun" -o "$out/formdemo.obj3" "$src/formdemo.kav"
"$build/bin/kvxpack" --module FORMDEMO --code "FORMDEMO=$out/formdemo.obj3" --model "$out/FORMDEMO.KMD" \
  "$out/formdemo.kvx"
# The window's help file: the help fixture, compiled at build time.
if [ -f "$build/generated/help/help.chm" ]; then cp "$build/generated/help/help.chm" "$out/formdemo.chm"; fi
# The host finds the launcher and the run-time in build/lib beside its own folder.
"$build/bin/mkhost" --krn KavroX3 --kvx "$out/formdemo.kvx" "$out/formdemo"

rm -f "$out/events.txt"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "form demo: running in a window; click the picture, then close the window"
  "$out/formdemo"
else
  KV_KEYS="${KV_KEYS:-{Click 40 30\}}" QT_QPA_PLATFORM=offscreen "$out/formdemo"
fi
if [ ! -f "$out/events.txt" ]; then
  echo "form demo: the program wrote no events" >&2
  exit 1
fi
echo "form demo: events written to $out/events.txt"
