#!/usr/bin/env bash
# A timed run of every libFuzzer target of the fuzz build over a scratch copy of its seeds:
# FUZZ_SECONDS each (default 10), FUZZ_TARGETS to pick some (names without "fuzz_").
# A finding (crash, leak, timeout, undefined behaviour) stops the run with its input saved
# under build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
bin=build-fuzz/bin
findings=$PWD/build-fuzz/findings  # absolute: a target may change the current folder
mkdir -p "$findings"
targets=${FUZZ_TARGETS:-$(cd "$bin" && ls fuzz_* | sed 's/^fuzz_//')}
for t in $targets; do
  corpus=$(mktemp -d)
  cp -r "tests/data/fuzz/$t/." "$corpus/" 2>/dev/null || true
  echo "fuzz $t: ${seconds}s"
  # UBSan reports end the run as findings do.
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$t-" "$corpus" >"$findings/$t.log" 2>&1 || {
    tail -40 "$findings/$t.log"
    rm -rf "$corpus"
    exit 1
  }
  rm -rf "$corpus"
done
