#!/usr/bin/env bash
# Runs each program of bench/programs/ through kvrun (translation and run, the way a user
# starts one) and its Lua 5.4 twin (and LuaJIT with -joff when installed) in the same run, their
# runs taking turns so that a change in the machine's load falls on both, checks that both print
# the same, and prints the best time of each with the ratio.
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

# time_of OUT CMD...: the wall time in microseconds of one run of CMD; its output goes to OUT.
time_of() {
  local out=$1 t0 t1
  shift
  t0=$(date +%s%N)
  "$@" >"$out" 2>"$work/err" || { cat "$work/err" >&2; return 1; }
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000 ))
}

seconds() { awk -v us="$1" 'BEGIN { printf "%.3f", us / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1fx", a / b }'; }
lower() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

# best_of CMD...: the best wall time in seconds of $runs runs; the output goes to $work/out.
best_of() {
  local best="" t
  for _ in $(seq "$runs"); do
    t=$(time_of "$work/out" "$@") || return 1
    best=$(lower "$best" "$t")
  done
  seconds "$best"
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
  # The runs of each take turns, so that a change in the machine's load falls on both.
  kbest="" lbest="" jbest="" failed=0
  for _ in $(seq "$runs"); do
    t=$(cd "$work" && time_of "$work/kout" "$kvrun" "$p.kav" $subs) || { failed=1; break; }
    kbest=$(lower "$kbest" "$t")
    t=$(time_of "$work/lout" lua5.4 "$src/$p.lua") || { failed=1; break; }
    lbest=$(lower "$lbest" "$t")
    if [ -n "$luajit" ]; then
      t=$(time_of "$work/jout" "$luajit" -joff "$src/$p.lua") || { failed=1; break; }
      jbest=$(lower "$jbest" "$t")
    fi
  done
  if [ "$failed" = 1 ]; then echo "$p: a run failed" >&2; status=1; continue; fi
  kout=$(cat "$work/kout")
  lout=$(cat "$work/lout")
  if [ "$kout" != "$lout" ]; then echo "$p: kvrun printed '$kout', lua '$lout'" >&2; status=1; fi
  if [ "${STEPPED:-0}" = 1 ]; then
    sout=$(cd "$work" && "$kvrun" --stepped "$p.kav" $subs) || { echo "$p: kvrun --stepped failed" >&2; status=1; }
    if [ "$sout" != "$kout" ]; then echo "$p: the stepped run printed '$sout', the fast run '$kout'" >&2; status=1; fi
  fi
  printf "%-10s %9s %9s %7s" "$p" "$(seconds "$kbest")" "$(seconds "$lbest")" "$(ratio "$kbest" "$lbest")"
  [ -n "$luajit" ] && printf " %9s %7s" "$(seconds "$jbest")" "$(ratio "$kbest" "$jbest")"
  printf "\n"
done
exit $status
