#!/usr/bin/env bash
# The site window under Xvfb, driven with xdotool as a technician does:
# a three-row plan opened from the program's argument, each row set up with
# F5 (Uruchom) once and Enter (Dalej) for each controller, the simulator
# swapping in a fresh controller between the rows. The settings and display
# frames on the line are those `frames` and `text-frame` give, row by row;
# the journal holds what the console writes for the same plan; a sound is
# made for each row; Sprawdź linię (F6) on a line where 246 is missing and
# 99 answers outside the plan marks each row (read back by OCR) and says
# "Odpowiadają adresy spoza planu: 99", and while it runs the window opens
# a dialog on Ctrl+O within 2 s; Ctrl+P writes the
# record beside the plan (its details kept there already) as PDF and HTML
# and hands the PDF to the system's viewer, and F1 the guide beside the
# program. At 200 % scaling the window draws twice the size, its texts
# (the audit restored from the journal included) read back by OCR, and
# started anew on a screen of 1920x1080 it fits with its frame.
# Usage: site_window.sh PATH/TO/tarnellcd-obiekt PATH/TO/tarnellcd-cli PATH/TO/tarnellcd-sim
set -euo pipefail
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
program=$1
cli=$2
simulator=$3
# shellcheck source=../support/needs.sh
source "$(dirname "$0")/../support/needs.sh"
needs "site window" xvfb-run xdotool import tesseract
# read_table PICTURE OUT: the window's table as OCR reads it, a row to a
# line, into OUT.txt; the selected row, white on the selection's blue, cut
# out and read inverted, where OCR is sure of it.
read_table() {
  local selected
  convert "$1" -resize 200% -colorspace Gray "$2-all.png"
  tesseract "$2-all.png" "$2-all" --psm 4 >/dev/null 2>&1 || : >"$2-all.txt"
  selected=$(convert "$1" -alpha off -fuzz 10% -fill black +opaque "rgb(48,140,198)" \
    -fill white -opaque "rgb(48,140,198)" -trim -format '%wx%h%O' info: 2>/dev/null) || selected=""
  : >"$2-selected.txt"
  if [ -n "$selected" ]; then
    convert "$1" -crop "$selected" +repage -resize 300% -colorspace Gray -negate "$2-selected.png"
    tesseract "$2-selected.png" "$2-selected" --psm 7 >/dev/null 2>&1 || : >"$2-selected.txt"
  fi
  cat "$2-all.txt" "$2-selected.txt" >"$2.txt"
}
# audit_marks_miss TABLE: each row's audit mark in its own row, after its
# state: Brama wjazdowa and Furtka answer, Szlaban (246) does not; and the
# legend names 99 as answering outside the plan. Non-zero when one does not
# read, saying which on stdout.
audit_marks_miss() {
  local row name mark found
  for row in "Brama wjazdowa|odpowiada" "Furtka|odpowiada" "Szlaban|nie odpowiada"; do
    name=${row%%|*}
    mark=${row#*|}
    # Its lines with the row's time: OCR may read a cell's edge as a
    # letter before the mark.
    found=$(grep -F "$name" "$1" | grep -F " 2" || true)
    if [ "$mark" = odpowiada ]; then
      grep -v "nie *odpowiad" <<<"$found" | grep -q "odpowiad"
    else
      grep -q "nie *odpowiad" <<<"$found"
    fi || {
      echo "the row $name does not read its audit mark \"$mark\": \"$found\" (the table read: $(tr '\n' ' ' <"$1"))"
      return 1
    }
  done
  grep -Eq "w planie: ?99" "$1" || {
    echo "the audit's legend does not name 99 outside the plan: $(tr '\n' ' ' <"$1")"
    return 1
  }
}
# audit_shot_until SECONDS WINDOW PICTURE OUT WHEN: WINDOW (or root) taken
# into PICTURE and read into OUT.txt again and again until the audit's marks
# read: the table is drawn some time after the journal is written, the
# later the busier the machine.
audit_shot_until() {
  local limit=$1 shown=$2 shot=$3 out=$4 when=$5 deadline miss
  deadline=$(($(date +%s) + limit))
  while :; do
    if import -window "$shown" "$shot" 2>/dev/null; then
      read_table "$shot" "$out"
      miss=$(audit_marks_miss "$out.txt") && return 0
    else
      miss="no picture of the window could be taken"
    fi
    [ "$(date +%s)" -lt "$deadline" ] || fail "$when, within $limit s, $miss"
    sleep 0.3
  done
}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ ! -s "$work/audit-sim.pid" ] || kill "$(cat "$work/audit-sim.pid")" 2>/dev/null || true
  [ -n "${SITE_WINDOW_KEEP:-}" ] && echo "site window: kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
# What both this shell and the one under Xvfb use.
helpers='
fail() {
  echo "site window: $*" >&2
  echo "  (its window said: $(cat "$work/program.err" 2>/dev/null))" >&2
  local server_said
  for server_said in "$work"/xvfb-*.err; do
    [ -s "$server_said" ] && echo "  (${server_said##*/}: $(tail -n 5 "$server_said"))" >&2
  done
  exit 1
}
# wait_until SECONDS WHAT COMMAND...: COMMAND until it succeeds; fails the
# test saying WHAT did not come.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local deadline=$(($(date +%s) + limit))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$what did not come within $limit s"
    sleep 0.2
  done
}
count() { local n; n=$(grep -c "$1" "$2" 2>/dev/null); echo "${n:-0}"; }
# swapped LOG N, rows_done N: counted anew at each call.
swapped() { [ "$(count "\"dir\":\"swap\"" "$1")" -ge "$2" ]; }
rows_done() { [ "$(count ";OK;" "$journal")" -ge "$1" ]; }
rows_begun() { [ "$(count ";rozpoczęty;" "$journal")" -ge "$1" ]; }
'
helpers+=$'\n'$(declare -f read_table audit_marks_miss audit_shot_until)
eval "$helpers"

plan_text='nazwa;adres;bramka;alarm;opoznienie;zamek;potwierdzenie;linia1;linia2;linia3;linia4
Brama wjazdowa;3;7,5;8;210;1;0->1;Witamy;Brama wjazdowa;Proszę czekać;
Furtka;17;12,25;2;5;0,1;1;Furtka;ŻÓŁW;;koniec
Szlaban;246;25;25;255;25;1->0;;;;'
mkdir -p "$work/window" "$work/console" "$work/bin" "$work/obiekt Łąka"
printf '%s\n' "$plan_text" >"$work/obiekt Łąka/plan.csv"
printf '%s\n' "$plan_text" >"$work/console/plan.csv"
printf '[obiekt]\nobiekt=Osiedle Łąka\nadres=ul. Polna 1\nfirma=Instal\nosoba=Jan Nowak\nodbiorca=Wspólnota\n' \
  >"$work/obiekt Łąka/plan-obiekt.ini"

start_sim() { # LOG OUT [ARGS]: a fresh controller at the factory address 1
  local log=$1 out=$2
  shift 2
  "$simulator" --address 1 --reply-delay 0 --log "$log" "$@" >"$out" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
  [ -s "$out" ] || fail "the simulator printed no device within 5 s"
}
start_sim "$work/sim.log" "$work/sim.out" --link "$work/line"
sim=${pids[-1]}
device=$work/line

# A copy of the program, so that both its settings files land in our folder.
cp "$program" "$work/window/tarnellcd-obiekt"
# With the guide the build puts beside it, for Pomoc.
cp "$(dirname "$program")/instrukcja.html" "$(dirname "$program")/instrukcja-obiekt.html" "$work/window/"
printf '[Config]\nComPort=%s\n' "$device" >"$work/window/tarnellcd.ini"
printf '[Obiekt]\nAdresFabryczny=1\n' >"$work/window/tarnellcd-obiekt.ini"
# The viewer the record goes to: a note of what it was given.
printf '#!/bin/sh\necho "$@" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

journal="$work/obiekt Łąka/plan-dziennik.csv"
export work device journal sim simulator helpers
status=0
# Each server kept as it is when its last client goes (-noreset): the
# program started again on the faulty plan once found no display there
# after the first one ended (each server's own words go to xvfb-N.err,
# said when the test fails).
# A server number of its own for each session: xvfb-run ends its Xvfb
# without waiting, and one still tearing down removes the socket of a
# next server given its number. Away from the numbers `xvfb-run -a` tries
# first (99 on), and five apart for each run (its five sessions), so that
# a test started beside this one does not take a number between the look
# and the start.
next_server=$((500 + $$ % 300 * 5))
pick_server() {
  while [ -e "/tmp/.X$next_server-lock" ] || [ -e "/tmp/.X11-unix/X$next_server" ]; do
    next_server=$((next_server + 1))
  done
  server=$next_server
  next_server=$((next_server + 1))
}
pick_server
timeout 280 xvfb-run -n "$server" -e "$work/xvfb-$server.err" -s "-noreset -screen 0 1024x768x24" bash -c '
  set -euo pipefail
  eval "$helpers"
  source "'"$(dirname "$0")"'/../support/x_windows.sh"
  PATH="$work/bin:$PATH" TARNELLCD_CHIME_LOG="$work/chimes" LC_ALL=pl_PL.UTF-8 \
    "$work/window/tarnellcd-obiekt" "$work/obiekt Łąka/plan.csv" 2>"$work/program.err" &
  app=$!
  window=$(wait_for_window "^Obiekt: plan.csv$" 60) || fail "the window \"Obiekt: plan.csv\" did not appear"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  # F5 once, then Enter for each row, each pressed until its row has begun
  # (F5 again is nothing while a run asks).
  press_until 30 rows_begun 1 -- F5 Return || fail "F5 and Enter began no row within 30 s"
  for row in 1 2 3; do
    [ "$row" -eq 1 ] || press_until 30 rows_begun "$row" -- Return ||
      fail "Enter began no row $row within 30 s"
    wait_until 90 "row $row done in the journal" rows_done "$row"
    if [ "$row" -lt 3 ]; then
      kill -USR2 "$sim"
      wait_until 5 "the simulator swap" swapped "$work/sim.log" "$row"
    fi
  done
  # Every row done: F5 asks about the one selected, and Enter (its "Nie")
  # sends nothing.
  heard=$(count "\"dir\":\"rx\"" "$work/sim.log")
  entries=$(wc -l <"$journal")
  asked_box() { window_search "^Obiekt$" >/dev/null; }
  press_until 20 asked_box -- F5 ||
    fail "F5 on a done row asked nothing within 20 s"
  xdotool key Return
  wait_until 10 "the question on a done row answered by Enter" window_gone "^Obiekt$"
  sleep 1
  [ "$(count "\"dir\":\"rx\"" "$work/sim.log")" -eq "$heard" ] ||
    fail "F5 and Enter on a done row sent to the line"
  [ "$(wc -l <"$journal")" -eq "$entries" ] || fail "F5 and Enter on a done row wrote the journal"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  # For the audit, the line as wired on site: two of the plan'"'"'s
  # controllers, the third (246) missing, and one at 99, not in the plan.
  kill "$sim"
  for _ in $(seq 50); do [ ! -e "$work/line" ] && break; sleep 0.1; done
  "$simulator" --address 3,17,99 --reply-delay 0 --log "$work/audit-sim.log" \
    --link "$work/line" >"$work/audit-sim.out" 2>/dev/null &
  echo $! >"$work/audit-sim.pid"
  wait_until 5 "the line of three controllers" test -e "$work/line"
  xdotool key F6
  sleep 2
  # The audit runs off the window'"'"'s thread: the window still takes keys.
  asked=$(date +%s%N)
  xdotool key ctrl+o
  dialog=$(wait_for_window "^Otwórz plan obiektu$" 2) ||
    fail "while the audit ran, Ctrl+O brought no dialog within 2 s"
  echo $(( ($(date +%s%N) - asked) / 1000000 )) >"$work/answered_ms"
  sleep 1
  import -window "$dialog" "$work/dialog.png" || true
  xdotool key Escape
  wait_until 60 "the audit in the journal" grep -q "audyt linii" "$journal"
  audit_shot_until 20 root "$work/audit.png" "$work/audit-table" "after the audit"
  # The status line names the address outside the plan (English OCR reads
  # the Polish letters bare).
  source "'"$(dirname "$0")"'/../support/status_line.sh"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  status_line_until "Odpowiadaj. adresy spoza planu: ?99" 20 "$work/audit-status-shot.png" \
    "$work/audit-status" "$X" "$Y" "$WIDTH" "$HEIGHT" ||
    fail "after the audit the status line does not read \"Odpowiadają adresy spoza planu: 99\": $(cat "$work/audit-status.txt")"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key ctrl+p
  wait_until 30 "the record handed to the viewer" test -s "$work/opened"
  xdotool key F1
  wait_until 10 "the guide handed to the browser (F1)" grep -q "window/instrukcja-obiekt.html" "$work/opened"
  kill "$app" "$(cat "$work/audit-sim.pid")"
  wait "$app" 2>/dev/null || true
' || status=$?
[ "$status" -ne 124 ] || fail "the session under Xvfb did not end within 280 s"
[ "$status" -eq 0 ] || fail "the session under Xvfb failed (status $status)"

# At 200 % scaling the window is twice the size and its texts draw whole:
# read back by OCR, the journal's states included.
export plan_dir="$work/obiekt Łąka"
pick_server
timeout 120 xvfb-run -n "$server" -e "$work/xvfb-$server.err" -s "-noreset -screen 0 2048x1536x24" bash -c '
  set -euo pipefail
  eval "$helpers"
  source "'"$(dirname "$0")"'/../support/x_windows.sh"
  QT_SCALE_FACTOR=2 LC_ALL=pl_PL.UTF-8 "$work/window/tarnellcd-obiekt" "$plan_dir/plan.csv" \
    2>>"$work/program.err" &
  app=$!
  window=$(wait_for_window "^Obiekt: plan.csv$" 60) || fail "the window at 200 % did not appear"
  audit_shot_until 20 "$window" "$work/scaled.png" "$work/scaled-table" "at 200 % after the restart"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$WIDTH $HEIGHT" >"$work/scaled-size"
  kill "$app"
  wait "$app" 2>/dev/null || true
' || fail "the session at 200 % failed (status $?)"
read -r scaled_width scaled_height <"$work/scaled-size"
[ "$scaled_width" -ge 1600 ] && [ "$scaled_height" -ge 1000 ] ||
  fail "at 200 % the window is ${scaled_width}x${scaled_height}, not twice 900x560"
tesseract "$work/scaled.png" "$work/scaled" --psm 11 >/dev/null 2>&1 || true
# The audit of the first session, shown again from the journal after the
# restart: each row's mark whole and their legend.
for said in Uruchom Furtka Szlaban "OK 20" "Audyt linii"; do
  grep -q "$said" "$work/scaled.txt" 2>/dev/null ||
    fail "at 200 % the window does not read \"$said\": $(tr '\n' ' ' <"$work/scaled.txt" 2>/dev/null)"
done

# Read as a person reads them (enlarged for OCR): Qt's own file dialog in
# Polish, and the audit's marks whole with their legend at 100 %.
convert "$work/dialog.png" -resize 200% "$work/dialog-ocr.png"
tesseract "$work/dialog-ocr.png" "$work/dialog" --psm 11 >/dev/null 2>&1 || true
grep -q "Anuluj" "$work/dialog.txt" ||
  fail "the file dialog's buttons are not Polish (no \"Anuluj\"): $(tr '\n' ' ' <"$work/dialog.txt")"
grep -q "Audyt linii" "$work/audit-table.txt" ||
  fail "after the audit the window does not read the audit's legend: $(tr '\n' ' ' <"$work/audit-table.txt")"

# Started for the first time at 200 % on a screen of 1920x1080, under a
# window manager that frames it, the window and its frame fit the screen:
# the status line at its foot is not cut.
mkdir -p "$work/fresh"
cp "$program" "$work/fresh/tarnellcd-obiekt"
printf '%s\n' "$plan_text" >"$work/fresh/plan.csv"
pick_server
timeout 120 xvfb-run -n "$server" -e "$work/xvfb-$server.err" -s "-noreset -screen 0 1920x1080x24" bash -c '
  set -euo pipefail
  eval "$helpers"
  source "'"$(dirname "$0")"'/../support/x_windows.sh"
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  QT_SCALE_FACTOR=2 LC_ALL=pl_PL.UTF-8 "$work/fresh/tarnellcd-obiekt" "$work/fresh/plan.csv" \
    2>>"$work/program.err" &
  app=$!
  window=$(wait_for_window "^Obiekt: plan.csv$" 60) || fail "the window at 200 % on 1920x1080 did not appear"
  sleep 2
  eval "$(xwininfo -id "$window" | sed -n "s/^ *Absolute upper-left Y: *\([0-9]*\)/top=\1/p; s/^ *Height: *\([0-9]*\)/height=\1/p")"
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed "s/.*= *//" | tr -d " ")
  above=$(cut -d, -f3 <<<"$extents")
  below=$(cut -d, -f4 <<<"$extents")
  echo "$top $height ${above:-0} ${below:-0}" >"$work/fresh-size"
  kill "$app" "$wm"
  wait "$app" 2>/dev/null || true
' || fail "the session at 200 % on 1920x1080 failed (status $?)"
read -r fresh_top fresh_height fresh_above fresh_below <"$work/fresh-size"
[ $((fresh_top - fresh_above)) -ge 0 ] && [ $((fresh_top + fresh_height + fresh_below)) -le 1080 ] ||
  fail "at 200 % on 1920x1080 the window and its frame span y=$((fresh_top - fresh_above))..$((fresh_top + fresh_height + fresh_below)), beyond the screen"

# A plan with an empty address and a value that is no number, given as
# the argument, then the program started again with none: the window
# shows it both times, its faults listed (read back at 200 %, where OCR is
# sure), and closes when asked.
mkdir -p "$work/faulty"
cp "$program" "$work/faulty/tarnellcd-obiekt"
printf 'nazwa;adres;bramka\nBrama;3;7,5\nFurtka;;5\nFurtka 2;4;x\n' >"$work/faulty/plan-bledny.csv"
pick_server
timeout 120 xvfb-run -n "$server" -e "$work/xvfb-$server.err" -s "-noreset -screen 0 2048x1536x24" bash -c '
  set -euo pipefail
  eval "$helpers"
  source "'"$(dirname "$0")"'/../support/x_windows.sh"
  for start in argument last; do
    args=()
    [ "$start" = argument ] && args=("$work/faulty/plan-bledny.csv")
    QT_SCALE_FACTOR=2 LC_ALL=pl_PL.UTF-8 "$work/faulty/tarnellcd-obiekt" "${args[@]}" \
      2>>"$work/program.err" &
    app=$!
    window=$(wait_for_window "^Obiekt: plan-bledny.csv$" 60) ||
      fail "started with the faulty plan ($start), no window \"Obiekt: plan-bledny.csv\""
    sleep 2
    kill -0 "$app" 2>/dev/null || fail "the faulty plan ($start) ended the program"
    import -window "$window" "$work/faulty-$start.png"
    tesseract "$work/faulty-$start.png" "$work/faulty-$start" --psm 11 >/dev/null 2>&1 || true
    grep -q "brak adresu" "$work/faulty-$start.txt" ||
      fail "the faulty plan ($start) lists no \"brak adresu\": $(tr "\n" " " <"$work/faulty-$start.txt")"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key ctrl+q
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    ! kill -0 "$app" 2>/dev/null || fail "Ctrl+Q did not end the window on the faulty plan ($start)"
  done
' || fail "the session on a faulty plan failed (status $?)"

# Closed (Ctrl+Q) during a row's countdown, the window stays, saying so
# (read back at 200 %), until the row's outcome is on the disk; then it
# ends. A controller that stores its settings for 700 ms keeps the
# countdown going.
mkdir -p "$work/closing"
cp "$program" "$work/closing/tarnellcd-obiekt"
printf '%s\n' "$plan_text" >"$work/closing/plan.csv"
start_sim "$work/closing-sim.log" "$work/closing-sim.out" --link "$work/closing-line" --settle 700
printf '[Config]\nComPort=%s\n' "$work/closing-line" >"$work/closing/tarnellcd.ini"
printf '[Obiekt]\nAdresFabryczny=1\n' >"$work/closing/tarnellcd-obiekt.ini"
pick_server
timeout 120 xvfb-run -n "$server" -e "$work/xvfb-$server.err" -s "-noreset -screen 0 2048x1536x24" bash -c '
  set -euo pipefail
  eval "$helpers"
  source "'"$(dirname "$0")"'/../support/x_windows.sh"
  closing_journal="$work/closing/plan-dziennik.csv"
  QT_SCALE_FACTOR=2 LC_ALL=pl_PL.UTF-8 "$work/closing/tarnellcd-obiekt" "$work/closing/plan.csv" \
    2>>"$work/program.err" &
  app=$!
  window=$(wait_for_window "^Obiekt: plan.csv$" 60) || fail "the window to close did not appear"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  begun() { grep -q ";rozpoczęty;" "$closing_journal" 2>/dev/null; }
  press_until 30 begun -- F5 Return || fail "F5 and Enter began no row to close during"
  wait_until 30 "the countdown (a settings frame heard)" grep -q "\"kind\":\"set_lock_confirm\"" "$work/closing-sim.log"
  xdotool key ctrl+q
  sleep 0.3
  window_search "^Obiekt: plan.csv$" >/dev/null || fail "Ctrl+Q during the countdown: the window went at once"
  lines_then=$(wc -l <"$closing_journal")
  import -window "$window" "$work/closing.png" || true
  for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  ! kill -0 "$app" 2>/dev/null || fail "the window closed during the countdown never ended"
  [ "$lines_then" -eq 2 ] || fail "at the close the journal had $lines_then lines, not the header and the start"
  tail -n 1 "$closing_journal" | grep -q ";OK;" ||
    fail "the row closed during its countdown has no outcome: $(tail -n 1 "$closing_journal")"
' || fail "the session closed during a countdown failed (status $?)"
tesseract "$work/closing.png" "$work/closing" --psm 11 >/dev/null 2>&1 || true
# English OCR reads the Polish letters bare.
grep -Eq "Ko[nń]cz[eę] wiersz 2" "$work/closing.txt" ||
  fail "closed during the countdown, the window did not say \"Kończę wiersz 2…\": $(tr '\n' ' ' <"$work/closing.txt")"

# The frames of each row as the command line builds them, requests left out.
expected_row() { # ADDRESS TIMEOUT ALARM DELAY OPEN CONFIRM L1 L2 L3 L4
  "$cli" frames --address "$1" --timeout "$2" --alarm "$3" --delay "$4" --open-time "$5" \
    --confirm "$6" | head -n 2
  "$cli" text-frame --address "$1" --pair 1 "$7" "$8"
  "$cli" text-frame --address "$1" --pair 2 "$9" "${10}"
}
{
  expected_row 3 7,5 8 210 1 '0->1' 'Witamy' 'Brama wjazdowa' 'Proszę czekać' ''
  expected_row 17 12,25 2 5 0,1 1 'Furtka' 'ŻÓŁW' '' 'koniec'
  expected_row 246 25 25 255 25 '1->0' '' '' '' ''
} >"$work/expected.txt"
grep '"dir":"rx"' "$work/sim.log" | grep -v '"kind":"reply_request"' |
  sed 's/.*"hex":"\([^"]*\)".*/\1/' >"$work/received.txt" || true
diff "$work/expected.txt" "$work/received.txt" >"$work/frames.diff" ||
  fail "the frames on the line differ from frames' and text-frame's (< expected, > on the line): $(cat "$work/frames.diff")"

# The console on the same plan, on a simulator of its own.
start_sim "$work/console-sim.log" "$work/console-sim.out"
console_sim=${pids[-1]}
console_device=$(head -n1 "$work/console-sim.out")
for row in 1 2 3; do
  printf '\n' | "$cli" site commission "$work/console/plan.csv" --port "$console_device" --factory-address 1 \
    >>"$work/console.out" 2>>"$work/console.err" || fail "the console's row $row: exit $?: $(cat "$work/console.err")"
  if [ "$row" -lt 3 ]; then
    kill -USR2 "$console_sim"
    wait_until 5 "the console simulator's swap" swapped "$work/console-sim.log" "$row"
  fi
done
# Each entry without its time and port, which differ by the run.
entries() { grep -v 'audyt linii' "$1" | cut -d';' -f3- ; }
diff <(entries "$work/console/plan-dziennik.csv") <(entries "$journal") >"$work/journal.diff" ||
  fail "the window's journal differs from the console's (< console, > window): $(cat "$work/journal.diff")"

[ "$(cat "$work/chimes")" = "$(printf 'done\ndone\ndone')" ] ||
  fail "the sounds made were not three for done: $(cat "$work/chimes" 2>/dev/null)"
grep -qF ";audyt linii;;0;odpowiadają: 3 17;;;;;\"niezgodna z planem: nie odpowiada 246; spoza planu 99\";" "$journal" ||
  fail "the audit did not find 246 missing and 99 outside the plan: $(grep "audyt" "$journal")"
record=$(ls "$work/obiekt Łąka"/plan-protokół-*-1.html 2>/dev/null | head -n 1)
[ -s "$record" ] || fail "no record beside the plan: $(ls "$work/obiekt Łąka")"
[ -s "${record%.html}.pdf" ] || fail "no PDF of the record beside the plan"
grep -q "plan-protok.*[.]pdf" "$work/opened" || fail "the viewer was given $(cat "$work/opened"), not the record's PDF"
grep -q "Brama wjazdowa" "$record" || fail "the record lacks the first row"
grep -q "Osiedle Łąka" "$record" || fail "the record lacks the site's name kept beside the plan"
echo "site window: three rows set up with F5 and Enter, frames and journal as the console's;"
echo "  the audit marked each row, 246 missing and 99 outside the plan said, Ctrl+O answered in $(cat "$work/answered_ms") ms meanwhile; the record written;"
echo "  at 200 % the window is ${scaled_width}x${scaled_height} and reads its rows and the audit restored; F5 and Enter on a done row sent nothing;"
echo "  first started at 200 % on 1920x1080 it ends at y=$((fresh_top + fresh_height + fresh_below)); the file dialog reads \"Anuluj\";"
echo "  a faulty plan shown as the argument and again as the last; closed during a countdown, it waited for the outcome"
