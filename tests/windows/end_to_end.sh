#!/usr/bin/env bash
# The real program under Xvfb, driven with xdotool: a click on "Zapisz" puts
# the three frames of the default write on the line; then "300" typed into
# the address and sent from the keyboard through the menu (Alt, Down, Z)
# goes out unchecked as 0x2C: the menu bar taking the keyboard is not
# leaving the field. But Alt, then a click into the next field, is: the
# address becomes "1", the status line says "Wartość poza zakresem" and the
# next "Zapisz" sends 0x01. Closed from its menu, the program ends with
# status 0.
# Usage: end_to_end.sh PATH/TO/tarnellcd PATH/TO/tarnellcd-sim
set -euo pipefail
# Say where an unchecked command stopped the test, not only its exit status.
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
program=$1
simulator=$2
# shellcheck source=../support/needs.sh
source "$(dirname "$0")/../support/needs.sh"
needs "end to end" xvfb-run xdotool import convert tesseract
work=$(mktemp -d)
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "end to end: $*" >&2
  exit 1
}

# A copy of the program, so that its settings file lands in our folder.
cp "$program" "$work/tarnellcd"
"$simulator" --log "$work/sim.log" >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
device=$(head -n1 "$work/sim.out")
[ -n "$device" ] || fail "the simulator printed no device within 5 s"
printf '[Config]\nComPort=%s\n' "$device" >"$work/tarnellcd.ini"

support=$(cd "$(dirname "$0")/../support" && pwd)
export work support
status=0
timeout 120 xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -euo pipefail
  LC_ALL=pl_PL.UTF-8 "$work/tarnellcd" 2>"$work/program.err" &
  app=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "Orvend TarnelLCD v1.0" | head -n1) ||
    { echo "the window \"Orvend TarnelLCD v1.0\" did not appear within 30 s" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # "Zapisz" sits at 8,184 (201 x 25) in the client area, below the menu bar.
  menu=$(( HEIGHT - 362 ))
  xdotool mousemove $(( X + 100 )) $(( Y + menu + 196 )) click 1
  # The next write only once this one has ended.
  source "$support/status_line.sh"
  status_line_until "OK" 30 "$work/after-write.png" "$work/status" "$X" "$Y" "$WIDTH" \
    "$HEIGHT" || { echo "the click'"'"'s write did not end in OK!: $(cat "$work/status.txt")" >&2; exit 1; }
  xdotool mousemove $(( X + 164 )) $(( Y + menu + 18 )) click 1
  xdotool key ctrl+a
  xdotool type 300
  xdotool key alt
  sleep 0.3
  xdotool key Down
  sleep 0.3
  xdotool key z
  # Its reply request on the line, then its verdict: the countdown must not
  # write over what the next step shows.
  for _ in $(seq 100); do
    [ "$(grep -c "\"dir\":\"rx\"" "$work/sim.log")" -ge 6 ] && break
    sleep 0.1
  done
  status_line_until "OK" 30 "$work/after-keyboard-write.png" "$work/status" "$X" "$Y" "$WIDTH" \
    "$HEIGHT" || { echo "the keyboard'"'"'s write did not end in OK!: $(cat "$work/status.txt")" >&2; exit 1; }
  xdotool key alt
  sleep 0.3
  xdotool mousemove $(( X + 164 )) $(( Y + menu + 42 )) click 1
  status_line_until "poza zakresem" 10 "$work/after-alt-click.png" "$work/status" "$X" "$Y" \
    "$WIDTH" "$HEIGHT" || true # judged below
  xdotool mousemove $(( X + 100 )) $(( Y + menu + 196 )) click 1
  sleep 1.5
  # Plik -> Koniec: Alt, Down, c.
  xdotool key alt
  sleep 0.3
  xdotool key Down
  sleep 0.3
  xdotool key c
  for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
  if kill -0 $app 2>/dev/null; then
    kill $app
    echo "the program did not end within 10 s of Plik -> Koniec" >&2
    exit 1
  fi
  wait $app || { echo "the program ended with status $?: $(cat "$work/program.err")" >&2; exit 1; }
' || status=$?
[ "$status" -ne 124 ] || fail "the session under Xvfb did not end within 120 s"
[ "$status" -eq 0 ] || fail "the session under Xvfb failed (status $status)"

rx=$(grep '"dir":"rx"' "$work/sim.log" | sed 's/.*"hex":"\([^"]*\)".*/\1/')
expected="00 7F 01 4B 50 D2 66 D8
00 7E 0A 01 00 00 09 7A
01 04 00 00 00 00 0A F0"
[ "$(echo "$rx" | head -n3)" = "$expected" ] || fail "the click's write: $(cat "$work/sim.log")"
[ "$(echo "$rx" | sed -n 4p | cut -c1-8)" = "00 7F 2C" ] ||
  fail "the keyboard's write did not send address 300 as 0x2C: $(cat "$work/sim.log")"
grep -q 'poza zakresem' "$work/status.txt" ||
  fail "after Alt and a click into the next field the status line reads '$(cat "$work/status.txt")'"
[ "$(echo "$rx" | sed -n 7p | cut -c1-8)" = "00 7F 01" ] ||
  fail "after Alt and a click, the address was not reset to 1: $(cat "$work/sim.log")"
echo "end to end: the click's write put the default frames on the line; the menu's, 300 as 0x2C;"
echo "  Alt and a click into the next field reset 300 to 1 and said so"
