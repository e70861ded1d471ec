#!/bin/sh
# Instructions (callgrind) of two start-ups, for each build folder given, in one run so that
# the builds are compared on the same machine state: kvrun running a `PRINT 1` program, and
# the demo host (examples/run_demo.sh) running the demo offscreen to its saved picture.
#
#   bench/startup_instructions.sh BUILD_FOLDER...      (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- "$here/../build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'PRINT 1\nEND\n' > "$work/print1.kav"

# The instruction count callgrind reports for a command, run with the temporary folder $tmp. A
# run looks for the scratch folders of ended runs in the user's own folder there, whatever else
# the temporary folder holds: the kvrun start is counted with an empty one and with one holding
# 10,000 entries of others, and the two counts must be the same.
mkdir "$work/empty" "$work/other"
i=0
while [ $i -lt 10000 ]; do
  : > "$work/other/foreign-$i"
  i=$((i + 1))
done
tmp="$work/empty"
instructions() {
  TMPDIR="$tmp" valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" > /dev/null 2> "$work/log" ||
    { cat "$work/log" >&2; exit 1; }
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

printf '%-40s %16s %20s %16s\n' build "kvrun PRINT 1" "10,000 others in tmp" "demo host"
for build in "$@"; do
  build=$(cd "$build" && pwd)
  # kvrun runs from a copy of it and of the libraries beside it: a run looks for the resource
  # library in the program's folder first, and a build's bin/ with hundreds of test programs in
  # it makes that look dearer than an installed kvrun's.
  copy="$work/copy"
  rm -rf "$copy" && mkdir -p "$copy/bin" "$copy/lib"
  cp "$build/bin/kvrun" "$copy/bin/"
  find "$build/lib" -mindepth 1 -maxdepth 1 ! -name static -exec cp -r {} "$copy/lib/" \;
  tmp="$work/empty"
  print=$(cd "$work" && QT_QPA_PLATFORM=offscreen instructions "$copy/bin/kvrun" "$work/print1.kav")
  tmp="$work/other"
  crowded=$(cd "$work" && QT_QPA_PLATFORM=offscreen instructions "$copy/bin/kvrun" "$work/print1.kav")
  tmp="$work/empty"
  env -u DISPLAY -u WAYLAND_DISPLAY "$here/../examples/run_demo.sh" "$build" > /dev/null
  demo=$(cd "$work" && QT_QPA_PLATFORM=offscreen instructions "$build/examples/demo")
  printf '%-40s %16s %20s %16s\n' "$build" "$print" "$crowded" "$demo"
done
