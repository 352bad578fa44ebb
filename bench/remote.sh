#!/usr/bin/env bash
# The settings write through a real ser2net on the loopback (rfc2217://,
# the far line set by the program) beside the same write on the
# simulator's pseudo-terminal: the median of RUNS whole CLI runs each, and
# the ratio. Target: at most 1.05 x (the network adds microseconds to a
# write whose pauses are 300 ms).
# Usage: bench/remote.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
# shellcheck source=../tests/support/ser2net.sh
source tests/support/ser2net.sh
[ -x "$ser2net_program" ] ||
  { echo "bench/remote: $ser2net_program is not installed (scripts/bootstrap --test)" >&2; exit 1; }
work=$(mktemp -d)
sim=""
trap '[ -z "${ser2net_pid:-}" ] || kill $ser2net_pid 2>/dev/null; [ -z "$sim" ] || kill $sim 2>/dev/null; rm -rf "$work"' EXIT

build/tarnellcd-sim --reply-delay 20 --log "$work/sim.log" >"$work/sim.out" 2>/dev/null &
sim=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
device=$(head -n1 "$work/sim.out")
[ -n "$device" ] || { echo "bench/remote: the simulator printed no device within 5 s" >&2; exit 1; }
port=$(free_loopback_port)
start_ser2net "$device" 1200n82 "$port" "$work"

# The median of RUNS writes to PORT, in ms.
median_write() {
  local times=()
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    build/tarnellcd-cli write --settings /nonexistent/tarnellcd.ini --port "$1" >/dev/null 2>"$work/err" || {
      echo "bench/remote: write to $1 failed: $(cat "$work/err")" >&2
      exit 1
    }
    times+=($((($(date +%s%N) - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}
local_ms=$(median_write "$device")
remote_ms=$(median_write "rfc2217://127.0.0.1:$port")
awk -v l="$local_ms" -v r="$remote_ms" -v n="$runs" 'BEGIN {
  printf "write on the pseudo-terminal: %d ms; through ser2net (rfc2217://): %d ms (medians of %d)\n", l, r, n
  printf "ratio %.3f (target <= 1.05)\n", r / l }'
