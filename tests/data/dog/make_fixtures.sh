#!/bin/sh
# Draws the fixture bases with the graphics database's own writer: each program here makes
# the .dog base of its name. A program that is a subroutine runs as the CAD editor runs its
# programs, with the models of models/ under the alias LIB. Run from anywhere after a build:
# tests/data/dog/make_fixtures.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
kvrun=${KVRUN:-$here/../../../build/bin/kvrun}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
KVRUN=$kvrun "$here/make_models.sh" "$work/models"
aliases="$work/data/KAVRO Technology/KavroCAD/Version 3"
mkdir -p "$aliases"
printf '[ModelAliases]\r\nCount=1\r\nAlias1Name=LIB\r\nAlias1Path=%s\r\n' "$work/models" > "$aliases/kcad33.ini"
cd "$here"
for program in *.kav; do
  if grep -qi '^SUB ' "$program"; then
    XDG_DATA_HOME="$work/data" "$kvrun" --editor "$program"
  else
    "$kvrun" "$program"
  fi
done
