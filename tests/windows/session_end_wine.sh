#!/usr/bin/env bash
# The session ends (wineboot --end-session) while tarnellcd.exe from the zip
# holds "abc" in the gate timeout, the focus left there: the error box comes
# up, the session end is refused and the program keeps running, with Adress
# written and Timeout not. With the field mended, the next session end ends
# the program within seconds, with no box, and the file holds all five
# values. Then with a settings file that cannot be written (a folder in its
# place): the box says so once and the session ends.
# Usage: session_end_wine.sh ZIP
set -euo pipefail
# Say where an unchecked command stopped the test, not only its exit status.
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
zip=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../windows_platform/wine_env.sh
source "$root/tests/windows_platform/wine_env.sh"
wine_prefix_ready "$root/build-windows-x86_64/wineprefix"
shots=$root/build-windows-x86_64/session-end
rm -rf "$shots"
mkdir -p "$shots"
folder="$WINEPREFIX/drive_c/Tarnel-session"
rm -rf "$folder"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
trap '"$WINESERVER" -k 2>/dev/null || true' EXIT
fail() {
  echo "session end under Wine: $*" >&2
  exit 1
}
ini="$folder/tarnellcd/tarnellcd.ini"

# session NAME STEPS: the program under Xvfb, then STEPS (a bash snippet
# with the helpers below); findings in $shots/NAME.*, failures in
# $shots/NAME.fail.
session() {
  export name=$1 steps=$2 shots ini WINE64 WINESERVER
  timeout 300 xvfb-run -a -s "-screen 0 800x600x24" bash -c '
    set -euo pipefail
    note() { echo "$*" >>"$shots/$name.fail"; }
    first() { awk "NR == 1"; } # reads it all: a head would end the pipe early
    # end_session LOG: wineboot --end-session in the background.
    end_session() { timeout 120 "$WINE64" wineboot --end-session >"$shots/$name.$1" 2>&1 & }
    # press_ok_on_the_box SHOT: waits up to 30 s for the error box, keeps a
    # picture of it and presses Enter on its OK.
    press_ok_on_the_box() {
      local box
      box=$(timeout 30 xdotool search --sync --onlyvisible --name "^Orvend Tarnel v1.0\$" | first) ||
        { note "no error box within 30 s of the session end"; return 1; }
      sleep 0.5
      import -window root "$shots/$name.$1.png"
      xdotool windowactivate "$box" 2>/dev/null || true
      xdotool key Return
      for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^Orvend Tarnel v1.0\$" >/dev/null || return 0
        sleep 0.2
      done
      note "the error box was still up 10 s after Enter"
      return 1
    }
    # running_after SECONDS: whether the program still runs after so long.
    running_after() {
      for _ in $(seq $(( $1 * 10 ))); do kill -0 $app 2>/dev/null || return 1; sleep 0.1; done
      return 0
    }
    set_gate_timeout() {
      xdotool mousemove $(( X + 164 )) $(( Y + menu + 42 )) click 1
      xdotool key ctrl+a
      xdotool type "$1"
      sleep 0.5
    }
    "$WINESERVER" -p # one server, with this display, for every step
    "$WINE64" "C:\\Tarnel-session\\tarnellcd\\tarnellcd.exe" &
    app=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "Orvend TarnelLCD v1.0" | first) ||
      { note "the window did not appear within 60 s"; exit 0; }
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    menu=$(( HEIGHT - 362 )) # the gate timeout field sits at 144,32 in the client area
    eval "$steps" || true
    if kill -0 $app 2>/dev/null; then
      note "tarnellcd.exe was still running at the end: killed"
      kill $app
    fi
    "$WINESERVER" -k || true
  ' || fail "$name: the session under Xvfb failed or did not end within 300 s"
  [ ! -s "$shots/$name.fail" ] || fail "$name: $(cat "$shots/$name.fail") (pictures in $shots)"
}

rm -rf "$ini"
session abc '
  set_gate_timeout abc
  end_session refused.log
  press_ok_on_the_box box
  wait $! || echo "wineboot: exit $?" >>"$shots/$name.refused.log"
  running_after 3 || note "the program ended although the session end was refused"
  cp "$ini" "$shots/$name.after-refusal.ini" || true
  set_gate_timeout 8
  started=$(date +%s)
  end_session agreed.log
  ! running_after 10 || note "the program was still running 10 s after the mended session end"
  echo $(( $(date +%s) - started )) >"$shots/$name.seconds"
  wait $! || note "wineboot --end-session failed after the field was mended: exit $?"
  ! xdotool search --onlyvisible --name "^Orvend Tarnel v1.0\$" >/dev/null ||
    note "a box was up when the mended session ended"
'
printf '[Values]\r\nAdress=1\r\n' | cmp -s - "$shots/abc.after-refusal.ini" ||
  fail "abc: after the refusal the file held: $(od -c "$shots/abc.after-refusal.ini" 2>&1 | awk 'NR <= 6')"
printf '[Values]\r\nAdress=1\r\nTimeout=8\r\nAlarmTime=8\r\nDelay=210\r\nOpenTime=1\r\n' |
  cmp -s - "$ini" || fail "abc: after the session ended the file held: $(od -c "$ini" 2>&1 | awk 'NR <= 8')"

# A folder where the file should be: nothing can be written.
rm -rf "$ini"
mkdir "$ini"
session unwritable '
  end_session agreed.log
  press_ok_on_the_box box
  ! running_after 10 || note "the program was still running 10 s after the box"
  wait $! || note "wineboot --end-session failed: exit $?"
'
[ -d "$ini" ] && [ -z "$(ls -A "$ini")" ] || fail "unwritable: the folder in the file's place changed"
echo "session end under Wine: refused over \"abc\" with its box (Adress saved, the program running); once mended, ended in $(cat "$shots/abc.seconds") s with all five values saved; an unwritable file said once, then the session ended"
