#!/usr/bin/env bash
# scripts/run.sh in a scratch tree with stand-ins for the set-up command, the simulator and the
# program: it builds only the program and the simulator, says so in one line, keeps the
# compiler's lines to itself unless the build fails, and asks for a screen before building.
set -uo pipefail
run_sh="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts"
cp "$run_sh" "$tree/scripts/run.sh"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The stand-in set-up notes its arguments, talks like a compiler and leaves the two programs.
cat >"$tree/setup" <<'SETUP'
#!/usr/bin/env bash
echo "$*" >"$(dirname "$0")/asked"
echo "[1/2] Building CXX object app/CMakeFiles/app.dir/MainForm.cpp.o"
echo "warning: something the compiler says" >&2
[ -n "${FAIL_BUILD:-}" ] && { echo "error: the build broke" >&2; exit 1; }
mkdir -p build/release/tools build/release/app
cat >build/release/tools/instrument-sim <<'SIM'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do [ "$1" = --link-file ] && echo /dev/null >"$2"; shift; done
exec sleep 30
SIM
printf '#!/bin/sh\necho "the program ran on $PL_PORT_MAP"\n' >build/release/app/powersupply
chmod +x build/release/tools/instrument-sim build/release/app/powersupply
SETUP
chmod +x "$tree/setup"

# A good build: one line of its own, then the program.
out="$(cd /tmp && DISPLAY=:99 PL_SETUP="$tree/setup" bash "$tree/scripts/run.sh" 2>&1)"
status=$?
[ $status -eq 0 ] || fail "run.sh ended with $status: $out"
[ "$(cat "$tree/asked" 2>/dev/null)" = "release powersupply instrument-sim" ] ||
  fail "the set-up was asked for '$(cat "$tree/asked" 2>/dev/null)', not the program and the simulator alone"
[ "$(grep -c '' <<<"$out")" -eq 2 ] || fail "more than one line besides the program's: $out"
grep -q '^run: building' <<<"$out" || fail "no line saying what it does: $out"
grep -q 'the program ran on COM1=/dev/null' <<<"$out" || fail "the program did not run: $out"
grep -q -e Building -e warning <<<"$out" && fail "the compiler's lines reached the user: $out"

# A failing build shows why, and starts nothing.
rm -f "$tree/asked"
out="$(FAIL_BUILD=1 DISPLAY=:99 PL_SETUP="$tree/setup" bash "$tree/scripts/run.sh" 2>&1)"
status=$?
[ $status -eq 1 ] || fail "a failing build ended with $status"
grep -q 'error: the build broke' <<<"$out" || fail "the failing build's lines were not shown: $out"
grep -q 'the program ran' <<<"$out" && fail "the program started after a failed build"

# No screen: said at once, before any building.
rm -f "$tree/asked"
out="$(env -u DISPLAY -u WAYLAND_DISPLAY PL_SETUP="$tree/setup" bash "$tree/scripts/run.sh" 2>&1)"
status=$?
[ $status -eq 2 ] || fail "without a screen it ended with $status"
[ -e "$tree/asked" ] && fail "it built without a screen to run on"

[ $failures -eq 0 ] && echo "run.sh: all cases passed"
exit $((failures > 0))
