#!/usr/bin/env bash
# The zip's folder copied where the user cannot write (C:\Program Files\
# without administrator rights): tarnellcd-cli.exe save-port keeps the port
# in %APPDATA%\tarnellcd\tarnellcd.ini and writes nothing beside itself. A
# used folder copied there with its tarnellcd.ini (Adress=17): the window
# starts with 17, its close writes 17 and the port to the user's file and
# leaves the file beside the exe as it was, and the next start reads the
# user's file. (From a folder it can write, the file beside it: the end to
# end.)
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
# shellcheck source=read_only_folder.sh
source "$root/tests/windows/read_only_folder.sh"
writable_all_under "$folder" # as a killed run may have left it
rm -rf "$folder" "$appdata"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
programs="$folder/tarnellcd"

cleanup() {
  "$WINESERVER" -k 2>/dev/null || true
  writable_all_under "$folder"
}
trap cleanup EXIT
programs_read_only() {
  read_only "$programs" || {
    echo "skipped: settings place under Wine: $read_only_refused"
    [ -z "${TARNELLCD_SKIPS:-}" ] || echo "settings place under Wine: $read_only_refused" >>"$TARNELLCD_SKIPS"
    exit 0
  }
}

programs_read_only
timeout 60 "$WINE64" 'C:\Program Files\Tarnel\tarnellcd\tarnellcd-cli.exe' save-port COM6 ||
  fail "tarnellcd-cli.exe save-port COM6 from a folder it cannot write failed"
[ ! -e "$programs/tarnellcd.ini" ] || fail "a settings file appeared beside the exe"
printf '[Config]\r\nComPort=COM6\r\n' | cmp -s - "$appdata/tarnellcd.ini" ||
  fail "no ComPort=COM6 in %APPDATA%\\tarnellcd\\tarnellcd.ini: $(ls -R "$(dirname "$appdata")" | head)"
echo "settings place under Wine: from a folder it cannot write, the port went to %APPDATA%\\tarnellcd"

# A used folder copied there, its file along: the window starts with its
# values, and its close writes them to the user's file, the port included.
writable "$programs"
rm -rf "$appdata"
beside='[Values]\r\nAdress=17\r\n[Config]\r\nComPort=COM3\r\n'
printf "$beside" >"$programs/tarnellcd.ini"
programs_read_only
shots=$root/build-windows-x86_64/settings-place
rm -rf "$shots"
mkdir -p "$shots"
# start_and_close NAME: the window from the read-only folder, closed by
# Plik -> Koniec, under Xvfb.
start_and_close() {
  export name=$1 shots WINE64 WINESERVER support=$root/tests/support
  "$WINESERVER" -k 2>/dev/null || true # the one started without the display
  timeout 180 xvfb-run -a -s "-screen 0 800x600x24" bash -c '
    set -euo pipefail
    "$WINESERVER" -p
    "$WINE64" "C:\\Program Files\\Tarnel\\tarnellcd\\tarnellcd.exe" &
    source "$support/x_windows.sh"
    window=$(wait_for_window "Orvend TarnelLCD v1.0" 60) ||
      { echo "the window did not appear within 60 s" >&2; exit 1; }
    sleep 1
    import -window root "$shots/$name.png"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    close_by_menu "Orvend TarnelLCD v1.0" "$X" "$Y" ||
      { echo "the window did not close within 10 s of Plik -> Koniec, tried three times" >&2; exit 1; }
    "$WINESERVER" -k || true
  ' || fail "$name: the window under Xvfb failed (pictures in $shots)"
}
start_and_close used-folder
saved=$(tr -d '\r' <"$appdata/tarnellcd.ini" 2>/dev/null || true)
for line in Adress=17 ComPort=COM3; do
  grep -qx "$line" <<<"$saved" ||
    fail "the close wrote no $line to %APPDATA%\\tarnellcd\\tarnellcd.ini: ${saved:-no file}"
done
printf "$beside" | cmp -s - "$programs/tarnellcd.ini" || fail "the file beside the exe changed"
# From now on the user's file is the one read.
sed -i 's/^Adress=17/Adress=23/' "$appdata/tarnellcd.ini"
start_and_close next-start
grep -q '^Adress=23' "$appdata/tarnellcd.ini" ||
  fail "the next start did not read %APPDATA%\\tarnellcd\\tarnellcd.ini: $(tr -d '\r' <"$appdata/tarnellcd.ini")"
echo "settings place under Wine: a used folder copied where it cannot be written keeps its values in %APPDATA%\\tarnellcd, the port included, and reads them from there next time"
