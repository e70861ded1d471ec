#!/usr/bin/env bash
# A timed run of every libFuzzer target of the fuzz build over a scratch copy of its seeds:
# FUZZ_SECONDS each (default 10), FUZZ_TARGETS to pick some (names without "fuzz_"),
# FUZZ_JOBS targets at a time (default 1; every target for 60 s is 50 minutes one by one).
# A finding (crash, leak, timeout, undefined behaviour) fails the run with its input saved
# under build-fuzz/findings/; the other targets still run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
jobs=${FUZZ_JOBS:-1}
bin=$PWD/build-fuzz/bin
findings=$PWD/build-fuzz/findings  # absolute: a target may change the current folder
seeds=$PWD/tests/data/fuzz
mkdir -p "$findings"
targets=${FUZZ_TARGETS:-$(cd "$bin" && ls fuzz_* | sed 's/^fuzz_//')}

run_one() {
  local t=$1 corpus
  corpus=$(mktemp -d)
  cp -r "$seeds/$t/." "$corpus/" 2>/dev/null || true
  echo "fuzz $t: ${seconds}s"
  # UBSan reports end the run as findings do.
  if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$t-" "$corpus" >"$findings/$t.log" 2>&1; then
    tail -40 "$findings/$t.log"
    echo "fuzz $t: FINDING (build-fuzz/findings/$t.log)"
    rm -rf "$corpus"
    return 1
  fi
  rm -rf "$corpus"
}
export -f run_one
export seconds bin findings seeds

printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}
