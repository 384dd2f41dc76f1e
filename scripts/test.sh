#!/usr/bin/env bash
# Sets up, builds and runs every test: the optimised build (g++), with one short run of each of
# its benchmark programs (scripts/bench-smoke.sh), then the sanitizer build (clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, which also builds the fuzzing harnesses over
# the same compile of the libraries; it starts, at low priority, as the optimised tests start),
# then the harnesses' check (scripts/fuzz.sh: their inputs
# replayed, a few seconds of fuzzing each).  Exits non-zero on the first failure, naming
# the test cases that failed.  scripts/ci-time.sh times it as CI runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${PL_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

# The cases that failed, from CTest's log of every program's output: those gtest reports as
# failed, and the case a program was running when it crashed (a sanitizer report, a signal).
failed_cases() {
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { running = "" }
    /^\[ RUN      \] / { running = $4 }
    /^\[       OK \] / { running = "" }
    /^\[  FAILED  \] [^ ]+ \(/ { if (!seen[$4]++) print "[  FAILED  ] " $4; running = "" }
    /^<end of output>$/ { if (running != "" && !seen[running]++) print "[  FAILED  ] " running " (the program ended inside it)"; running = "" }
  ' "$1"
}

# Runs one tree's test programs whole: a failing case shows in its output, and its name is
# repeated after the summary.  The programs wait on real time (pseudo-terminals, the X server,
# injected input) for about half their run, so twice as many as there are jobs keep the cores
# busy; their waits are bounded for a loaded machine, and CTest starts the longest first (their
# COST).
# The programs' temporary folder (TMPDIR) is a fresh one, which a passing run leaves empty; its
# name stays short, as the file dialogs' tests show a folder inside it whole in a narrow field.
run_tests() {
  local config="$1" tmp left
  tmp="$(mktemp -d "${TMPDIR:-/tmp}/plt-XXXXXX")"
  echo "== $config: test"
  if ! TMPDIR="$tmp" ctest --test-dir "build/$config" --output-on-failure -j "$((jobs * 2))"; then
    echo "== $config: failed test cases"
    failed_cases "build/$config/Testing/Temporary/LastTest.log"
    exit 1
  fi
  left="$(find "$tmp" -mindepth 1 -maxdepth 1)"
  rm -rf "$tmp"
  if [ -n "$left" ]; then
    echo "== $config: the tests left these in their temporary folder"
    echo "$left"
    exit 1
  fi
}

echo "== release: build"
scripts/setup.sh release
# The sanitizer tree builds meanwhile, at the lowest priority: the optimised tree's tests and
# benchmarks leave the cores idle while they wait, and the compilers take only those moments (a
# test that can run always goes first).  Its output follows once it is needed.
asan_log="build/asan-build.log"
setsid nice -n 19 scripts/setup.sh asan >"$asan_log" 2>&1 &
asan_pid=$!
trap 'kill -TERM -- "-$asan_pid" 2>/dev/null || true' EXIT
run_tests release
# Each benchmark program once, briefly: one that crashes or throws fails the run.
echo "== bench: smoke"
scripts/bench-smoke.sh build/release
echo "== asan: build"
asan_status=0
wait "$asan_pid" || asan_status=$?
trap - EXIT
cat "$asan_log"
if ((asan_status != 0)); then
  echo "== asan: build failed (status $asan_status)"
  exit 1
fi
run_tests asan
echo "== fuzz: check"
scripts/fuzz.sh check
echo "== all tests passed"
