#!/bin/sh
# Draws the fixture bases with the graphics database's own writer: each program here makes
# the .dog base of its name. Run from anywhere after a build: tests/data/dog/make_fixtures.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
kvrun=${KVRUN:-$here/../../../build/bin/kvrun}
cd "$here"
for program in *.kav; do
  "$kvrun" "$program"
done
