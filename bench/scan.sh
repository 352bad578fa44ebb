#!/usr/bin/env bash
# A full scan (addresses 1 to 246) of a simulated line at a wire's pace
# (--wire) with controllers at 3, 17 and 246, beside its floor: 246 reply
# windows of the same length, and each controller asked again three times,
# each asking its request, turnaround and reply on the wire (18.6 ms) and
# the 60 ms of quiet that ends it. With the default window and with
# --reply-window 30. Target: at most 1.1 x the floor, so that nothing but the
# windows and the askings themselves adds up.
# Usage: bench/scan.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
sim=""
trap '[ -z "$sim" ] || kill $sim 2>/dev/null; rm -rf "$work"' EXIT
# A controller that turns round in 2 ms fits the shorter window too.
build/tarnellcd-sim --address 3,17,246 --wire --reply-delay 2 --log /dev/null >"$work/sim.out" &
sim=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
port=$(head -n1 "$work/sim.out")
[ -n "$port" ] || { echo "bench/scan: the simulator printed no port within 5 s" >&2; exit 1; }

for window in 55 30; do
  start=$(date +%s%N)
  found=$(build/tarnellcd-cli scan --port "$port" --reply-window "$window" 2>/dev/null | tr '\n' ' ')
  end=$(date +%s%N)
  awk -v ms="$(( (end - start) / 1000000 ))" -v window="$window" -v found="$found" 'BEGIN {
    floor = 246 * window + 3 * 3 * (18.6 + 60)
    printf "window %d ms: found %s in %d ms; floor %d ms; ratio %.3f (target <= 1.1)\n",
      window, found, ms, floor, ms / floor }'
done
