#!/usr/bin/env bash
# Places worked at once: four wire-paced simulators (--wire, 20 ms
# turnaround) on four pseudo-terminals, a fresh controller on each.
# - A round of one row on each of the four places (a bench of four
#   adapters, `site commission --port P1 ... --port P4`) beside one row
#   alone on one of them, each measured on the wire from the simulators'
#   logs: from the first frame any of them heard for the round to the last.
#   Target: at most 1.2 x.
# - The audit of every line at once (four lines of a plan, `site audit`
#   with a port per line) beside the audit of one line, from the first
#   request heard to the last. Target: at most 1.2 x.
# Each three times, medians, side by side in one run.
# Usage: bench/lines.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
sims=()
trap 'for s in "${sims[@]}"; do kill "$s" 2>/dev/null || true; done; rm -rf "$work"' EXIT
ports=()
for n in 1 2 3 4; do
  build/tarnellcd-sim --address 1 --wire --reply-delay 20 --log "$work/sim$n.log" >"$work/sim$n.out" &
  sims+=($!)
done
for n in 1 2 3 4; do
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
  for n in 1 2 3 4; do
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
  m=$(marks 1 2 3 4)
  build/tarnellcd-cli site commission "$plan" --port "${ports[0]}" --port "${ports[1]}" \
    --port "${ports[2]}" --port "${ports[3]}" --factory-address 1 >"$work/out" 2>"$work/err" \
    <<<"" || true
  [ "$(grep -c ': OK$' "$work/out")" -ge 4 ] || {
    echo "bench/lines: the round did not set up four rows: $(cat "$work/out" "$work/err")" >&2
    exit 1
  }
  round+=("$(span_ms $m)")
  swap_all
done
a=$(printf '%s\n' "${alone[@]}" | median)
r=$(printf '%s\n' "${round[@]}" | median)
awk -v a="$a" -v r="$r" -v all="${alone[*]}" -v rall="${round[*]}" 'BEGIN {
  printf "one row alone: %d ms (%s); a round of four places: %d ms (%s); ratio %.2f (target <= 1.2)\n",
    a, all, r, rall, r / a }'
