#!/bin/sh
# Translates the model programs of models/ as the CAD editor does before it runs one: the
# parameter block becomes the parameters of a subroutine named after the file, the statements
# behind it its body, after the statement modules a drawing program opens. Writes NAME.OBJ3
# into the folder given.
#   tests/data/dog/make_models.sh FOLDER
set -e
here=$(cd "$(dirname "$0")" && pwd)
kvrun=${KVRUN:-$here/../../../build/bin/kvrun}
out=$1
[ -n "$out" ] || { echo "usage: make_models.sh FOLDER" >&2; exit 1; }
mkdir -p "$out"
modules=$(printf 'SYSTEM KGR\nSYSTEM GPS\nSYSTEM VEZ')
for model in "$here"/models/*.s; do
  name=$(basename "$model" .s | tr '[:lower:]' '[:upper:]')
  text="$out/$name.kav"
  if grep -q '^{\$DEFVAR}' "$model"; then
    params=$(sed -n '/^{\$DEFVAR}/,/^{\$ENDDEF}/{/=/{s/=.*//;s/[[:space:]]//g;p;};}' "$model" | paste -sd, - | sed 's/,/, /g')
    { echo "SUB $name${params:+($params)}"; echo "$modules"; sed '1,/^{\$ENDDEF}/d' "$model"; echo "SUBEND"; } > "$text"
  else
    { echo "SUB $name"; echo "$modules"; cat "$model"; echo "SUBEND"; } > "$text"
  fi
  "$kvrun" -o "$out/$name.OBJ3" "$text"
  rm -f "$text"
done
