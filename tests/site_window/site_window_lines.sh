#!/usr/bin/env bash
# The site window on a plan of three lines under Xvfb, driven with xdotool:
# each line's port kept beside the plan (plan-linie.ini), a simulator on
# each. F5 and Enter (Dalej) work one round, every line at once: each line's
# row set up on its own simulator, whose frames are exactly those `frames`
# and `text-frame` give for that row, and each row's OK journalled with its
# line and port. Sprawdź linię (F6) then audits the three lines at once: each
# line's entry in the journal finds its own controller ("zgodna z planem"),
# and the window shows a bar and a verdict per line (read back by OCR).
# Pictures of the places' panel during the round and of the window after
# the audit go to SITE_WINDOW_SHOTS where it is set.
# Usage: site_window_lines.sh PATH/TO/tarnellcd-obiekt PATH/TO/tarnellcd-cli PATH/TO/tarnellcd-sim
set -euo pipefail
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
program=$1
cli=$2
simulator=$3
# shellcheck source=../support/needs.sh
source "$(dirname "$0")/../support/needs.sh"
needs "site window on lines" xvfb-run xdotool import tesseract

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "${SITE_WINDOW_KEEP:-}" ] && echo "site window on lines: kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
helpers='
fail() {
  echo "site window on lines: $*" >&2
  echo "  (its window said: $(cat "$work/program.err" 2>/dev/null))" >&2
  exit 1
}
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
rows_done() { [ "$(count ";OK;" "$journal")" -ge "$1" ]; }
rows_begun() { [ "$(count ";rozpoczęty;" "$journal")" -ge "$1" ]; }
audits_done() { [ "$(count ";audyt linii;" "$journal")" -ge "$1" ]; }
'
eval "$helpers"

mkdir -p "$work/window" "$work/obiekt Łąka"
plan="$work/obiekt Łąka/plan.csv"
printf '%s\n' 'nazwa;adres;bramka;alarm;opoznienie;zamek;potwierdzenie;linia1;linia2;linia3;linia4;linia' \
  'Brama wjazdowa;3;7,5;8;210;1;0->1;Witamy;Brama wjazdowa;Proszę czekać;;A' \
  'Furtka;17;12,25;2;5;0,1;1;Furtka;ŻÓŁW;;koniec;B' \
  'Szlaban;246;25;25;255;25;1->0;;;;;C' >"$plan"
journal="$work/obiekt Łąka/plan-dziennik.csv"

# A fresh controller at the factory address 1 on each line; a controller
# storing its settings keeps the countdown going long enough for a picture.
for line in A B C; do
  "$simulator" --address 1 --reply-delay 0 --settle 700 --log "$work/sim-$line.log" \
    --link "$work/line-$line" >"$work/sim-$line.out" 2>/dev/null &
  pids+=($!)
done
for line in A B C; do
  for _ in $(seq 50); do [ -s "$work/sim-$line.out" ] && break; sleep 0.1; done
  [ -s "$work/sim-$line.out" ] || fail "the simulator of line $line printed no device within 5 s"
done
printf '[A]\nport=%s\n[B]\nport=%s\n[C]\nport=%s\n' "$work/line-A" "$work/line-B" "$work/line-C" \
  >"$work/obiekt Łąka/plan-linie.ini"

cp "$program" "$work/window/tarnellcd-obiekt"
printf '[Obiekt]\nAdresFabryczny=1\n' >"$work/window/tarnellcd-obiekt.ini"
shots=${SITE_WINDOW_SHOTS:-$work/shots}
mkdir -p "$shots"
export work journal plan helpers shots

server=$((700 + $$ % 200))
while [ -e "/tmp/.X$server-lock" ] || [ -e "/tmp/.X11-unix/X$server" ]; do server=$((server + 1)); done
status=0
timeout 200 xvfb-run -n "$server" -s "-noreset -screen 0 1280x800x24" bash -c '
  set -euo pipefail
  eval "$helpers"
  source "'"$(dirname "$0")"'/../support/x_windows.sh"
  TARNELLCD_CHIME_LOG="$work/chimes" LC_ALL=pl_PL.UTF-8 \
    "$work/window/tarnellcd-obiekt" "$plan" 2>"$work/program.err" &
  app=$!
  window=$(wait_for_window "^Obiekt: plan.csv$" 60) || fail "the window \"Obiekt: plan.csv\" did not appear"
  xdotool windowsize --sync "$window" 1200 700 2>/dev/null || true
  xdotool windowmove --sync "$window" 0 0 2>/dev/null || true
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  # F5 asks for the round; Enter (Dalej) starts it on the three lines.
  press_until 30 rows_begun 3 -- F5 Return || fail "F5 and Enter began no three rows within 30 s"
  # The picture while the rows are at work: taken again until one is
  # taken before the first of them is done.
  for _ in $(seq 10); do
    sleep 0.2
    import -window "$window" "$work/round.png"
    rows_done 1 || { cp "$work/round.png" "$shots/okno-linie-runda.png"; break; }
  done
  wait_until 90 "the three rows done in the journal" rows_done 3
  # The three lines audited at once.
  sleep 1
  press_until 20 audits_done 3 -- F6 || fail "F6 wrote no audit of three lines within 20 s"
  # The journal holds the audits before the window has heard the work end
  # (a busy machine has it seconds behind): the picture is taken again,
  # for up to 30 s, until it reads the verdicts twice over, in the status
  # line and beside each line'"'"'s bar (where OCR may miss a row), and is
  # judged below.
  for _ in $(seq 30); do
    sleep 1
    import -window "$window" "$shots/okno-linie-audyt.png"
    convert "$shots/okno-linie-audyt.png" -resize 200% -colorspace Gray "$work/audit-ocr.png"
    tesseract "$work/audit-ocr.png" "$work/audit" --psm 4 >/dev/null 2>&1 || : >"$work/audit.txt"
    [ "$(grep -o "zgodna z planem" "$work/audit.txt" | wc -l)" -lt 6 ] || break
  done
  kill "$app"
  wait "$app" 2>/dev/null || true
' || status=$?
[ "$status" -ne 124 ] || fail "the session under Xvfb did not end within 200 s"
[ "$status" -eq 0 ] || fail "the session under Xvfb failed (status $status)"

# Each simulator's frames exactly its row's, requests left out.
expected_row() { # ADDRESS TIMEOUT ALARM DELAY OPEN CONFIRM L1 L2 L3 L4
  "$cli" frames --address "$1" --timeout "$2" --alarm "$3" --delay "$4" --open-time "$5" \
    --confirm "$6" | head -n 2
  "$cli" text-frame --address "$1" --pair 1 "$7" "$8"
  "$cli" text-frame --address "$1" --pair 2 "$9" "${10}"
}
expected_row 3 7,5 8 210 1 '0->1' 'Witamy' 'Brama wjazdowa' 'Proszę czekać' '' >"$work/expected-A.txt"
expected_row 17 12,25 2 5 0,1 1 'Furtka' 'ŻÓŁW' '' 'koniec' >"$work/expected-B.txt"
expected_row 246 25 25 255 25 '1->0' '' '' '' '' >"$work/expected-C.txt"
for line in A B C; do
  grep '"dir":"rx"' "$work/sim-$line.log" | grep -v '"kind":"reply_request"' |
    sed 's/.*"hex":"\([^"]*\)".*/\1/' >"$work/received-$line.txt" || true
  diff "$work/expected-$line.txt" "$work/received-$line.txt" >"$work/frames-$line.diff" ||
    fail "line $line: the frames on its simulator differ from its row's (< expected, > on the line): $(cat "$work/frames-$line.diff")"
done
# Each row's OK, and each line's audit finding its own controller, with
# the line and its port.
tr -d '\r' <"$journal" >"$work/journal.txt"
for row in "A|Brama wjazdowa" "B|Furtka" "C|Szlaban"; do
  line=${row%%|*}
  name=${row#*|}
  grep -F ";$name;" "$work/journal.txt" | grep -F ";OK;" | grep -q ";$line\$" ||
    fail "the journal has no OK of $name on line $line: $(cat "$work/journal.txt")"
  grep -F "$work/line-$line;" "$work/journal.txt" | grep -F ";audyt linii;" |
    grep -F ";zgodna z planem;" | grep -q ";$line\$" ||
    fail "the journal has no audit of line $line on its port finding its controller: $(cat "$work/journal.txt")"
done
# The window after the audit: each line's verdict in its status line
# (English OCR reads the Polish letters bare).
for line in A B C; do
  grep -q "linia $line: zgodna z planem" "$work/audit.txt" ||
    fail "after the audit the window does not read line $line's verdict: $(tr '\n' ' ' <"$work/audit.txt")"
done
echo "site window on lines: a round on three lines, each simulator its own row's frames; the audit of three lines at once, each finding its controller"
