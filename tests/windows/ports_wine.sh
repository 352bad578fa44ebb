#!/usr/bin/env bash
# tarnellcd-cli.exe's port listing under Wine: `ports` and `ports
# --describe` both end well, and every COM port the plain list gives comes
# in the described one, in the same order, its line beginning with its name.
# COM9 of the prefix leads to the Linux simulator's pseudo-terminal and
# must be among them. What Wine gives is printed: its SetupAPI may tell
# nothing more of a port.
# Usage: ports_wine.sh ZIP LINUX_BUILD_DIR   (its tarnellcd-sim)
set -euo pipefail
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
zip=$1
linux=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../windows_platform/wine_env.sh
source "$root/tests/windows_platform/wine_env.sh"
wine_prefix_ready "$root/build-windows-x86_64/wineprefix"
fail() {
  echo "ports under Wine: $*" >&2
  exit 1
}
work=$root/build-windows-x86_64/ports
rm -rf "$work"
mkdir -p "$work"
folder=$WINEPREFIX/drive_c/Tarnel-porty
rm -rf "$folder"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"

sim_pid=""
mapped=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  if [ -n "$mapped" ]; then
    timeout 60 "$WINE64" reg delete 'HKLM\Software\Wine\Ports' /v COM9 /f >/dev/null 2>&1 || true
    rm -f "$WINEPREFIX/dosdevices/com9"
  fi
  "$WINESERVER" -k 2>/dev/null || true
}
trap cleanup EXIT
"$linux/tarnellcd-sim" --address 1 --silent >"$work/sim.out" 2>/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
[ -s "$work/sim.out" ] || fail "the simulator printed no device within 5 s"
# Wine lists a port in the system's port list only where its Ports key
# names it (or a /dev/ttyS* gives it): read when the server starts.
mapped=yes
timeout 60 "$WINE64" reg add 'HKLM\Software\Wine\Ports' /v COM9 /d "$(head -n 1 "$work/sim.out")" /f \
  >/dev/null || fail "COM9 could not be named in the prefix's Ports key"
"$WINESERVER" -k 2>/dev/null || true
wine_server_wait

cli() {
  timeout 60 "$WINE64" 'C:\Tarnel-porty\tarnellcd\tarnellcd-cli.exe' ports "$@" \
    >"$work/out" 2>"$work/err" || fail "ports $*: exit $? (124: no end within 60 s): $(tr -d '\r' <"$work/err")"
  tr -d '\r' <"$work/out"
}
plain=$(cli)
described=$(cli --describe)
echo "ports under Wine, plain: $(tr '\n' ' ' <<<"$plain")"
echo "ports under Wine, described:"
sed 's/^/  /' <<<"$described"
grep -qx COM9 <<<"$plain" || fail "the plain list lacks COM9, which leads to the simulator"
[ "$(wc -l <<<"$plain")" -eq "$(wc -l <<<"$described")" ] ||
  fail "the plain list has $(wc -l <<<"$plain") ports, the described one $(wc -l <<<"$described")"
paste -d'|' <(printf '%s\n' "$plain") <(printf '%s\n' "$described") | while IFS='|' read -r name line; do
  [ "$line" = "$name" ] || [[ $line == "$name "* ]] ||
    fail "the described list has \"$line\" where the plain one has $name"
done
echo "ports under Wine: each of the plain list's ports described, in its order"
