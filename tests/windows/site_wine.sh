#!/usr/bin/env bash
# tarnellcd-cli.exe sets up a site under Wine: a two-row plan saved as a
# Polish Windows's spreadsheet saves "CSV" (Windows-1250, CRLF, Polish
# letters in names and display lines), commissioned row by row through COM8
# of the prefix, the Linux simulator behind it swapping in a fresh controller
# between the rows. Each row exits 0; the display frames on the line are
# byte for byte those the Linux CLI's text-frame gives for the same lines;
# the journal beside the plan records both rows done. Its record, written
# as a PDF by tarnellcd-cli.exe (Wine has none of the machine's fonts
# there), reads line for line as the Linux CLI's from the same files and
# has as many pages (the time it was made aside). A record whose details
# file is held open by another program is refused with the folder as it was; site
# verify holds for the journal as it was and grown by an entry, and fails
# (exit 7) for an entry edited in the middle.
# Usage: site_wine.sh ZIP LINUX_BUILD_DIR   (its tarnellcd-sim, tarnellcd-cli)
#   (run by hand without poppler-utils, the rest runs and it ends in exit 77)
set -euo pipefail
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
zip=$1
linux=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../windows_platform/wine_env.sh
source "$root/tests/windows_platform/wine_env.sh"
wine_prefix_ready "$root/build-windows-x86_64/wineprefix"
# shellcheck source=../support/needs.sh
source "$root/tests/support/needs.sh"
fail() {
  echo "site under Wine: $*" >&2
  exit 1
}
pdf_tool_missing=$(needs_for_part "site under Wine" pdftotext pdfinfo)
work=$root/build-windows-x86_64/site
rm -rf "$work"
mkdir -p "$work"
folder=$WINEPREFIX/drive_c/Tarnel-obiekt
rm -rf "$folder"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"

sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
}
trap cleanup EXIT
"$linux/tarnellcd-sim" --address 1 --reply-delay 0 --log "$work/sim.log" \
  --link "$WINEPREFIX/dosdevices/com8" >"$work/sim.out" 2>/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
[ -s "$work/sim.out" ] || fail "the simulator printed no device within 5 s"

printf '%s\r\n' 'Nazwa;Adres;Bramka;Zamek;Linia1;Linia2;Linia3;Linia4' \
  'Brama Łąkowa;3;7,5;0,5;Zażółć gęślą;jaźń;;' \
  'Furtka północna;17;12,3;1;Wejście;ŻÓŁW;Ą;koniec' |
  iconv -f UTF-8 -t CP1250 >"$folder/obiekt.csv"

commission() {
  timeout 120 "$WINE64" 'C:\Tarnel-obiekt\tarnellcd\tarnellcd-cli.exe' site commission \
    'C:\Tarnel-obiekt\obiekt.csv' --port COM8 --row "$1" --factory-address 1 \
    --reply-window 40 >"$work/row-$1.out" 2>"$work/row-$1.err" ||
    fail "row $1: exit $?: $(tr -d '\r' <"$work/row-$1.err")"
}
swaps() { grep -c '"dir":"swap"' "$work/sim.log" || true; }
commission 2
kill -USR2 "$sim_pid"
for _ in $(seq 50); do [ "$(swaps)" -ge 1 ] && break; sleep 0.1; done
[ "$(swaps)" -ge 1 ] || fail "the simulator did not swap its controller within 5 s"
commission 3

# The display frames as the Linux CLI builds them from the same lines.
expected() { "$linux/tarnellcd-cli" text-frame --address "$1" --pair "$2" "$3" "$4"; }
{
  expected 3 1 'Zażółć gęślą' 'jaźń'
  expected 3 2 '' ''
  expected 17 1 'Wejście' 'ŻÓŁW'
  expected 17 2 'Ą' 'koniec'
} >"$work/expected.txt"
grep '"kind":"text"' "$work/sim.log" | sed 's/.*"hex":"\([^"]*\)".*/\1/' >"$work/received.txt" ||
  true
diff "$work/expected.txt" "$work/received.txt" >"$work/frames.diff" ||
  fail "the display frames differ from text-frame's (< expected, > on the line): $(cat "$work/frames.diff")"

journal=$folder/obiekt-dziennik.csv
[ -f "$journal" ] || fail "no journal beside the plan"
done_rows=$(grep -c ';OK;' "$journal" || true)
[ "$done_rows" -eq 2 ] || fail "the journal records $done_rows rows done, not 2: $(cat "$journal")"
grep -q 'Furtka północna' "$journal" || fail "the journal lost the Polish letters: $(cat "$journal")"

timeout 120 "$WINE64" 'C:\Tarnel-obiekt\tarnellcd\tarnellcd-cli.exe' site report \
  'C:\Tarnel-obiekt\obiekt.csv' --pdf 'C:\Tarnel-obiekt\protokół.pdf' --site-name 'Osiedle Łąka' \
  --client 'Wspólnota' >"$work/report.out" 2>"$work/report.err" ||
  fail "site report --pdf: exit $?: $(tr -d '\r' <"$work/report.err")"
[ -s "$folder/protokół.pdf" ] || fail "site report --pdf wrote no PDF: $(tr -d '\r' <"$work/report.err")"
if [ -z "$pdf_tool_missing" ]; then
  mkdir -p "$work/linux"
  cp "$folder/obiekt.csv" "$folder/obiekt-dziennik.csv" "$folder/obiekt-obiekt.ini" "$work/linux/"
  "$linux/tarnellcd-cli" site report "$work/linux/obiekt.csv" --pdf "$work/linux/protokół.pdf" \
    >/dev/null 2>"$work/linux/report.err" || fail "the Linux site report: $(cat "$work/linux/report.err")"
  # The text of each page, the moment it was made taken out.
  read_pdf() {
    local made
    pdftotext -layout "$1" "$1.txt"
    made=$(sed -n 's/.*Sporządzono: *\([0-9]* [a-zśźż]* [0-9]*, [0-9:]*\).*/\1/p' "$1.txt" | head -n 1)
    [ -n "$made" ] || fail "$1 does not say when it was made"
    sed "s/$made/CZAS/g" "$1.txt"
  }
  diff <(read_pdf "$work/linux/protokół.pdf") <(read_pdf "$folder/protokół.pdf") >"$work/pdf.diff" ||
    fail "the record's PDF under Wine reads otherwise than on Linux (< Linux, > Wine): $(head -n 20 "$work/pdf.diff")"
  pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
  [ "$(pages "$work/linux/protokół.pdf")" = "$(pages "$folder/protokół.pdf")" ] ||
    fail "the record has $(pages "$folder/protokół.pdf") pages under Wine, $(pages "$work/linux/protokół.pdf") on Linux"
fi
cli_exe() { timeout 120 "$WINE64" 'C:\Tarnel-obiekt\tarnellcd\tarnellcd-cli.exe' "$@"; }
# The record again, numbered beside the plan; then another (other notes)
# while an editor holds the details file it would write: refused, the new
# record's PDF and page taken away again, every file of the folder as it was.
cli_exe site report 'C:\Tarnel-obiekt\obiekt.csv' >"$work/numbered.out" 2>"$work/numbered.err" ||
  fail "site report: exit $?: $(tr -d '\r' <"$work/numbered.err")"
numbered=$(tr -d '\r' <"$work/numbered.out" | head -n 1)
pdf=$folder/${numbered##*\\}
[ -s "$pdf" ] || fail "site report named $numbered, which is not there"
hold=$root/build-windows-x86_64/tests/hold_file.exe
[ -x "$hold" ] || fail "no $hold: build-windows-x86_64 is not built"
state() { (cd "$folder" && find . -path ./tarnellcd -prune -o -type f -print0 | sort -z | xargs -0 sha256sum); }
before=$(state)
coproc HOLD { "$WINE64" "$hold" 'C:\Tarnel-obiekt\obiekt-obiekt.ini' 2>&1; }
read -r -t 60 held <&"${HOLD[0]}" || true
[ "${held%$'\r'}" = held ] || fail "the editor's stand-in did not hold the details within 60 s: $held"
cli_exe site report 'C:\Tarnel-obiekt\obiekt.csv' --notes 'Nowe uwagi' >"$work/held.out" 2>"$work/held.err" &&
  fail "a record was made though its details file was held open: $(tr -d '\r' <"$work/held.out")"
echo >&"${HOLD[1]}"
wait "$HOLD_PID" 2>/dev/null || true
grep -q "cannot write .*obiekt-obiekt.ini; nothing written" <(tr -d '\r' <"$work/held.err") ||
  fail "a details file held open was not said: $(tr -d '\r' <"$work/held.err")"
[ "$(state)" = "$before" ] || fail "a record refused changed the folder: $(diff <(echo "$before") <(state))"

# verify: the journal as it was, grown by an entry, and edited in the middle.
verify() { cli_exe site verify 'C:\Tarnel-obiekt\obiekt.csv' --record "C:\\Tarnel-obiekt\\${numbered##*\\}"; }
verify >"$work/verify.out" 2>&1 || fail "site verify of the untouched journal: exit $?: $(tr -d '\r' <"$work/verify.out")"
grep -q ': zgodny' "$work/verify.out" || fail "site verify said: $(tr -d '\r' <"$work/verify.out")"
printf '%s\n' '2027-01-03 18:40:00;COM8;0;audyt linii;;0;odpowiadają: 3 17;;;;;zgodna z planem;;nie' >>"$journal"
verify >"$work/verify.out" 2>&1 || fail "site verify of the journal grown: exit $?: $(tr -d '\r' <"$work/verify.out")"
grep -q 'zgodny; dopisano potem 1 wpis' "$work/verify.out" || fail "site verify said: $(tr -d '\r' <"$work/verify.out")"
sed -i '2s/^2/3/' "$journal"
status=0
verify >"$work/verify.out" 2>&1 || status=$?
[ "$status" -eq 7 ] && grep -q 'niezgodny: dziennik' "$work/verify.out" ||
  fail "site verify of a journal edited in the middle: exit $status: $(tr -d '\r' <"$work/verify.out")"
echo "site under Wine: two rows from a Windows-1250 plan commissioned, frames and journal as on Linux;"
echo "  a record whose details file is held open refused with the folder unchanged; site verify holds, names an entry added, fails (7) on one edited"
[ -z "$pdf_tool_missing" ] ||
  cannot_run "site under Wine" "its PDF not compared with Linux's: $(no_tool_reason "$pdf_tool_missing")"
echo "  its record's PDF reads as Linux's"
