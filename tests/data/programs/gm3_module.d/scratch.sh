#!/bin/sh
# Run by the program: which of the 3-D module's files lie in the scratch folder of the
# program (this script's parent; the folder it holds open), and which names in the current
# folder are still links.
dir=$(readlink /proc/$PPID/fd/* 2>/dev/null | grep '/kavro-[^/]*$' | head -n 1)
line="scratch:"
for name in GM3.Prm GM3.SHD gm3.con gm3.ssd gm3.SPL; do
  if [ -n "$dir" ] && [ -f "$dir/$name" ]; then line="$line $name"; fi
done
line="$line; links:"
for name in GM3.Prm GM3.SHD gm3.con gm3.ssd gm3.SPL; do
  if [ -L "$name" ]; then line="$line $name"; fi
done
printf '%s\r\n' "$line" > scratch.txt
