#!/usr/bin/env bash
# The program's share of a core while it polls the simulator, and its CPU per 100 reply bytes.
#
#   bench/program_cpu.sh [BUILD_DIR] [SECONDS]      (default build/release, 60 s)
#   BAUD=38400 bench/program_cpu.sh ...              (4800, 9600 (default), 19200 or 38400)
#
# Starts the simulator and the program as scripts/run.sh does (desktop driver, under xvfb-run on a
# 1280x1024 screen, the size the program is judged at), both on cores 6,7 (CORES) holding the
# benchmark cores' lock, lets the program start for 8 s, then reads the processor time (utime +
# stime from /proc/<pid>/stat) of the program and of the X server, whose work of taking in the
# program's pixels belongs to the program's cost, and the simulator's written bytes
# (/proc/<pid>/io wchar, its replies) over SECONDS.  "core" is the program and the server
# together.  The reply rate follows the program's turnaround and the machine's load, so CPU per 100
# reply bytes is the figure that compares.
# Then, in the same run on the same cores, the bare poller (bench/bare_poller: the program's three
# measurement queries in a plain loop woken by every received byte) against a simulator of its
# own for SECONDS: what any poller costs on this machine, which varies from machine to machine
# far more than the program's figure over it ("over bare").
# BAUD is the line's rate: the program's settings (the first field of Config.dat beside it, the
# baud index) are set to it for the run and put back after.
# With PROFILE_CMD set (for example "perf stat -e context-switches -p"), that command is also run
# on the program's pid over the same window, its output on standard error.
# With BENCH_LOCK_HELD=1 the caller holds the lock already: two builds measured side by side, each
# on a core of its own (CORES=6 and CORES=7, then swapped), meet the same load on the machine.
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
seconds=${2:-60}
cores=${CORES:-6,7}
baud=${BAUD:-9600}
case "$baud" in
  4800) index=0 ;; 9600) index=1 ;; 19200) index=2 ;; 38400) index=3 ;;
  *) echo "program_cpu: BAUD is 4800, 9600, 19200 or 38400" >&2; exit 2 ;;
esac
for f in "$build/app/powersupply" "$build/tools/instrument-sim" "$build/bench/bare_poller"; do
  [ -x "$f" ] || { echo "program_cpu: $f is not built" >&2; exit 2; }
done
work=$(mktemp -d)
config="$build/app/Config.dat"
restore() {
  kill ${sim_pid:-} ${app_pid:-} 2>/dev/null || true
  wait 2>/dev/null || true
  if [ -f "$work/Config.dat" ]; then cp "$work/Config.dat" "$config"; fi
  rm -rf "$work"
}
trap restore EXIT
# The baud index is a little-endian 32-bit number at the start of the settings file.
if [ -f "$config" ]; then
  cp "$config" "$work/Config.dat"
  printf "\\x$(printf %02x "$index")" | dd of="$config" bs=1 seek=0 count=1 conv=notrunc status=none
elif [ "$baud" != 9600 ]; then
  echo "program_cpu: $config is missing: run the program once first" >&2
  exit 2
fi

# A simulator on the measured cores; its device path is in $work/device.
start_simulator() {
  rm -f "$work/device"
  taskset -c "$cores" "$build/tools/instrument-sim" --model-table "$build/app/PowerType.dat" \
    --link-file "$work/device" </dev/null >/dev/null 9>&- &
  sim_pid=$!
  for _ in $(seq 50); do [ -s "$work/device" ] && break; sleep 0.1; done
  [ -s "$work/device" ] || { echo "program_cpu: the simulator did not start" >&2; exit 1; }
}

measure() {
  start_simulator
  PL_PORT_MAP="COM1=$(cat "$work/device")" PL_DISPLAY=desktop \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    sh -c 'echo $$ >"$1"; exec taskset -c "$2" "$3"' sh "$work/app.pid" "$cores" "$build/app/powersupply" \
    >/dev/null 2>&1 9>&- &
  local xvfb=$!
  sleep 8
  app_pid=$(cat "$work/app.pid")
  # The server is the Xvfb that xvfb-run started (its child).
  local server_pid=""
  for p in $(ps -o pid= --ppid "$xvfb"); do
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = Xvfb ] && server_pid=$p
  done
  [ -n "$server_pid" ] || { echo "program_cpu: no X server found under xvfb-run" >&2; exit 1; }
  local hz cpu0 cpu1 x0 x1 w0 w1
  hz=$(getconf CLK_TCK)
  cpu0=$(awk '{print $14 + $15}' "/proc/$app_pid/stat")
  x0=$(awk '{print $14 + $15}' "/proc/$server_pid/stat")
  w0=$(awk '/^wchar/ {print $2}' "/proc/$sim_pid/io")
  if [ -n "${PROFILE_CMD:-}" ]; then
    # shellcheck disable=SC2086
    timeout -s INT "$seconds" $PROFILE_CMD "$app_pid" >&2 || true
  else
    sleep "$seconds"
  fi
  cpu1=$(awk '{print $14 + $15}' "/proc/$app_pid/stat")
  x1=$(awk '{print $14 + $15}' "/proc/$server_pid/stat")
  w1=$(awk '/^wchar/ {print $2}' "/proc/$sim_pid/io")
  kill "$app_pid" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  awk -v c="$((cpu1 - cpu0))" -v x="$((x1 - x0))" -v hz="$hz" -v s="$seconds" -v baud="$baud" -v b="$((w1 - w0))" 'BEGIN {
    pms = c * 1000 / hz
    xms = x * 1000 / hz
    ms = pms + xms
    printf "%d baud: core %.1f %% (program %.1f %%, X server %.1f %%)  reply bytes/s %.0f  CPU per 100 reply bytes %.2f ms\n",
      baud, ms / 10 / s, pms / 10 / s, xms / 10 / s, b / s, b ? ms * 100 / b : 0
  }' | tee "$work/program.txt"
}

# The bare poller on the same cores, against a simulator of its own.
measure_bare() {
  start_simulator
  taskset -c "$cores" "$build/bench/bare_poller" "$(cat "$work/device")" "$baud" "$seconds" 9>&- | tee "$work/bare.txt"
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  # The program's CPU per 100 reply bytes over the bare poller's.
  awk 'FNR == 1 { for (i = 1; i < NF; i++) if ($i == "bytes" && $(i + 1) ~ /^[0-9.]+$/) v[FILENAME] = $(i + 1) }
       END { p = v[ARGV[1]]; b = v[ARGV[2]]; if (b > 0) printf "over bare: %.2f (CPU per 100 reply bytes)\n", p / b }' \
    "$work/program.txt" "$work/bare.txt"
}

if [ -z "${BENCH_LOCK_HELD:-}" ]; then
  exec 9>>/tmp/bench-cores.lock
  flock 9
fi
measure
measure_bare
