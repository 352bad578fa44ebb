#!/usr/bin/env bash
# Wall time of a whole `tarnellcd-cli write` against the simulator (20 ms
# reply delay), over RUNS runs, beside its floor: 300 ms of pauses, three
# 8-byte frames and an 8-byte reply at 9600 baud (8.3 ms each), and the reply
# delay. Target: median at most floor + 15 ms. A pseudo-terminal moves bytes
# at once, so here the wire time is not spent and the median can sit below
# the floor; on a real adapter it is.
# Usage: bench/cli_write.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
work=$(mktemp -d)
trap 'kill $sim 2>/dev/null || true; rm -rf "$work"' EXIT
build/tarnellcd-sim --reply-delay 20 --log /dev/null > "$work/sim.out" &
sim=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
port=$(head -n1 "$work/sim.out")

for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  build/tarnellcd-cli write --port "$port" --settings "$work/none.ini" >/dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
done | sort -n | awk -v runs="$runs" '
  { v[NR] = $1 / 1000 }
  END {
    floor = 300 + 4 * 10 * 8 * 1000 / 9600 + 20
    median = v[int((NR + 1) / 2)]
    printf "runs: %d\nwall time: median %.1f ms, max %.1f ms\n", runs, median, v[NR]
    printf "floor: %.1f ms; target median <= %.1f ms: %s\n", floor, floor + 15,
           median <= floor + 15 ? "met" : "NOT met"
  }'
