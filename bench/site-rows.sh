#!/usr/bin/env bash
# A row's cost as the plan grows: one row of a 10-row plan and one of a
# 245-row plan commissioned with --factory-address 1 on a simulated line at
# a wire's pace (--wire, 20 ms turnaround), three rows each, a fresh
# controller swapped in before each; medians, and with OLD=path/to/cli the
# same by another build side by side. Before each write every other
# address of the plan is asked, so the 245-row plan's row is mostly asking.
# Targets: the 10-row plan's row no slower than before; the 245-row plan's
# row as near its floor as the line allows: 244 asks of the time the row's
# controller takes to answer (request 8.3 ms, turnaround 20 ms, first byte
# 1 ms) and the margin, beside the 10-row plan's row.
# Usage: bench/site-rows.sh [OLD_CLI]
set -euo pipefail
cd "$(dirname "$0")/.."
old=${1:-}
work=$(mktemp -d)
sim=""
trap '[ -z "$sim" ] || kill $sim 2>/dev/null; rm -rf "$work"' EXIT
build/tarnellcd-sim --address 1 --wire --reply-delay 20 --log "$work/sim.log" >"$work/sim.out" &
sim=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
port=$(head -n1 "$work/sim.out")
[ -n "$port" ] || { echo "bench/site-rows: the simulator printed no port within 5 s" >&2; exit 1; }

plan() { # rows, file
  {
    echo 'nazwa;adres;linia1;linia2;linia3;linia4'
    for address in $(seq 2 $(($1 + 1))); do echo "Brama $address;$address;Witamy;Brama $address;;"; done
  } >"$2"
}

swap() {
  local swaps
  swaps=$(grep -c '"dir":"swap"' "$work/sim.log" || true)
  kill -USR2 "$sim"
  for _ in $(seq 50); do
    [ "$(grep -c '"dir":"swap"' "$work/sim.log" || true)" -gt "$swaps" ] && return
    sleep 0.1
  done
}

median_ms() { # cli, rows
  local cli=$1 rows=$2 times=() start end
  plan "$rows" "$work/plan-$rows.csv"
  rm -f "$work/plan-$rows-dziennik.csv"*
  for row in 2 3 4; do
    start=$(date +%s%N)
    "$cli" site commission "$work/plan-$rows.csv" --port "$port" --row "$row" \
      --factory-address 1 >/dev/null 2>"$work/err" || {
      echo "bench/site-rows: $cli, plan of $rows, row $row failed: $(cat "$work/err")" >&2
      exit 1
    }
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
    swap
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}

for rows in 10 245; do
  now=$(median_ms build/tarnellcd-cli "$rows")
  if [ -n "$old" ]; then
    before=$(median_ms "$old" "$rows")
    awk -v n="$rows" -v a="$now" -v b="$before" \
      'BEGIN { printf "a row of a %d-row plan: %d ms, before %d ms (%.2f)\n", n, a, b, a / b }'
  else
    echo "a row of a $rows-row plan: $now ms"
  fi
done
awk 'BEGIN { byte = 10 * 1000 / 9600; ask = 8 * byte + 20 + byte + 5
  printf "floor of the 245-row plan'"'"'s asks: 244 x %.1f ms = %.1f s\n", ask, 244 * ask / 1000 }'
