#!/bin/sh
# Compiles hello.kav into a program file, runs it through the C host and checks what the run
# left: the host's report of a normal end and the line the program wrote.
#   check_run_program.sh BUILD RUN_PROGRAM HELLO.kav
set -eu
build=$1 host=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/kvrun" -o "$work/hello.obj3" "$source"
"$build/bin/kvxpack" --module HELLO --code "HELLO=$work/hello.obj3" "$work/HELLO.KVX"
report=$("$host" "$work/HELLO.KVX")
[ "$report" = "return code 2" ] || { echo "the host said: $report" >&2; exit 1; }
[ "$(tr -d '\r' < "$work/hello.txt")" = "hello from KAVRO" ] || { echo "the program wrote no hello.txt" >&2; exit 1; }
