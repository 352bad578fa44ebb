#!/usr/bin/env bash
# The zip's folder copied where the user cannot write (C:\Program Files\
# without administrator rights): tarnellcd-cli.exe save-port keeps the port
# in %APPDATA%\tarnellcd\tarnellcd.ini and writes nothing beside itself.
# (From a folder it can write, the file beside it: the end to end.)
# Usage: settings_place_wine.sh ZIP
set -euo pipefail
# Say where an unchecked command stopped the test, not only its exit status.
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
zip=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../windows_platform/wine_env.sh
source "$root/tests/windows_platform/wine_env.sh"
wine_prefix_ready "$root/build-windows-x86_64/wineprefix"
fail() {
  echo "settings place under Wine: $*" >&2
  exit 1
}

folder="$WINEPREFIX/drive_c/Program Files/Tarnel"
appdata="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/tarnellcd"
rm -rf "$folder" "$appdata"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
programs="$folder/tarnellcd"

# Root writes past permissions: for root the folder is a read-only mount,
# which Wine refuses as Windows refuses a folder of Program Files.
mounted=""
cleanup() {
  [ -z "$mounted" ] || umount "$programs"
  "$WINESERVER" -k 2>/dev/null || true
}
trap cleanup EXIT
if [ "$(id -u)" -ne 0 ]; then
  chmod a-w "$programs"
elif mount --bind "$programs" "$programs" 2>/dev/null; then
  mounted=yes
  mount -o remount,bind,ro "$programs"
else
  reason="a read-only bind mount is refused here, and root writes past permissions"
  echo "skipped: settings place under Wine: $reason"
  [ -z "${TARNELLCD_SKIPS:-}" ] || echo "settings place under Wine: $reason" >>"$TARNELLCD_SKIPS"
  exit 0
fi

timeout 60 "$WINE64" 'C:\Program Files\Tarnel\tarnellcd\tarnellcd-cli.exe' save-port COM6 ||
  fail "tarnellcd-cli.exe save-port COM6 from a folder it cannot write failed"
[ ! -e "$programs/tarnellcd.ini" ] || fail "a settings file appeared beside the exe"
printf '[Config]\r\nComPort=COM6\r\n' | cmp -s - "$appdata/tarnellcd.ini" ||
  fail "no ComPort=COM6 in %APPDATA%\\tarnellcd\\tarnellcd.ini: $(ls -R "$(dirname "$appdata")" | head)"
echo "settings place under Wine: from a folder it cannot write, the port went to %APPDATA%\\tarnellcd"
