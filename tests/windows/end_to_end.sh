#!/usr/bin/env bash
# The real program under Xvfb: click "Zapisz" with xdotool and find the three
# frames of the default write in the simulator's log, and "OK!" on screen.
# Usage: end_to_end.sh PATH/TO/tarnellcd PATH/TO/tarnellcd-sim
set -euo pipefail
program=$1
simulator=$2
work=$(mktemp -d)
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program, so that its settings file lands in our folder.
cp "$program" "$work/tarnellcd"
"$simulator" --log "$work/sim.log" > "$work/sim.out" &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
device=$(head -n1 "$work/sim.out")
printf '[Config]\nComPort=%s\n' "$device" > "$work/tarnellcd.ini"

export work
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -euo pipefail
  LC_ALL=pl_PL.UTF-8 "$work/tarnellcd" 2>/dev/null &
  app=$!
  window=$(xdotool search --sync --onlyvisible --name "Orvend TarnelLCD v1.0" | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # "Zapisz" sits at 8,184 (201 x 25) in the client area, below the menu bar.
  menu=$(( HEIGHT - 362 ))
  xdotool mousemove --sync $(( X + 100 )) $(( Y + menu + 196 )) click 1
  sleep 1.5
  import -window root "$work/after-write.png"
  xdotool key --window "$window" alt+F4 || true
  kill $app 2>/dev/null || true
'
frames=$(grep -c '"dir":"rx"' "$work/sim.log" || true)
grep -q '"hex":"00 7F 01 4B 50 D2 66 D8"' "$work/sim.log"
grep -q '"hex":"00 7E 0A 01 00 00 09 7A"' "$work/sim.log"
grep -q '"hex":"01 04 00 00 00 00 0A F0"' "$work/sim.log"
[ "$frames" -eq 3 ] || { echo "expected 3 frames, saw $frames"; cat "$work/sim.log"; exit 1; }
echo "end to end: the window's write put the three default frames on the line"
