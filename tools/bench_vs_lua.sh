#!/usr/bin/env bash
# Runs each program of bench/programs/ through kvrun (translation and run, the way a user
# starts one) and its Lua 5.4 twin (and LuaJIT with -joff when installed) in the same run,
# checks that both print the same, and prints the best time of each with the ratio.
# With STEPPED=1 each program also runs once in single steps (kvrun --stepped), which must print
# the same as the fast run.
# Usage: [STEPPED=1] tools/bench_vs_lua.sh [runs] [program...]   (default 3 runs, every program)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
shift || true
kvrun=$(realpath -m "${KVRUN:-build/bin/kvrun}")
[ -x "$kvrun" ] || { echo "build first: $kvrun is missing" >&2; exit 1; }
command -v lua5.4 >/dev/null || { echo "lua5.4 is not installed (Debian package lua5.4)" >&2; exit 1; }
luajit=$(command -v luajit || true)
src=$PWD/bench/programs
programs=${*:-$(cd "$src" && ls *.lua | sed 's/\.lua$//')}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# best_of CMD...: the best wall time in seconds of $runs runs; the output goes to $work/out.
best_of() {
  local best="" t0 t1 t
  for _ in $(seq "$runs"); do
    t0=$(date +%s%N)
    "$@" >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; return 1; }
    t1=$(date +%s%N)
    t=$(( (t1 - t0) / 1000 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.3f", us / 1e6 }'
}

# What every kvrun time includes: the start of the process and the run-time (an empty program).
printf 'END\n' >"$work/empty.kav"
echo "start of kvrun (an empty program): $(cd "$work" && best_of "$kvrun" empty.kav) s"
printf "%-10s %9s %9s %7s" program kavro lua5.4 ratio
[ -n "$luajit" ] && printf " %9s %7s" "luajit" ratio
printf "\n"
status=0
# The subroutine texts the programs call (upper-case names), put beside each program.
subs=$(cd "$src" && ls | grep -E '^[A-Z0-9_]+\.kav$' || true)
for p in $programs; do
  (cd "$work" && rm -f ./*.kav && cp "$src/$p.kav" . && for s in $subs; do cp "$src/$s" .; done)
  kt=$(cd "$work" && best_of "$kvrun" "$p.kav" $subs) || { echo "$p: kvrun failed" >&2; status=1; continue; }
  kout=$(cat "$work/out")
  lt=$(best_of lua5.4 "$src/$p.lua")
  lout=$(cat "$work/out")
  if [ "$kout" != "$lout" ]; then echo "$p: kvrun printed '$kout', lua '$lout'" >&2; status=1; fi
  if [ "${STEPPED:-0}" = 1 ]; then
    sout=$(cd "$work" && "$kvrun" --stepped "$p.kav" $subs) || { echo "$p: kvrun --stepped failed" >&2; status=1; }
    if [ "$sout" != "$kout" ]; then echo "$p: the stepped run printed '$sout', the fast run '$kout'" >&2; status=1; fi
  fi
  printf "%-10s %9s %9s %7s" "$p" "$kt" "$lt" "$(awk -v a="$kt" -v b="$lt" 'BEGIN { printf "%.1fx", a / b }')"
  if [ -n "$luajit" ]; then
    jt=$(best_of "$luajit" -joff "$src/$p.lua")
    printf " %9s %7s" "$jt" "$(awk -v a="$kt" -v b="$jt" 'BEGIN { printf "%.1fx", a / b }')"
  fi
  printf "\n"
done
exit $status
