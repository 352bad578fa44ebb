#!/usr/bin/env bash
# The real program under Xvfb, its port on a loopback listener on which the
# open waits: a window (ImageMagick's display) covers the lower part of the
# main window, "Zapisz" is clicked, the cover goes while the open waits,
# and a picture taken then shows the uncovered part drawn again, as it was
# before. Then the status line says "Nie można otworzyć portu !". Skipped
# (77), and said, where a tool is missing or where the machine was too slow
# to take the picture within the open's wait.
# Usage: open_wait_window.sh PATH/TO/tarnellcd PATH/TO/quiet_port
set -euo pipefail
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
program=$1
quiet_port=$2
# shellcheck source=../support/needs.sh
source "$(dirname "$0")/../support/needs.sh"
needs "open wait window" xvfb-run xdotool import convert compare tesseract display
work=$(mktemp -d)
port_pid=""
cleanup() {
  [ -z "$port_pid" ] || kill "$port_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "open wait window: $*" >&2
  exit 1
}

# The first kind of wait the link calls the window back in: the connection,
# else the server's confirmation of the line. Each probe takes one open's
# wait (3 s).
name=""
for kind in takes-no-connection says-nothing; do
  "$quiet_port" "$kind" >"$work/port.out" &
  port_pid=$!
  for _ in $(seq 150); do [ "$(wc -l <"$work/port.out")" -ge 2 ] && break; sleep 0.1; done
  [ "$(wc -l <"$work/port.out")" -ge 2 ] ||
    fail "quiet_port $kind did not print its port and its probe within 15 s"
  if [ "$(sed -n 2p "$work/port.out")" -gt 0 ]; then
    name=$(head -n1 "$work/port.out")
    break
  fi
  kill "$port_pid"
  wait "$port_pid" 2>/dev/null || true
  port_pid=""
done
[ -n "$name" ] || fail "the link did not call StatusSink::openWaits while a network open waited"

cp "$program" "$work/tarnellcd"
printf '[Config]\nComPort=%s\n' "$name" >"$work/tarnellcd.ini"
convert -size 209x110 xc:magenta "$work/cover.png"
support=$(cd "$(dirname "$0")/../support" && pwd)
export work support
status=0
timeout 150 xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -euo pipefail
  source "$support/x_windows.sh"
  source "$support/status_line.sh"
  LC_ALL=pl_PL.UTF-8 "$work/tarnellcd" 2>"$work/program.err" &
  app=$!
  window=$(wait_for_window "^Orvend TarnelLCD v1.0$" 60) || {
    kill -0 $app 2>/dev/null && running="still running" || running="ended"
    echo "the window \"Orvend TarnelLCD v1.0\" did not appear within 60 s (the program $running;" \
      "it said: $(cat "$work/program.err"))" >&2
    exit 1
  }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  menu=$(( HEIGHT - 362 ))
  # The display group (0,224, 217 x 121 below the menu bar), inside its frame.
  area="209x110+$(( X + 4 ))+$(( Y + menu + 230 ))"
  sleep 1
  import -window root "$work/before.png"
  convert "$work/before.png" -crop "$area" +repage "$work/before-area.png"
  magenta() { convert "$1" -fill black +opaque magenta -fill white -opaque magenta -format "%[fx:mean]" info:; }
  judged=""
  for try in 1 2 3; do
    display -title tarnellcd-cover -geometry "+$(( X + 4 ))+$(( Y + menu + 230 ))" "$work/cover.png" &
    cover=$!
    wait_for_window "^tarnellcd-cover$" 20 >/dev/null ||
      { echo "the cover did not appear within 20 s" >&2; exit 1; }
    covered=0
    for _ in $(seq 50); do
      import -window root "$work/covered.png"
      convert "$work/covered.png" -crop "$area" +repage "$work/covered-area.png"
      awk -v m="$(magenta "$work/covered-area.png")" "BEGIN { exit !(m > 0.95) }" &&
        { covered=1; break; }
      sleep 0.2
    done
    [ "$covered" = 1 ] || { echo "the cover never showed over the window" >&2; exit 1; }
    # "Zapisz" at 8,184 (201 x 25), below the menu bar, clear of the cover.
    start=$(date +%s%N)
    xdotool mousemove $(( X + 100 )) $(( Y + menu + 196 )) click 1
    sleep 0.5
    kill $cover
    wait $cover 2>/dev/null || true
    for _ in $(seq 25); do window_gone "^tarnellcd-cover$" && break; sleep 0.1; done
    sleep 0.5
    import -window root "$work/during.png"
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    status_line_until "portu" 20 "$work/after.png" "$work/status" "$X" "$Y" "$WIDTH" "$HEIGHT" ||
      { echo "the open did not end in \"Nie można otworzyć portu !\" within 20 s: $(cat "$work/status.txt")" >&2; exit 1; }
    # The open waits 3 s: a picture finished sooner was taken while it waited.
    if [ "$took" -lt 2700 ]; then
      judged=$try
      break
    fi
    echo "try $try: the picture came ${took} ms after the click, maybe after the open" >&2
    sleep 4 # past any open still waiting, which would take the next click
  done
  [ -n "$judged" ] || { echo "too slow" >"$work/verdict"; kill $app; exit 0; }
  convert "$work/during.png" -crop "$area" +repage "$work/during-area.png"
  left=$(magenta "$work/during-area.png")
  difference=$(compare -metric RMSE "$work/before-area.png" "$work/during-area.png" null: 2>&1 |
    sed "s/.*(\(.*\))/\1/") || true
  echo "$left $difference" >"$work/verdict"
  kill $app
  wait $app 2>/dev/null || true
' || status=$?
[ "$status" -ne 124 ] || fail "the session under Xvfb did not end within 150 s"
[ "$status" -eq 0 ] || fail "the session under Xvfb failed (status $status)"
read -r left difference <"$work/verdict"
if [ "$left" = "too" ]; then
  echo "open wait window: skipped: in three tries no picture came within the open's 3 s wait (a busy machine)"
  exit 77
fi
awk -v left="$left" 'BEGIN { exit !(left < 0.02) }' ||
  fail "while the open waited, $left of the uncovered part still showed the cover: the window was not drawn"
awk -v d="$difference" 'BEGIN { exit !(d < 0.15) }' ||
  fail "while the open waited, the uncovered part differed from before (RMSE $difference)"
grep -q "portu" "$work/status.txt" || fail "after the open the status line reads '$(cat "$work/status.txt")'"
echo "open wait window: uncovered while the open waited, the window was drawn again as before"
echo "  (cover left $left, RMSE $difference); the open ended in \"Nie można otworzyć portu !\""
