#!/usr/bin/env bash
# One controller of a site commissioned with --factory-address against a
# simulated line at a wire's pace (--wire, 20 ms turnaround), beside two
# floors at 9600 baud (1.04 ms a byte):
# - the first: one reply window at the factory address (55 ms), the three
#   settings frames and their 300 ms of pauses, the countdown's reply
#   (20 ms turnaround, 8 bytes) and the two display frames (96 bytes);
# - the floor of the steps commissioning takes, which the first leaves out:
#   the factory address asked twice to its answer's end (8 bytes out, 20 ms,
#   8 back) instead of the window, the settings frames (their pauses run
#   while they cross the wire), the countdown's reply, each display frame
#   followed by the 100 ms the settings frames keep between two frames to a
#   controller, and the new address asked once more.
# Five rows, a fresh controller swapped in before each; the median is
# printed. Target: at most 1.2 x the floor of the steps.
# Usage: bench/site.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
sim=""
trap '[ -z "$sim" ] || kill $sim 2>/dev/null; rm -rf "$work"' EXIT
build/tarnellcd-sim --address 1 --wire --reply-delay 20 --log "$work/sim.log" >"$work/sim.out" &
sim=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
port=$(head -n1 "$work/sim.out")
[ -n "$port" ] || { echo "bench/site: the simulator printed no port within 5 s" >&2; exit 1; }
{
  echo 'nazwa;adres;linia1;linia2;linia3;linia4'
  for address in 11 12 13 14 15; do echo "Brama $address;$address;Witamy;Brama $address;;"; done
} >"$work/plan.csv"

times=()
for row in 2 3 4 5 6; do
  start=$(date +%s%N)
  build/tarnellcd-cli site commission "$work/plan.csv" --port "$port" --row "$row" \
    --factory-address 1 >/dev/null 2>"$work/err" || {
    echo "bench/site: row $row failed: $(cat "$work/err")" >&2
    exit 1
  }
  end=$(date +%s%N)
  times+=($(((end - start) / 1000000)))
  swaps=$(grep -c '"dir":"swap"' "$work/sim.log" || true)
  kill -USR2 "$sim"
  for _ in $(seq 50); do
    [ "$(grep -c '"dir":"swap"' "$work/sim.log" || true)" -gt "$swaps" ] && break
    sleep 0.1
  done
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
awk -v ms="$median" -v all="${times[*]}" 'BEGIN {
  byte = 10 * 1000 / 9600
  ask = 8 * byte + 20 + 8 * byte
  first = 55 + 3 * 8 * byte + 300 + 20 + 8 * byte + 2 * 48 * byte
  steps = 2 * ask + 300 + ask + 2 * 100 + ask
  printf "one controller: %d ms (median of %s)\n", ms, all
  printf "floor without the checks and display pauses: %d ms; ratio %.2f\n", first, ms / first
  printf "floor of the steps taken: %d ms; ratio %.2f (target <= 1.2)\n", steps, ms / steps }'
