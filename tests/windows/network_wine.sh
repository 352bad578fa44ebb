#!/usr/bin/env bash
# tarnellcd-cli.exe and tarnellcd.exe under Wine on a line behind the Linux
# ser2net, which opened it at 1200 baud and 2 stop bits:
#   - "write --port rfc2217://127.0.0.1:P" sets the far line and puts the
#     three frames of the default write on it, ending in "OK!"; a port
#     nothing listens on is exit 4 with the reason;
#   - the window: "rfc2217://127.0.0.1:P" typed into the port window
#     (Plik -> Konfiguracja) and saved, "Zapisz" ends in "OK!" and the three
#     frames arrive on a line set to 9600 8N1.
# Run by hand where there is no ser2net, it skips (exit 77), saying so;
# under scripts/test-windows, which installs it, that fails.
# Usage: network_wine.sh ZIP LINUX_BUILD_DIR   (its tarnellcd-sim)
set -euo pipefail
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
zip=$1
linux=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../support/ser2net.sh
source "$root/tests/support/ser2net.sh"
# shellcheck source=../support/needs.sh
source "$root/tests/support/needs.sh"
[ -x "$ser2net_program" ] ||
  cannot_run "network line under Wine" "$ser2net_program is not installed (Debian's ser2net)"
# shellcheck source=../windows_platform/wine_env.sh
source "$root/tests/windows_platform/wine_env.sh"
wine_prefix_ready "$root/build-windows-x86_64/wineprefix"
fail() {
  echo "network line under Wine: $*" >&2
  exit 1
}
work=$root/build-windows-x86_64/network
rm -rf "$work"
mkdir -p "$work"
folder=$WINEPREFIX/drive_c/Tarnel-siec
rm -rf "$folder"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"

sim_pid=""
window_sim_pid=""
window_ser2net_pid=""
cleanup() {
  [ -z "${refusing_pid:-}" ] || kill "$refusing_pid" 2>/dev/null || true
  [ -z "${ser2net_pid:-}" ] || kill "$ser2net_pid" 2>/dev/null || true
  [ -z "$window_ser2net_pid" ] || kill "$window_ser2net_pid" 2>/dev/null || true
  [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
  [ -z "$window_sim_pid" ] || kill "$window_sim_pid" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
}
trap cleanup EXIT
"$linux/tarnellcd-sim" --log "$work/sim.log" >"$work/sim.out" 2>/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
device=$(head -n1 "$work/sim.out")
[ -n "$device" ] || fail "the simulator printed no device within 5 s"

port=$(free_loopback_port)
[ -n "$port" ] || fail "no free loopback port found"
hold_refusing_port "$work/dead.port" || fail "no port where nothing listens"
dead=$refusing_port
start_ser2net "$device" 1200n82 "$port" "$work" || fail "no server"
port=$ser2net_port

# In English, whose failure texts it reads.
cli() {
  LC_ALL=C timeout 60 "$WINE64" 'C:\Tarnel-siec\tarnellcd\tarnellcd-cli.exe' "$@"
}
code=0
cli write --settings 'C:\Tarnel-siec\brak\tarnellcd.ini' --port "rfc2217://127.0.0.1:$port" \
  >"$work/write.out" 2>"$work/write.err" || code=$?
[ "$code" -eq 0 ] || fail "write: exit $code: $(tr -d '\r' <"$work/write.err")"
grep -q 'OK!' "$work/write.err" "$work/write.out" || fail "write said: $(tr -d '\r' <"$work/write.err")"
fault=$(default_write_fault "$work/sim.log")
[ -z "$fault" ] || fail "the write through ser2net: $fault"

code=0
cli write --settings 'C:\Tarnel-siec\brak\tarnellcd.ini' --port "rfc2217://127.0.0.1:$dead" \
  >"$work/dead.out" 2>"$work/dead.err" || code=$?
[ "$code" -eq 4 ] || fail "a port nothing listens on: exit $code, not 4: $(tr -d '\r' <"$work/dead.err")"
grep -q 'connection refused' "$work/dead.err" ||
  fail "a port nothing listens on: $(tr -d '\r' <"$work/dead.err")"

# The window, on a line of its own so that its log holds its frames alone.
mkdir -p "$work/window"
"$linux/tarnellcd-sim" --log "$work/window/sim.log" >"$work/window/sim.out" 2>/dev/null &
window_sim_pid=$!
for _ in $(seq 50); do [ -s "$work/window/sim.out" ] && break; sleep 0.1; done
window_device=$(head -n1 "$work/window/sim.out")
[ -n "$window_device" ] || fail "the window's simulator printed no device within 5 s"
window_port=$(free_loopback_port)
cli_ser2net_pid=$ser2net_pid
start_ser2net "$window_device" 1200n82 "$window_port" "$work/window" || fail "no server for the window"
window_port=$ser2net_port
window_ser2net_pid=$ser2net_pid
ser2net_pid=$cli_ser2net_pid

support=$root/tests/support
export WINE64 WINESERVER work support window_port
# The CLI's server is still there: the window's needs one with the display.
"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -w
status=0
timeout 240 xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -euo pipefail
  "$WINESERVER" -p
  source "$support/x_windows.sh"
  LC_ALL=pl_PL.UTF-8 "$WINE64" "C:\\Tarnel-siec\\tarnellcd\\tarnellcd.exe" 2>"$work/window/program.err" &
  window=$(wait_for_window "Orvend TarnelLCD v1.0" 60) ||
    { echo "the window \"Orvend TarnelLCD v1.0\" did not appear within 60 s" >&2; exit 1; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  menu=$(( HEIGHT - 362 ))
  # Plik -> Konfiguracja, by mouse and the menu'"'"'s access key.
  xdotool mousemove $(( X + 14 )) $(( Y + 9 )) click 1
  sleep 0.5
  xdotool key k
  ports=$(wait_for_window "^Konfiguracja$" 30) ||
    { echo "the port window \"Konfiguracja\" did not appear within 30 s" >&2; exit 1; }
  sleep 1
  # Its list has the focus; the typed name replaces what it holds. Typed
  # to the focus, not sent to the window: Wine drops the Shift of events
  # sent to a window, and ":" would come as ";".
  xdotool key ctrl+a
  xdotool type --delay 50 "rfc2217://127.0.0.1:$window_port"
  eval "$(xdotool getwindowgeometry --shell --prefix P_ "$ports")"
  # Its "Zapisz" sits at 72,40 (65 x 25).
  xdotool mousemove $(( P_X + 104 )) $(( P_Y + 52 )) click 1
  for _ in $(seq 40); do window_gone "^Konfiguracja$" && break; sleep 0.25; done
  window_gone "^Konfiguracja$" || { echo "the port window did not close within 10 s of its Zapisz" >&2; exit 1; }
  # The main window'"'"'s "Zapisz" at 8,184 (201 x 25), below the menu bar.
  xdotool mousemove $(( X + 100 )) $(( Y + menu + 196 )) click 1
  source "$support/status_line.sh"
  status_line_until "^OK" 30 "$work/window/after-write.png" "$work/window/status" "$X" "$Y" \
    "$WIDTH" "$HEIGHT" || true # judged below, with the simulator'"'"'s log
  close_by_menu "Orvend TarnelLCD v1.0" "$X" "$Y" ||
    { echo "the window did not close within 10 s of Plik -> Koniec, tried three times" >&2; exit 1; }
  "$WINESERVER" -k || true
' || status=$?
[ "$status" -ne 124 ] || fail "the window's session under Xvfb did not end within 240 s"
[ "$status" -eq 0 ] || fail "the window's session under Xvfb failed (status $status)"
tr -d '\r' <"$folder/tarnellcd/tarnellcd.ini" | grep -qx "ComPort=rfc2217://127.0.0.1:$window_port" ||
  fail "the port window did not save the name: $(cat "$folder/tarnellcd/tarnellcd.ini" 2>/dev/null)"
fault=$(default_write_fault "$work/window/sim.log")
[ -z "$fault" ] || fail "the window's write through ser2net: $fault"
grep -q '^OK' "$work/window/status.txt" ||
  fail "after Zapisz the window's status line reads '$(cat "$work/window/status.txt")'"
echo "network line under Wine: tarnellcd-cli.exe set the far line through ser2net and wrote; a dead port is exit 4; the window's typed port reached ser2net and Zapisz ended in OK!"
