#!/usr/bin/env bash
# Times the README's test command as CI meets it: a fresh clone, the compiler cache off, the
# whole run pinned to two cores.  Prints the wall and CPU time of each phase and of the whole run.
#
#   scripts/ci-time.sh [commit] (default HEAD)
#
# CI_TIME_CPUS picks the cores (default 0,1: taskset's list form); CI_TIME_KEEP=1 keeps the
# clone and its log (otherwise removed when the run passes).  Exits with the test command's
# status.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rev="${1:-HEAD}"
cpus="${CI_TIME_CPUS:-0,1}"
work="$(mktemp -d "${TMPDIR:-/tmp}/ci-time-XXXXXX")"
git clone -q --no-local "$root" "$work/src"
git -C "$work/src" checkout -q --detach "$rev"
echo "ci-time: $(git -C "$work/src" log -1 --format='%h %s') on cores $cpus, in $work"

log="$work/test.log"
# Each output line gets its arrival time; a phase runs from its marker to the next one.  Markers
# are the test command's "== <phase>: <step>" lines (a fuzz harness's own lines read
# "== fuzz <harness>: ...", with no colon straight after the first word, and are not markers).
# At a marker the test command has reaped the previous phase's processes, so its children's CPU
# time (/proc/<pid>/stat, user and system, in clock ticks) then counts every phase before it.
stamp() {
  local line pid ticks stat
  while IFS= read -r line; do
    ticks=-
    if [[ "$line" =~ ^==\ [a-z]+:\  ]]; then
      pid="$(cat "$work/pid" 2>/dev/null || true)"
      ticks=0
      if [ -n "$pid" ] && stat="$(cat "/proc/$pid/stat" 2>/dev/null)"; then
        read -r -a fields <<<"${stat##*) }"
        ticks=$((fields[11] + fields[12] + fields[13] + fields[14]))
      fi
    fi
    printf '%s %s %s\n' "$EPOCHREALTIME" "$ticks" "$line"
  done
}
# CPU seconds (user and system) of the finished child processes: the machine's load changes wall
# times, much less the CPU a run takes.  times runs in this shell (a pipe or a substitution would
# report a subshell's children), its output kept in a file.
cpu_seconds() {
  awk 'NR == 2 { s = 0; for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] }; printf "%.1f", s }' "$1"
}
times >"$work/cpu.before"
start="$EPOCHREALTIME"
set +e
# The test command leaves its process id for stamp (taskset and the command replace the shell).
CCACHE_DISABLE=1 bash -c 'echo "$$" >"$1"; shift; exec "$@"' pid "$work/pid" \
  taskset -c "$cpus" "$work/src/scripts/test.sh" 2>&1 | stamp >"$log"
rc="${PIPESTATUS[0]}"
set -e
end="$EPOCHREALTIME"
times >"$work/cpu.after"

# Each phase: wall time, then CPU seconds; the last phase's CPU is what the whole run's leaves.
awk -v start="$start" -v end="$end" -v rc="$rc" -v cpu="$(cpu_seconds "$work/cpu.after")" -v cpu0="$(cpu_seconds "$work/cpu.before")" -v hz="$(getconf CLK_TCK)" '
  function show(name, from, to, c) { printf "  %-32s %7.1f s  (%5.1f min)  CPU %7.1f s\n", name, to - from, (to - from) / 60, c }
  {
    t = $1; ticks = $2; line = substr($0, length($1) + length($2) + 3)
    if (ticks != "-") {
      if (name != "") show(name, from, t, (ticks - fromticks) / hz)
      name = substr(line, 4); from = t; fromticks = ticks
    }
  }
  END {
    if (name != "") show(name, from, end, cpu - cpu0 - fromticks / hz)
    printf "  %-32s %7.1f s  (%5.1f min)%s\n", "total", end - start, (end - start) / 60, rc == 0 ? "" : "  FAILED (status " rc ")"
    printf "  %-32s %7.1f s\n", "CPU (user and system)", cpu - cpu0
  }' "$log"

if ((rc != 0)); then
  echo "ci-time: the test command failed; its output is in $log" >&2
  tail -40 "$log" | cut -d' ' -f3- >&2
elif [ -z "${CI_TIME_KEEP:-}" ]; then
  rm -rf "$work"
fi
exit "$rc"
