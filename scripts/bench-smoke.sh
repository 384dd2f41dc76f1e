#!/usr/bin/env bash
# Runs each benchmark program of a build tree once, as briefly as it runs (one repetition, the
# shortest time, PL_BENCH_QUICK for those whose one iteration is long; the figures thrown away),
# so that a benchmark that crashes, hangs or lets an exception out fails the test command.  Usage: scripts/bench-smoke.sh [tree] (default
# build/release, which builds them).  bench/program_cpu.sh is a shell script timing the whole
# program, not a benchmark program: it is not run here.
set -euo pipefail
cd "$(dirname "$0")/.."
tree="${1:-build/release}"
logs="$tree/bench-smoke"
rm -rf "$logs"
mkdir -p "$logs"
export PL_DISPLAY=headless PL_BENCH_QUICK=1
# Their scratch files in memory where possible: the test command builds the sanitizer tree
# meanwhile, and a benchmark that syncs its database would wait behind the compilers' writes (the
# figures of this run mean nothing anyway).
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base="${TMPDIR:-/tmp}"
scratch="$(mktemp -d "$base/pl-bench-smoke-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
failed=0
for bin in "$tree"/bench/bench_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  start="$EPOCHREALTIME"
  rc=0
  timeout --signal=KILL 300 "$bin" --benchmark_min_time=0.000001 --benchmark_repetitions=1 \
    >"$logs/$name.log" 2>&1 || rc=$?
  seconds="$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')"
  if ((rc == 0)); then
    echo "== bench $name: ran in $seconds s"
  else
    echo "== bench $name: FAILED (exit status $rc after $seconds s)"
    tail -20 "$logs/$name.log"
    failed=$((failed + 1))
  fi
done
((failed == 0)) || { echo "bench: $failed benchmark programs failed"; exit 1; }
