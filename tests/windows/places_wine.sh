#!/usr/bin/env bash
# tarnellcd-cli.exe works two COM ports at once under Wine: COM8 and COM9
# of the prefix, a Linux simulator behind each with one fresh controller.
# - A bench of two adapters (a plan without lines, --port COM8 --port
#   COM9): one round sets up a row on each, each simulator's settings and
#   display frames exactly its row's (as the Linux CLI's frames and
#   text-frame give them), the journal holding each row done with its port.
# - The same two as the lines of a plan (--port A=COM8 --port B=COM9):
#   the audit of both lines at once finds each line's controller, each
#   line's verdict apart and journaled with its line.
# Usage: places_wine.sh ZIP LINUX_BUILD_DIR   (its tarnellcd-sim, tarnellcd-cli)
set -euo pipefail
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
zip=$1
linux=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../windows_platform/wine_env.sh
source "$root/tests/windows_platform/wine_env.sh"
wine_prefix_ready "$root/build-windows-x86_64/wineprefix"
fail() {
  echo "places under Wine: $*" >&2
  exit 1
}
work=$root/build-windows-x86_64/places
rm -rf "$work"
mkdir -p "$work"
folder=$WINEPREFIX/drive_c/Tarnel-miejsca
rm -rf "$folder"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"

sims=()
cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$WINESERVER" -k 2>/dev/null || true
}
trap cleanup EXIT
for com in 8 9; do
  "$linux/tarnellcd-sim" --address 1 --reply-delay 0 --log "$work/sim$com.log" \
    --link "$WINEPREFIX/dosdevices/com$com" >"$work/sim$com.out" 2>/dev/null &
  sims+=($!)
done
for com in 8 9; do
  for _ in $(seq 50); do [ -s "$work/sim$com.out" ] && break; sleep 0.1; done
  [ -s "$work/sim$com.out" ] || fail "the simulator of COM$com printed no device within 5 s"
done
cli_exe() { timeout 120 "$WINE64" 'C:\Tarnel-miejsca\tarnellcd\tarnellcd-cli.exe' "$@"; }

printf '%s\r\n' 'nazwa;adres;bramka;linia1;linia2;linia3;linia4' \
  'Brama;3;7,5;Witamy;Brama;;' 'Furtka;17;12,5;Furtka;;;' >"$folder/stol.csv"
printf '\r\n' | cli_exe site commission 'C:\Tarnel-miejsca\stol.csv' --port COM8 --port COM9 \
  --factory-address 1 --reply-window 40 >"$work/bench.out" 2>"$work/bench.err" ||
  fail "the bench: exit $?: $(tr -d '\r' <"$work/bench.err")"

# What a row puts on the line besides its requests, as the Linux CLI gives it.
expected() { # address timeout line1
  "$linux/tarnellcd-cli" frames --decimal-separator . --address "$1" --timeout "$2" |
    grep -v ' 04 00 00 00 00 ' || true
  "$linux/tarnellcd-cli" text-frame --address "$1" --pair 1 "$3" "$4"
  "$linux/tarnellcd-cli" text-frame --address "$1" --pair 2 '' ''
}
received() { # log
  grep '"dir":"rx"' "$1" | sed 's/.*"hex":"\([^"]*\)".*/\1/' | grep -v '^.. 04 00 00 00 00 ' || true
}
expected 3 7.5 Witamy Brama >"$work/expected8.txt"
expected 17 12.5 Furtka '' >"$work/expected9.txt"
for com in 8 9; do
  received "$work/sim$com.log" >"$work/received$com.txt"
  diff "$work/expected$com.txt" "$work/received$com.txt" >"$work/frames$com.diff" ||
    fail "COM$com's frames differ from its row's (< expected, > on the line): $(cat "$work/frames$com.diff")"
done
journal=$folder/stol-dziennik.csv
for row in '2;Brama' '3;Furtka'; do
  grep -q ";${row%%;*};${row#*;};.*;OK;" "$journal" ||
    fail "the journal does not hold row ${row%%;*} done: $(cat "$journal")"
done
grep -q '^[^;]*;COM8;2;Brama;' "$journal" && grep -q '^[^;]*;COM9;3;Furtka;' "$journal" ||
  fail "the journal's rows are not on their own ports: $(cat "$journal")"

# The two as lines of a plan: the audit of both at once.
printf '%s\r\n' 'nazwa;adres;linia;linia1;linia2;linia3;linia4' 'Brama;3;A;;;;' 'Furtka;17;B;;;;' \
  >"$folder/linie.csv"
status=0
cli_exe site audit 'C:\Tarnel-miejsca\linie.csv' --port A=COM8 --port B=COM9 --reply-window 20 \
  >"$work/audit.out" 2>"$work/audit.err" || status=$?
[ "$status" -eq 0 ] || fail "the audit of two lines: exit $status: $(tr -d '\r' <"$work/audit.out" "$work/audit.err")"
for line in A B; do
  grep -q "^line $line: zgodna z planem" <(tr -d '\r' <"$work/audit.out") ||
    fail "line $line's verdict: $(tr -d '\r' <"$work/audit.out")"
done
grep -q '^\[A\]' "$folder/linie-linie.ini" || fail "the ports were not kept beside the plan"
echo "places under Wine: a bench of COM8 and COM9 set up a row on each at once, each line's frames"
echo "  its row's; the audit of two lines at once found each line's controller"
