#!/usr/bin/env bash
# tarnellcd-obiekt.exe from the zip under Wine on Xvfb: a one-row plan
# saved as a Polish Windows's spreadsheet saves "CSV" (Windows-1250, CRLF)
# in a folder with Polish letters, opened from the program's argument, its
# row set up by F5 and Enter through COM8 of the prefix to the Linux
# simulator. Every frame on the line, the settings frames (their decimal
# commas read the Windows way) and the display frames, is byte for byte
# what the Linux CLI's frames and text-frame give for the row; the journal
# beside the plan reads line for line as the one the Linux CLI's site
# commission writes for the same plan (time and port aside); the window's
# picture, read back by OCR, shows the row and its "OK" (kept for the
# guide as build-windows-x86_64/site-window/site-window.png); the port
# field's menu, Qt's own, reads Polish from the translations in the zip.
# Usage: site_window_wine.sh ZIP LINUX_BUILD_DIR   (its tarnellcd-sim, tarnellcd-cli)
set -euo pipefail
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
zip=$1
linux=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../windows_platform/wine_env.sh
source "$root/tests/windows_platform/wine_env.sh"
wine_prefix_ready "$root/build-windows-x86_64/wineprefix"
fail() {
  echo "site window under Wine: $*" >&2
  exit 1
}
work=$root/build-windows-x86_64/site-window
rm -rf "$work"
mkdir -p "$work"
programs="$WINEPREFIX/drive_c/Tarnel Łódź"
folder="$WINEPREFIX/drive_c/Obiekt Żółw"
rm -rf "$programs" "$folder"
mkdir -p "$programs" "$folder"
unzip -q "$zip" -d "$programs"

sim_pid=""
linux_sim=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  [ -n "$linux_sim" ] && kill "$linux_sim" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
}
trap cleanup EXIT
"$linux/tarnellcd-sim" --address 1 --reply-delay 0 --log "$work/sim.log" \
  --link "$WINEPREFIX/dosdevices/com8" >"$work/sim.out" 2>/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
[ -s "$work/sim.out" ] || fail "the simulator printed no device within 5 s"

printf '%s\r\n' 'Nazwa;Adres;Bramka;Zamek;Linia1;Linia2;Linia3;Linia4' \
  'Brama Łąkowa;3;7,5;0,5;Zażółć gęślą;jaźń;;' |
  iconv -f UTF-8 -t CP1250 >"$folder/plan.csv"
printf '[Config]\r\nComPort=COM8\r\n' >"$programs/tarnellcd/tarnellcd.ini"
printf '[Obiekt]\r\nAdresFabryczny=1\r\n' >"$programs/tarnellcd/tarnellcd-obiekt.ini"
journal=$folder/plan-dziennik.csv

support=$root/tests/support
export WINE64 WINESERVER work journal support
export LC_ALL=pl_PL.UTF-8
status=0
timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  "$WINESERVER" -p
  source "$support/x_windows.sh"
  "$WINE64" "C:\\Tarnel Łódź\\tarnellcd\\tarnellcd-obiekt.exe" "C:\\Obiekt Żółw\\plan.csv" \
    >"$work/program.out" 2>&1 &
  window=$(wait_for_window "^Obiekt: plan.csv$" 90) ||
    { echo "the window \"Obiekt: plan.csv\" did not appear within 90 s" >&2; exit 1; }
  sleep 2
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  begun() { grep -q ";rozpoczęty;" "$journal" 2>/dev/null; }
  press_until 60 begun -- F5 Return ||
    { import -window root "$work/stuck.png"; echo "F5 and Enter began no row within 60 s" >&2; exit 1; }
  for _ in $(seq 300); do grep -q ";OK;" "$journal" 2>/dev/null && break; sleep 0.2; done
  grep -q ";OK;" "$journal" 2>/dev/null ||
    { import -window root "$work/stuck.png"; echo "the row was not done within 60 s" >&2; exit 1; }
  sleep 2
  import -window "$window" "$work/site-window.png"
  # The port field'"'"'s menu is Qt'"'"'s own: Polish from the translations
  # the zip carries.
  xdotool key alt+o
  sleep 1
  # The menu opens below the field, over the table: that part of the screen
  # is read, where OCR is sure of it.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  for key in Menu shift+F10; do
    xdotool key "$key"
    sleep 2
    import -window root "$work/field-menu.png"
    convert "$work/field-menu.png" -crop "450x280+$X+$((Y + 24))" +repage -resize 400% \
      -colorspace Gray "$work/field-menu-ocr.png"
    tesseract "$work/field-menu-ocr.png" "$work/field-menu" --psm 11 >/dev/null 2>&1 || true
    grep -q "Skopiuj" "$work/field-menu.txt" && break
    xdotool key Escape
  done
  "$WINESERVER" -k || true
' || status=$?
[ "$status" -ne 124 ] || fail "the session under Xvfb did not end within 300 s"
[ "$status" -eq 0 ] || fail "the session under Xvfb failed (status $status)"

# The row's frames as the Linux CLI builds them, requests for a reply left
# out (the window asks as often as it waits).
{
  "$linux/tarnellcd-cli" frames --address 3 --timeout 7,5 --open-time 0,5 | head -n 2
  "$linux/tarnellcd-cli" text-frame --address 3 --pair 1 'Zażółć gęślą' 'jaźń'
  "$linux/tarnellcd-cli" text-frame --address 3 --pair 2 '' ''
} >"$work/expected.txt"
grep '"dir":"rx"' "$work/sim.log" | grep -v '"kind":"reply_request"' |
  sed 's/.*"hex":"\([^"]*\)".*/\1/' >"$work/received.txt" || true
diff "$work/expected.txt" "$work/received.txt" >"$work/frames.diff" ||
  fail "the frames on the line differ from frames' and text-frame's on Linux (< Linux, > on the line): $(cat "$work/frames.diff")"

# The Linux CLI commissions the same plan, on a simulator of its own.
mkdir -p "$work/linux"
cp "$folder/plan.csv" "$work/linux/plan.csv"
"$linux/tarnellcd-sim" --address 1 --reply-delay 0 >"$work/linux/sim.out" 2>/dev/null &
linux_sim=$!
for _ in $(seq 50); do [ -s "$work/linux/sim.out" ] && break; sleep 0.1; done
[ -s "$work/linux/sim.out" ] || fail "the Linux simulator printed no device within 5 s"
printf '\n' | timeout 60 "$linux/tarnellcd-cli" site commission "$work/linux/plan.csv" \
  --port "$(head -n 1 "$work/linux/sim.out")" --factory-address 1 >"$work/linux/commission.out" \
  2>"$work/linux/commission.err" || fail "the Linux site commission: exit $?: $(cat "$work/linux/commission.err")"
kill "$linux_sim" 2>/dev/null || true
# Each entry without its time and port, which differ by the run and the
# system.
entries() { tr -d '\r' <"$1" | cut -d';' -f3-; }
diff <(entries "$work/linux/plan-dziennik.csv") <(entries "$journal") >"$work/journal.diff" ||
  fail "the journal under Wine differs from the Linux CLI's (< Linux, > Wine): $(cat "$work/journal.diff")"
grep -q 'Brama Łąkowa' "$journal" || fail "the journal lost the Polish letters: $(cat "$journal")"

# The picture as a person reads it.
convert "$work/site-window.png" -resize 200% -colorspace Gray "$work/site-window-ocr.png"
tesseract "$work/site-window-ocr.png" "$work/site-window" --psm 6 >/dev/null 2>&1 || true
for said in Brama "OK 20"; do
  grep -q "$said" "$work/site-window.txt" 2>/dev/null ||
    fail "the window's picture does not read \"$said\": $(tr '\n' ' ' <"$work/site-window.txt" 2>/dev/null)"
done
grep -q "Skopiuj" "$work/field-menu.txt" 2>/dev/null ||
  fail "the port field's menu is not Polish (no \"Skopiuj\"): $(tr '\n' ' ' <"$work/field-menu.txt" 2>/dev/null)"
echo "site window under Wine: a Windows-1250 plan's row set up by F5 and Enter through COM8;"
echo "  every frame and the journal as the Linux CLI's; the picture reads its row and \"OK\"; a field's menu reads \"Skopiuj\""
