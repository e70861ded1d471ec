#!/bin/sh
# Writes its arguments, one per line, to result.txt in the current folder.
printf '%s\n' "$@" > result.txt
