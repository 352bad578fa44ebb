#!/usr/bin/env bash
# tarnellcd-cli.exe under Wine on a line behind the Linux ser2net: "write
# --port rfc2217://127.0.0.1:P" sets the far line (ser2net opened it at 1200
# baud and 2 stop bits) and puts the three frames of the default write on
# it, ending in "OK!"; a port nothing listens on is exit 4 with the reason.
# Skipped (and said) where there is no ser2net.
# Usage: network_wine.sh ZIP LINUX_BUILD_DIR   (its tarnellcd-sim)
set -euo pipefail
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
zip=$1
linux=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../support/ser2net.sh
source "$root/tests/support/ser2net.sh"
if [ ! -x "$ser2net_program" ]; then
  reason="$ser2net_program is not installed (Debian's ser2net)"
  echo "skipped: network line under Wine: $reason"
  [ -z "${TARNELLCD_SKIPS:-}" ] || echo "network line under Wine: $reason" >>"$TARNELLCD_SKIPS"
  exit 0
fi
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
cleanup() {
  [ -z "${ser2net_pid:-}" ] || kill "$ser2net_pid" 2>/dev/null || true
  [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
}
trap cleanup EXIT
"$linux/tarnellcd-sim" --log "$work/sim.log" >"$work/sim.out" 2>/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
device=$(head -n1 "$work/sim.out")
[ -n "$device" ] || fail "the simulator printed no device within 5 s"

port=$(free_loopback_port)
dead=$(free_loopback_port)
[ -n "$port" ] && [ -n "$dead" ] || fail "no free loopback port found"
start_ser2net "$device" 1200n82 "$port" "$work" || fail "no server"

cli() {
  timeout 60 "$WINE64" 'C:\Tarnel-siec\tarnellcd\tarnellcd-cli.exe' "$@"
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
echo "network line under Wine: tarnellcd-cli.exe set the far line through ser2net and wrote; a dead port is exit 4"
