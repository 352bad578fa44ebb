#!/usr/bin/env bash
# The real program under Xvfb on a line behind a real ser2net: the port
# "rfc2217://127.0.0.1:P" is typed into the port window (Plik ->
# Konfiguracja), saved, and "Zapisz" ends in "OK!" with the three frames on
# a line that ser2net opened at 1200 baud and 2 stop bits and the program
# set to the controller's. Skipped (77), and said, where there is no
# ser2net.
# Usage: network_window.sh PATH/TO/tarnellcd PATH/TO/tarnellcd-sim
set -euo pipefail
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
program=$1
simulator=$2
# shellcheck source=../support/needs.sh
source "$(dirname "$0")/../support/needs.sh"
needs "network window" xvfb-run xdotool import convert tesseract
# shellcheck source=../support/ser2net.sh
source "$(dirname "$0")/../support/ser2net.sh"
[ -x "$ser2net_program" ] ||
  cannot_run "network window" "$ser2net_program is not installed (Debian's ser2net)"
work=$(mktemp -d)
sim_pid=""
cleanup() {
  [ -z "${ser2net_pid:-}" ] || kill "$ser2net_pid" 2>/dev/null || true
  [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "network window: $*" >&2
  exit 1
}

cp "$program" "$work/tarnellcd"
"$simulator" --log "$work/sim.log" >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
device=$(head -n1 "$work/sim.out")
[ -n "$device" ] || fail "the simulator printed no device within 5 s"

port=$(free_loopback_port)
[ -n "$port" ] || fail "no free loopback port found"
start_ser2net "$device" 1200n82 "$port" "$work" || fail "no server"
port=$ser2net_port

support=$(cd "$(dirname "$0")/../support" && pwd)
export work port support
status=0
timeout 120 xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -euo pipefail
  LC_ALL=pl_PL.UTF-8 "$work/tarnellcd" 2>"$work/program.err" &
  app=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "Orvend TarnelLCD v1.0" | head -n1) ||
    { echo "the window \"Orvend TarnelLCD v1.0\" did not appear within 30 s" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  menu=$(( HEIGHT - 362 ))
  # Plik -> Konfiguracja: Alt, Down, k.
  xdotool key alt
  sleep 0.3
  xdotool key Down
  sleep 0.3
  xdotool key k
  ports=$(timeout 10 xdotool search --sync --onlyvisible --name "^Konfiguracja$" | head -n1) ||
    { echo "the port window did not appear within 10 s" >&2; exit 1; }
  # Its list takes the focus; the name replaces what it holds.
  xdotool key --window "$ports" ctrl+a
  xdotool type --window "$ports" "rfc2217://127.0.0.1:$port"
  eval "$(xdotool getwindowgeometry --shell --prefix P_ "$ports")"
  # Its "Zapisz" sits at 72,40 (65 x 25).
  xdotool mousemove $(( P_X + 104 )) $(( P_Y + 52 )) click 1
  sleep 0.5
  # The main window"s "Zapisz" at 8,184 (201 x 25), below the menu bar.
  xdotool mousemove $(( X + 100 )) $(( Y + menu + 196 )) click 1
  source "$support/status_line.sh"
  status_line_until "OK!" 30 "$work/after-write.png" "$work/status" "$X" "$Y" "$WIDTH" "$HEIGHT" ||
    true # judged below, with the sim'"'"'s log
  kill $app
  wait $app || true
' || status=$?
[ "$status" -ne 124 ] || fail "the session under Xvfb did not end within 120 s"
[ "$status" -eq 0 ] || fail "the session under Xvfb failed (status $status)"

grep -q "ComPort=rfc2217://127.0.0.1:$port" "$work/tarnellcd.ini" ||
  fail "the port window did not save the name: $(cat "$work/tarnellcd.ini" 2>/dev/null)"
fault=$(default_write_fault "$work/sim.log")
[ -z "$fault" ] || fail "the write through ser2net: $fault"
grep -q 'OK!' "$work/status.txt" || fail "after Zapisz the status line reads '$(cat "$work/status.txt")'"
echo "network window: the port typed in the port window reached ser2net; Zapisz set its line and ended in OK!"
