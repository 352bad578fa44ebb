#!/usr/bin/env bash
# The session ends (wineboot --end-session) while tarnellcd.exe from the zip
# holds a field that does not convert ("abc" in the gate timeout, the focus
# left there), and once more with a settings file that cannot be written (a
# folder in its place): each time no box appears, the program ends within
# seconds, wineboot returns, and the file holds what the session end's save
# writes (the keys before the field that failed).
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

# end_session_with_abc NAME: one run, its findings in $shots/NAME.*
end_session_with_abc() {
  export name=$1 shots WINE64 WINESERVER
  timeout 180 xvfb-run -a -s "-screen 0 800x600x24" bash -c '
    set -euo pipefail
    "$WINESERVER" -p # one server, with this display, for every step
    "$WINE64" "C:\\Tarnel-session\\tarnellcd\\tarnellcd.exe" &
    app=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "Orvend TarnelLCD v1.0" | head -n1) ||
      { echo "the window did not appear within 60 s" >&2; exit 1; }
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    menu=$(( HEIGHT - 362 ))
    # The gate timeout field sits at 144,32 in the client area.
    xdotool mousemove $(( X + 164 )) $(( Y + menu + 42 )) click 1
    xdotool key ctrl+a
    xdotool type abc
    sleep 0.5
    # Any window titled as the error box, while the session ends.
    ( while :; do
        xdotool search --onlyvisible --name "^Orvend Tarnel v1.0\$" >>"$shots/$name.boxes" 2>/dev/null || true
        sleep 0.2
      done ) &
    watcher=$!
    started=$(date +%s)
    timeout 90 "$WINE64" wineboot --end-session || echo "wineboot exit $?" >>"$shots/$name.wineboot"
    echo "$(( $(date +%s) - started ))" >"$shots/$name.seconds"
    for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
    kill $watcher
    import -window root "$shots/$name.png"
    if kill -0 $app 2>/dev/null; then
      echo running >"$shots/$name.still"
      kill $app
    fi
    "$WINESERVER" -k || true
  ' || fail "$name: the session under Xvfb failed or did not end within 180 s"
  [ ! -s "$shots/$name.boxes" ] || fail "$name: a box appeared as the session ended (see $shots/$name.png)"
  [ ! -e "$shots/$name.still" ] || fail "$name: tarnellcd.exe was still running 5 s after the session ended"
  [ ! -e "$shots/$name.wineboot" ] || fail "$name: $(cat "$shots/$name.wineboot") after $(cat "$shots/$name.seconds") s"
}

ini="$folder/tarnellcd/tarnellcd.ini"
rm -rf "$ini"
end_session_with_abc abc
printf '[Values]\r\nAdress=1\r\n' | cmp -s - "$ini" ||
  fail "abc: the file beside the exe holds: $(od -c "$ini" 2>&1 | head)"

# A folder where the file should be: nothing can be written.
rm -rf "$ini"
mkdir "$ini"
end_session_with_abc unwritable
[ -d "$ini" ] && [ -z "$(ls -A "$ini")" ] || fail "unwritable: the folder in the file's place changed"
echo "session end under Wine: no box, the program ended and wineboot returned (abc: $(cat "$shots/abc.seconds") s, unwritable: $(cat "$shots/unwritable.seconds") s); Adress saved"
