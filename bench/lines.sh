#!/usr/bin/env bash
# Places worked at once: N wire-paced simulators (--wire, 20 ms
# turnaround; N=4 unless given) on N pseudo-terminals, a fresh controller
# on each.
# - A round of one row on each of the N places (a bench of N adapters,
#   `site commission --port P1 ... --port PN`) beside one row alone on one
#   of them, each measured on the wire from the simulators' logs: from the
#   first frame any of them heard for the round to the last. Target: at
#   most 1.2 x.
# - The audit of every line at once (N lines of a plan, `site audit` with a
#   port per line) beside the audit of one line, from the first request
#   heard to the last. Target: at most 1.2 x.
# Each three times, medians, side by side in one run.
# Usage: bench/lines.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
sims=()
trap 'for s in "${sims[@]}"; do kill "$s" 2>/dev/null || true; done; rm -rf "$work"' EXIT
places=${1:-4}
all=$(seq "$places")
ports=()
for n in $all; do
  build/tarnellcd-sim --address 1 --wire --reply-delay 20 --log "$work/sim$n.log" >"$work/sim$n.out" &
  sims+=($!)
done
for n in $all; do
  for _ in $(seq 50); do [ -s "$work/sim$n.out" ] && break; sleep 0.1; done
  ports+=("$(head -n1 "$work/sim$n.out")")
  [ -n "${ports[-1]}" ] || { echo "bench/lines: simulator $n printed no port within 5 s" >&2; exit 1; }
done

# The t_ms of every frame a simulator heard after line N of its log.
heard_after() { # log, skip
  tail -n +"$(($2 + 1))" "$1" | grep '"dir":"rx"' | sed 's/.*"t_ms":\([0-9.]*\).*/\1/'
}
# From the first frame heard to the last, over the logs given, in ms.
span_ms() { # marks... (log:skip)
  local all=()
  for mark in "$@"; do all+=($(heard_after "${mark%%:*}" "${mark##*:}")); done
  printf '%s\n' "${all[@]}" | sort -n | awk 'NR == 1 { first = $1 } { last = $1 }
    END { printf "%d\n", last - first }'
}
marks() { # sims...
  for n in "$@"; do echo "$work/sim$n.log:$(wc -l <"$work/sim$n.log")"; done
}
swap_all() {
  for n in $all; do
    local before
    before=$(grep -c '"dir":"swap"' "$work/sim$n.log" || true)
    kill -USR2 "${sims[$((n - 1))]}"
    for _ in $(seq 50); do
      [ "$(grep -c '"dir":"swap"' "$work/sim$n.log" || true)" -gt "$before" ] && break
      sleep 0.1
    done
  done
}
median() { sort -n | sed -n 2p; }

plan="$work/plan.csv"
{
  echo 'nazwa;adres;linia1;linia2;linia3;linia4'
  for address in $(seq 2 25); do echo "Brama $address;$address;Witamy;Brama $address;;"; done
} >"$plan"

alone=()
round=()
for _ in 1 2 3; do
  rm -f "$work"/plan-dziennik.csv*
  m=$(marks 1)
  printf '\n' | build/tarnellcd-cli site commission "$plan" --port "${ports[0]}" \
    --factory-address 1 >/dev/null 2>"$work/err" <<<"" || true
  alone+=("$(span_ms $m)")
  swap_all
  rm -f "$work"/plan-dziennik.csv*
  m=$(marks $all)
  args=()
  for port in "${ports[@]}"; do args+=(--port "$port"); done
  build/tarnellcd-cli site commission "$plan" "${args[@]}" --factory-address 1 >"$work/out" \
    2>"$work/err" <<<"" || true
  [ "$(grep -c ': OK$' "$work/out")" -ge "$places" ] || {
    echo "bench/lines: the round did not set up $places rows: $(cat "$work/out" "$work/err")" >&2
    exit 1
  }
  round+=("$(span_ms $m)")
  swap_all
done
# The audit: one line of the plan per simulator, each with its fresh
# controller at 1 (planned), scanned whole.
lplan="$work/lines.csv"
{
  echo 'nazwa;adres;linia;linia1;linia2;linia3;linia4'
  for n in $all; do echo "Brama $n;1;L$n;;;;"; done
} >"$lplan"
one=()
every=()
for _ in 1 2 3; do
  rm -f "$work"/lines-*
  m=$(marks 1)
  build/tarnellcd-cli site audit "$lplan" --port "L1=${ports[0]}" >/dev/null 2>"$work/err" || {
    echo "bench/lines: the audit of one line failed: $(cat "$work/err")" >&2
    exit 1
  }
  one+=("$(span_ms $m)")
  rm -f "$work"/lines-*
  m=$(marks $all)
  args=()
  for n in $all; do args+=(--port "L$n=${ports[$((n - 1))]}"); done
  build/tarnellcd-cli site audit "$lplan" "${args[@]}" >/dev/null 2>"$work/err" || {
    echo "bench/lines: the audit of $places lines failed: $(cat "$work/err")" >&2
    exit 1
  }
  every+=("$(span_ms $m)")
done
o=$(printf '%s\n' "${one[@]}" | median)
e=$(printf '%s\n' "${every[@]}" | median)
a=$(printf '%s\n' "${alone[@]}" | median)
r=$(printf '%s\n' "${round[@]}" | median)
awk -v a="$a" -v r="$r" -v n="$places" -v all="${alone[*]}" -v rall="${round[*]}" 'BEGIN {
  printf "one row alone: %d ms (%s); a round of %d places: %d ms (%s); ratio %.2f (target <= 1.2)\n",
    a, all, n, r, rall, r / a }'
awk -v o="$o" -v e="$e" -v n="$places" -v oall="${one[*]}" -v eall="${every[*]}" 'BEGIN {
  printf "the audit of one line: %d ms (%s); of %d lines at once: %d ms (%s); ratio %.2f (target <= 1.2)\n",
    o, oall, n, e, eall, e / o }'
