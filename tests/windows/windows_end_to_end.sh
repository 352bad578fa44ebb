#!/usr/bin/env bash
# The Windows zip as a technician uses it, under Wine on Xvfb: unpacked into
# C:\Użytkownicy\Michał\Tarnel\, the simulator's pseudo-terminal as COM5 of
# the prefix and named in the settings file beside the exe.
#   - the zip holds the guide and its example plan (przyklady/);
#   - tarnellcd-cli.exe lists the registry's ports, writes to COM5 (exit 0,
#     three frames), explains a COM port that does not exist (exit 4), saves
#     to a settings file named with Polish letters, and scan and find find
#     the controller at COM5;
#   - tarnellcd.exe: "Zapisz" puts the three frames on the line with their
#     pauses and shows "OK!"; the port window shows COM5 and lists COM5 and
#     COM7 (read off the screen); closing writes the five values beside the
#     exe, in CRLF.
# Usage: windows_end_to_end.sh ZIP PATH/TO/tarnellcd-sim
# Screenshots are kept in build-windows-x86_64/end-to-end/.
set -euo pipefail
# Say where an unchecked command stopped the test, not only its exit status.
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
zip=$1
simulator=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../windows_platform/wine_env.sh
source "$root/tests/windows_platform/wine_env.sh"
wine_prefix_ready "$root/build-windows-x86_64/wineprefix"
shots=$root/build-windows-x86_64/end-to-end
rm -rf "$shots"
mkdir -p "$shots"

folder="$WINEPREFIX/drive_c/Użytkownicy/Michał/Tarnel"
rm -rf "$WINEPREFIX/drive_c/Użytkownicy"
mkdir -p "$(dirname "$folder")"
unzip -q "$zip" -d "$(dirname "$folder")"
mv "$(dirname "$folder")/tarnellcd" "$folder"

# The notices of what the zip ships: the headers compiled into the CLI, and
# the third-party parts of Qt's DLLs with their copyright lines.
notices="$folder/licenses"
for notice in "CLI11.txt:Henry Schreiner" "nlohmann-json.txt:Niels Lohmann" \
  "qt/parts/3rdparty-zlib.txt:Jean-loup Gailly" "qt/parts/3rdparty-libpng.txt:Copyright" \
  "qt/parts/3rdparty-freetype.txt:David Turner" "qt/parts/3rdparty-harfbuzz-ng.txt:Copyright" \
  "qt/parts/3rdparty-pcre2.txt:Philip Hazel" "qt/debian-copyright.txt:The Qt Company" \
  "qt/translations-copyright.txt:Copyright"; do
  grep -q "${notice#*:}" "$notices/${notice%%:*}" 2>/dev/null || {
    echo "windows end to end: the zip's licenses/${notice%%:*} lacks '${notice#*:}'" >&2
    exit 1
  }
done

# The guide beside the programs, with its pictures.
"$(dirname "$0")/../docs/guide_html_check.sh" "$folder" || exit 1
# The example plan and its record, which the guide points to, as the tree
# has them.
diff -r "$root/data/examples" "$folder/przyklady" >&2 || {
  echo "windows end to end: the zip's przyklady/ is not data/examples/ (above)" >&2
  exit 1
}

sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
}
trap cleanup EXIT
fail() {
  echo "windows end to end: $*" >&2
  exit 1
}
"$simulator" --log "$shots/sim.log" --link "$WINEPREFIX/dosdevices/com5" >"$shots/sim.out" &
sim_pid=$!
for _ in $(seq 50); do [ -s "$shots/sim.out" ] && break; sleep 0.1; done
[ -s "$shots/sim.out" ] || fail "the simulator printed no device within 5 s"
printf '[Config]\r\nComPort=COM5\r\n' >"$folder/tarnellcd.ini"

support=$root/tests/support
export WINE64 WINESERVER folder shots support
export LC_ALL=pl_PL.UTF-8
status=0
timeout 300 xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -euo pipefail
  "$WINESERVER" -p # one server, with this display, for every step
  # Each Windows program has a minute; none should need more than seconds.
  wine() { timeout 60 "$WINE64" "$@"; }
  wine reg add "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM" /v TarnelTest5 /d COM5 /f >/dev/null
  wine reg add "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM" /v TarnelTest7 /d COM7 /f >/dev/null
  cli="C:\\Użytkownicy\\Michał\\Tarnel\\tarnellcd-cli.exe"
  # The command line runs with the errors of Wine itself shown: an exit the
  # program never gives (once 1, with nothing said) then tells what Wine saw.
  run_cli() { WINEDEBUG=-all,err+all wine "$cli" "$@"; }
  run_cli ports >"$shots/ports.txt"
  run_cli write --port COM5 >"$shots/cli-write.txt" 2>&1 || echo "exit $?" >>"$shots/cli-write.txt"
  run_cli write --port COM77 >"$shots/cli-missing.txt" 2>&1 || echo "exit $?" >>"$shots/cli-missing.txt"
  run_cli save-port COM5 --settings "C:\\Użytkownicy\\Michał\\zażółć.ini" >/dev/null

  "$WINE64" "C:\\Użytkownicy\\Michał\\Tarnel\\tarnellcd.exe" &
  source "$support/x_windows.sh"
  window=$(wait_for_window "Orvend TarnelLCD v1.0" 60) ||
    { echo "the window \"Orvend TarnelLCD v1.0\" did not appear within 60 s" >&2; exit 1; }
  sleep 1
  import -window root "$shots/started.png"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$X $Y $WIDTH $HEIGHT" >"$shots/geometry.txt"
  # "Zapisz" sits at 8,184 (201 x 25) in the client area, below the menu bar.
  menu=$(( HEIGHT - 362 ))
  xdotool mousemove $(( X + 100 )) $(( Y + menu + 196 )) click 1
  # The status line, read until the countdown has ended (judged below).
  source "$support/status_line.sh"
  status_line_until "^OK" 30 "$shots/after-write.png" "$shots/status" "$X" "$Y" "$WIDTH" \
    "$HEIGHT" || true

  # Plik -> Konfiguracja, then Plik -> Koniec, by mouse and the menus'"'"' own
  # access keys.
  xdotool mousemove $(( X + 14 )) $(( Y + 9 )) click 1
  sleep 0.5
  xdotool key k
  ports=$(wait_for_window "^Konfiguracja$" 30) ||
    { echo "the port window \"Konfiguracja\" did not appear within 30 s" >&2; exit 1; }
  sleep 1
  # The list dropped down (Alt+Down in the focused combo box), read as a
  # person reads it: the combo box'"'"'s text and the list below it (client
  # 40,8 on), without their frames, magnified for OCR.
  xdotool key alt+Down
  eval "$(xdotool getwindowgeometry --shell "$ports")"
  # Read until the list shows (judged below), for up to 20 s.
  for _ in $(seq 40); do
    import -window root "$shots/port-window.png"
    convert "$shots/port-window.png" -crop 45x66+$(( X + 43 ))+$(( Y + 8 )) -resize 400% \
      -colorspace Gray -bordercolor white -border 20 "$shots/port-list.png"
    tesseract "$shots/port-list.png" "$shots/port-list" --psm 6 \
      -c tessedit_char_whitelist=COM0123456789 >/dev/null 2>&1 || true
    grep -qx COM7 "$shots/port-list.txt" 2>/dev/null && break
    sleep 0.5
  done
  xdotool key Escape
  sleep 0.3
  xdotool key Escape
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  close_by_menu "Orvend TarnelLCD v1.0" "$X" "$Y" ||
    { echo "the window did not close within 10 s of Plik -> Koniec, tried three times" >&2; exit 1; }
  # scan and find through the Win32 link, while the registry lists COM5
  # (the simulated controller at address 1, answering after 20 ms) and
  # COM7 (missing).
  run_cli scan --port COM5 --from 1 --to 4 >"$shots/cli-scan.txt" 2>"$shots/cli-scan.err" ||
    echo "exit $?" >>"$shots/cli-scan.txt"
  run_cli find --reply-window 40 >"$shots/cli-find.txt" 2>"$shots/cli-find.err" ||
    echo "exit $?" >>"$shots/cli-find.txt"
  "$WINESERVER" -k || true
' || status=$?
[ "$status" -ne 124 ] || fail "the session under Xvfb did not end within 300 s"
[ "$status" -eq 0 ] || fail "the session under Xvfb failed (status $status)"

tr -d '\r' <"$shots/ports.txt" >"$shots/ports.lf"
grep -qx COM5 "$shots/ports.lf" && grep -qx COM7 "$shots/ports.lf" ||
  fail "the registry's ports not listed: $(cat "$shots/ports.txt")"
# The port window lists them too: the text PortName and both registry ports.
[ "$(grep -cx 'COM5' "$shots/port-list.txt")" -ge 2 ] && grep -qx 'COM7' "$shots/port-list.txt" ||
  fail "the port window's list, as read off the screen: $(cat "$shots/port-list.txt")"
grep -q '^OK!' "$shots/cli-write.txt" || fail "cli write: $(cat "$shots/cli-write.txt")"
# Polish, as the user's interface language Wine takes from LC_ALL.
grep -q 'exit 4' "$shots/cli-missing.txt" && grep -q 'nie znaleziono portu COM77: nie ma takiego portu COM' \
  "$shots/cli-missing.txt" || fail "cli missing port: $(cat "$shots/cli-missing.txt")"

cmp -s <(printf '[Config]\r\nComPort=COM5\r\n') "$(dirname "$folder")/zażółć.ini" ||
  fail "cli save-port to a path with Polish letters: $(ls "$(dirname "$folder")")"

# Three frames from the command line, three from the window, with their
# pauses, the longer first (a busy machine may read the earlier frame late
# and so shorten a gap; how close the pauses come is bench/wire_timing's).
# (scan and find come after them, with reply requests of their own)
grep -m6 '"dir":"rx"' "$shots/sim.log" | cut -d'"' -f10 | cut -c1-5 >"$shots/writes.txt"
[ "$(tr '\n' ' ' <"$shots/writes.txt")" = "00 7F 00 7E 01 04 00 7F 00 7E 01 04 " ] ||
  fail "expected the two writes' frames first on the line: $(cat "$shots/sim.log")"
grep '"dir":"rx"' "$shots/sim.log" | sed -n 4,6p | sed 's/.*"t_ms":\([0-9.]*\).*"hex":"\([^"]*\)".*/\1 \2/' \
  >"$shots/window-frames.txt"
awk 'NR == 1 && $2 " " $3 != "00 7F" { bad = 1 } NR == 2 { if ($1 - t < 150) bad = 1 }
     NR == 3 { if ($1 - t < 50) bad = 1 } { t = $1 } END { exit bad }' "$shots/window-frames.txt" ||
  fail "frames or pauses wrong: $(cat "$shots/window-frames.txt")"
# Wine's stand-in for the form's font draws no "!" (its other engines do),
# so the screen says "OK"; the window tests check the whole text.
grep -q '^OK' "$shots/status.txt" || fail "status line reads '$(cat "$shots/status.txt")', not OK!"

expected=$'[Config]\r\nComPort=COM5\r\n[Values]\r\nAdress=1\r\nTimeout=7,5\r\nAlarmTime=8\r\nDelay=210\r\nOpenTime=1\r\n'
printf '%s' "$expected" | cmp -s - "$folder/tarnellcd.ini" ||
  fail "settings file beside the exe: $(od -c "$folder/tarnellcd.ini" | head)"
[ "$(tr -d '\r' <"$shots/cli-scan.txt")" = 1 ] ||
  fail "cli scan of COM5 printed: $(cat "$shots/cli-scan.txt") $(grep -v '^0x' "$shots/cli-scan.err" | head -5)"
tr -d '\r' <"$shots/cli-find.txt" | grep -qx 'COM5 1' ||
  fail "cli find printed: $(cat "$shots/cli-find.txt") $(grep -v '^0x' "$shots/cli-find.err" | head -5)"
echo "windows end to end: cli and window wrote to COM5 with OK!, the file beside the exe holds the values;"
echo "  scan and find found the controller at COM5"
