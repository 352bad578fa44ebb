#!/usr/bin/env bash
# One row of a site set up from the site window beside the same row set up
# by `site commission --row`, on a line at a wire's pace (--wire, 20 ms
# turnaround), each measured on the wire: from the first byte the
# simulator heard for the row to the last (its log's times), so that the
# window's start and the person's Enter are not in it. Three runs each, a
# fresh simulator a run; medians and their ratio. Target: at most 1.1 x.
# Then, while the window sets up a row (its controller looked for over the
# whole line) and while it audits the line, how long Ctrl+O takes to bring
# its dialog (three times each; the largest). Target: at most 200 ms.
# Not measured here: opening a plan of 246 rows, and one of 500 rows with
# faults, beside a bare table view.
# Usage: xvfb-run -a bench/site-window.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ -n "${DISPLAY:-}" ] || { echo "bench/site-window: no display: run it under xvfb-run -a" >&2; exit 1; }
# shellcheck source=../tests/support/x_windows.sh
source tests/support/x_windows.sh
work=$(mktemp -d)
sim=""
app=""
trap '[ -z "$sim" ] || kill $sim 2>/dev/null; [ -z "$app" ] || kill $app 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "bench/site-window: $*" >&2; exit 1; }

printf '%s\n' 'nazwa;adres;bramka;linia1;linia2;linia3;linia4' \
  'Brama wjazdowa;3;7,5;Witamy;Brama wjazdowa;Proszę czekać;' 'Furtka;17;12,5;Furtka;;;' >"$work/plan.txt"

start_sim() { # ADDRESSES
  rm -f "$work/sim.log" "$work/sim.out"
  build/tarnellcd-sim --address "$1" --wire --reply-delay 20 --log "$work/sim.log" \
    --link "$work/line" >"$work/sim.out" 2>/dev/null &
  sim=$!
  for _ in $(seq 50); do [ -e "$work/line" ] && break; sleep 0.1; done
  [ -e "$work/line" ] || fail "the simulator made no line within 5 s"
}
stop_sim() { kill "$sim"; wait "$sim" 2>/dev/null || true; sim=""; }
# The row's span on the wire, in ms: first to last frame the simulator heard.
wire_span() {
  grep '"dir":"rx"' "$work/sim.log" | sed 's/.*"t_ms":\([0-9.]*\).*/\1/' |
    awk 'NR == 1 { first = $1 } { last = $1 } END { printf "%.0f\n", last - first }'
}
# open_window FOLDER: the site window on FOLDER/plan.csv, found and given
# the focus; sets app and window.
open_window() {
  "$work/program/tarnellcd-obiekt" "$1/plan.csv" 2>/dev/null &
  app=$!
  window=$(wait_for_window "^Obiekt: plan.csv$" 30) || fail "the site window did not appear within 30 s"
  sleep 1
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

cli=()
for run in 1 2 3; do
  start_sim 1
  mkdir -p "$work/cli-$run"
  cp "$work/plan.txt" "$work/cli-$run/plan.csv"
  build/tarnellcd-cli site commission "$work/cli-$run/plan.csv" --port "$work/line" --row 2 \
    --factory-address 1 >/dev/null 2>"$work/err" || fail "the console's row: $(cat "$work/err")"
  cli+=("$(wire_span)")
  stop_sim
done

mkdir -p "$work/program"
cp build/tarnellcd-obiekt "$work/program/"
printf '[Config]\nComPort=%s\n' "$work/line" >"$work/program/tarnellcd.ini"
printf '[Obiekt]\nAdresFabryczny=1\n' >"$work/program/tarnellcd-obiekt.ini"
window_run=()
for run in 1 2 3; do
  start_sim 1
  mkdir -p "$work/window-$run"
  cp "$work/plan.txt" "$work/window-$run/plan.csv"
  journal=$work/window-$run/plan-dziennik.csv
  open_window "$work/window-$run"
  begun() { grep -q ";rozpoczęty;" "$journal" 2>/dev/null; }
  press_until 30 begun -- F5 Return || fail "F5 and Enter began no row within 30 s"
  for _ in $(seq 150); do grep -q ";OK;" "$journal" 2>/dev/null && break; sleep 0.2; done
  grep -q ";OK;" "$journal" || fail "the window's row was not done within 30 s"
  window_run+=("$(wire_span)")
  kill "$app"; wait "$app" 2>/dev/null || true; app=""
  stop_sim
done
cli_ms=$(median "${cli[@]}")
window_ms=$(median "${window_run[@]}")
echo "one row on the wire: site commission --row ${cli_ms} ms, the site window ${window_ms} ms (medians of 3)"
awk -v w="$window_ms" -v c="$cli_ms" 'BEGIN { printf "ratio %.3f (target <= 1.1)\n", w / c }'

# answer_ms: Ctrl+O to its dialog on the screen, three times while the
# window works on the line; the largest, in ms.
answer_ms() {
  local worst=0 asked took
  for _ in 1 2 3; do
    # Without a window manager the focus does not come back by itself.
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    asked=$(date +%s%N)
    xdotool key ctrl+o
    took=""
    for _ in $(seq 500); do
      if window_search "^Otwórz plan obiektu$" >/dev/null; then
        took=$((($(date +%s%N) - asked) / 1000000))
        break
      fi
      sleep 0.02
    done
    [ -n "$took" ] || fail "no dialog within 10 s of Ctrl+O"
    [ "$took" -le "$worst" ] || worst=$took
    xdotool key Escape
    for _ in $(seq 50); do window_gone "^Otwórz plan obiektu$" && break; sleep 0.1; done
    sleep 0.5
  done
  echo "$worst"
}

# A row whose controller is looked for over the whole line (about 14 s),
# then the audit of a line of two controllers; Ctrl+O during each.
start_sim 1
mkdir -p "$work/answer"
cp "$work/plan.txt" "$work/answer/plan.csv"
printf '[Obiekt]\nAdresFabryczny=\n' >"$work/program/tarnellcd-obiekt.ini"
open_window "$work/answer"
journal=$work/answer/plan-dziennik.csv
press_until 30 begun -- F5 Return || fail "F5 and Enter began no row within 30 s"
sleep 1
during_row=$(answer_ms)
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Escape # the run, stopped while it looks
kill "$app"; wait "$app" 2>/dev/null || true; app=""
stop_sim

start_sim 3,17
mkdir -p "$work/audit"
cp "$work/plan.txt" "$work/audit/plan.csv"
open_window "$work/audit"
xdotool key F6
sleep 1
during_audit=$(answer_ms)
echo "Ctrl+O to its dialog on the screen, the largest of 3: ${during_row} ms during a row, ${during_audit} ms"
echo "  during the audit (target <= 200 ms; found by polling every 20 ms, xdotool's own time included)"
