#!/usr/bin/env bash
# The site's record as the PDF tarnellcd-cli site report writes, on a
# machine without a display, for a plan of 3 rows and one of 60 (long
# names and full display lines, so that cells wrap and the table runs over
# pages). Checked by what holds whatever the page breaks: pdfinfo's page
# count is the N of every footer and page k says "strona k z N"; every row
# is there once, each of its texts on one page; the table's head on every
# page with rows, and nothing but the footer below the body; values whole
# ("bramka 7,5 s", "1->0") and each row's settings in two lines; the
# record's code in every footer; the fonts the program carries embedded,
# and no other; and no ink past the right margin of any page drawn at 72
# dpi. A site whose details and notes are 1,500 words each: every word
# there, in order, and both parties' lines to sign.
# Usage: site_record_pdf.sh TARNELLCD_CLI   (exit 77: no poppler-utils or ImageMagick)
set -euo pipefail
cli=$1
# shellcheck source=../support/needs.sh
source "$(dirname "$0")/../support/needs.sh"
needs site_record_pdf pdftotext pdfinfo pdffonts pdftoppm convert
fail() {
  echo "site_record_pdf: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

settings() { echo "adres $1, bramka 7,5 s, alarm 8,0 s, opóźnienie 210, zamek 1,0 s, potwierdzenie 1->0"; }
# make_site DIR ROWS: a plan whose row r (address r+1) has a name beginning
# POCZ<r> and ending KON<r>, a display line WYSW<r>, and a journal entry
# saying it was sent.
make_site() {
  local dir=$1 rows=$2 r address
  mkdir -p "$dir"
  echo 'nazwa;adres;bramka;alarm;opoznienie;zamek;potwierdzenie;linia1;linia2;linia3;linia4' >"$dir/plan.csv"
  echo 'czas;port;wiersz;nazwa;adres przed;adres;ustawienia;linia1;linia2;linia3;linia4;wynik;odpowiedź;wysłano' >"$dir/plan-dziennik.csv"
  for r in $(seq -w 1 "$rows"); do
    address=$((10#$r + 1))
    echo "POCZ$r Furtka od strony bardzo długiej ulicy Przemysłowej przy hali KON$r;$address;7,5;8;210;1;1->0;WYSW$r WWWWWWWWWWWW;Proszę czekać;ŻÓŁW;" >>"$dir/plan.csv"
    echo "2026-12-14 10:$((10#$r % 60)):00;/dev/ttyUSB0;$((10#$r + 1));x;1;$address;$(settings "$address");WYSW$r WWWWWWWWWWWW;Proszę czekać;ŻÓŁW;;OK;03 04 4B 50 D2 0A;ustawienia i wyświetlacz" >>"$dir/plan-dziennik.csv"
  done
  echo "2026-12-14 11:00:00;/dev/ttyUSB0;0;audyt linii;;0;;;;;;zgodna z planem;;nie" >>"$dir/plan-dziennik.csv"
}

# check DIR ROWS [OPTIONS]: the record of the site in DIR, by its
# invariants; without an installer among OPTIONS, a draft on every page.
check() {
  local dir=$1 rows=$2 pdf=$1/record.pdf pages k r first last display page_of draft=yes
  shift 2
  [[ " $* " != *" --installer "* ]] || draft=""
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$cli" site report "$dir/plan.csv" \
    --pdf "$pdf" --site-name "Osiedle Zielone $rows" --client "Wspólnota" "$@" >/dev/null 2>"$dir/err" ||
    fail "$rows rows: site report exited $? within 60 s: $(cat "$dir/err")"
  pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
  [ -n "$pages" ] || fail "$rows rows: pdfinfo read no page count from $pdf"
  pdfinfo "$pdf" | grep -q '^Page size: *595.* x 84[12].* pts (A4)' || fail "$rows rows: not A4: $(pdfinfo "$pdf" | grep 'Page size')"
  for font in DejaVuSans DejaVuSansMono; do
    pdffonts "$pdf" | awk -v f="$font" '$1 ~ "(^|[+])" f "$" && $(NF-4) == "yes" {found=1} END {exit !found}' ||
      fail "$rows rows: $font is not embedded: $(pdffonts "$pdf")"
  done
  others=$(pdffonts "$pdf" | tail -n +3 | awk '$1 !~ /^([A-Z]+[+])?DejaVuSans(-Bold|Mono)?$/ {print $1}')
  [ -z "$others" ] || fail "$rows rows: fonts other than the program's own: $others"
  for k in $(seq 1 "$pages"); do
    pdftotext -layout -f "$k" -l "$k" "$pdf" "$dir/page-$k.txt"
    grep -q "strona $k z $pages\$" "$dir/page-$k.txt" || fail "$rows rows: page $k lacks \"strona $k z $pages\""
    grep -q "Osiedle Zielone $rows" "$dir/page-$k.txt" || fail "$rows rows: page $k's header lacks the site"
    if [ -n "$draft" ]; then
      grep -q 'PROJEKT — nie do podpisu' "$dir/page-$k.txt" || fail "$rows rows: a draft's page $k lacks its mark"
    else
      ! grep -q 'PROJEKT' "$dir/page-$k.txt" || fail "$rows rows: page $k of a record to sign is marked a draft"
    fi
    # Below the body (20 mm above the foot) only the footer is written.
    below=$(pdftotext -bbox -f "$k" -l "$k" "$pdf" - |
      sed -n 's/.*yMax="\([0-9.]*\)">\(.*\)<\/word>/\1 \2/p' | awk '$1 > 785.3 {printf "%s ", $2}')
    [[ "$below" =~ ^kod:\ [0-9-]+:[0-9]+:[0-9a-f]{16}:[0-9a-f]{16}\ strona\ $k\ z\ $pages\ $ ]] ||
      fail "$rows rows: page $k has below its body: \"$below\" (only the code and the page)"
    if grep -q 'POCZ' "$dir/page-$k.txt"; then
      grep -q 'Wysłane' "$dir/page-$k.txt" && grep -q 'Wynik' "$dir/page-$k.txt" ||
        fail "$rows rows: page $k holds rows without the table's head"
    fi
  done
  page_of() { { grep -l -- "$1" "$dir"/page-*.txt || true; } | sed "s/.*page-\([0-9]*\).txt/\1/"; }
  for r in $(seq -w 1 "$rows"); do
    first=$(page_of "POCZ$r\\b")
    last=$(page_of "KON$r\\b")
    display=$(page_of "WYSW$r\\b")
    [ "$(wc -w <<<"$first")" -eq 1 ] || fail "$rows rows: row $r's name begins on pages \"$first\", not once"
    [ "$first" = "$last" ] && [ "$first" = "$display" ] ||
      fail "$rows rows: row $r split: its name begins on page $first, ends on $last, its display on $display"
  done
  pdftotext -layout "$pdf" "$dir/all.txt"
  # Two lines a row's settings: the times, then the rest, each read whole.
  for value in 'bramka 7,5 s, alarm 8,0 s, zamek 1,0 s,' 'opóźnienie 210 j., potwierdzenie 1->0'; do
    [ "$(grep -c -- "$value" "$dir/all.txt")" -eq "$rows" ] ||
      fail "$rows rows: \"$value\" read whole $(grep -c -- "$value" "$dir/all.txt") times, not $rows"
  done
  for shown in 'Podpis:' 'Odebrał (odbiorca)' 'Przekazał (instalator)' 'Wspólnota' 'zgodna z planem' \
    'Nie obejmuje ustawień' '/dev/ttyUSB0' 'tarnellcd 1' "Uruchomiono $((10#$rows)) z $((10#$rows)) sterowników" \
    'Odbieram bez zastrzeżeń'; do
    grep -qF -- "$shown" "$dir/all.txt" || fail "$rows rows: the record lacks \"$shown\""
  done
  # A4 at 72 dpi is 595 px wide; the right margin (15 mm) begins at 552.8.
  pdftoppm -r 72 -gray "$pdf" "$dir/drawn"
  for drawn in "$dir"/drawn*.pgm; do
    darkest=$(convert "$drawn" -crop 40x842+554+0 +repage -format '%[fx:int(255*minima)]' info:)
    [ "$darkest" -ge 250 ] || fail "$rows rows: ${drawn##*/} has ink past the right margin (gray $darkest)"
  done
  echo "site_record_pdf: $rows rows on $pages pages, each row whole on one page, footers of $pages"
  [ "$rows" -lt 20 ] || [ "$pages" -gt 2 ] || fail "$rows rows took only $pages pages: the rows cannot have been laid out"
}

make_site "$work/three" 3
make_site "$work/sixty" 60
check "$work/three" 3
check "$work/sixty" 60 --installer "Instal"

# Two copies: each as many pages as one, numbered of its own, each page
# saying whose it is, and the record saying there are two.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$cli" site report "$work/sixty/plan.csv" \
  --pdf "$work/sixty/two.pdf" --copies 2 >/dev/null 2>"$work/sixty/err" ||
  fail "--copies 2: exit $?: $(cat "$work/sixty/err")"
one=$(pdfinfo "$work/sixty/record.pdf" | sed -n 's/^Pages: *//p')
[ "$(pdfinfo "$work/sixty/two.pdf" | sed -n 's/^Pages: *//p')" -eq $((2 * one)) ] ||
  fail "--copies 2 gave $(pdfinfo "$work/sixty/two.pdf" | sed -n 's/^Pages: *//p') pages, not twice $one"
for k in $(seq 1 $((2 * one))); do
  pdftotext -layout -f "$k" -l "$k" "$work/sixty/two.pdf" "$work/sixty/two-$k.txt"
  if [ "$k" -le "$one" ]; then whose=instalatora n=$k; else whose=odbiorcy n=$((k - one)); fi
  grep -q "egzemplarz $whose" "$work/sixty/two-$k.txt" && grep -q "strona $n z $one\$" "$work/sixty/two-$k.txt" ||
    fail "--copies 2: page $k is not \"strona $n z $one\" of the copy for the $whose"
done
pdftotext "$work/sixty/two.pdf" - | tr '\n' ' ' | grep -q 'w dwóch jednobrzmiących egzemplarzach' ||
  fail "--copies 2: the record does not say it is made in two copies"
echo "site_record_pdf: two copies of $one pages each, each page marked for its party; the draft's mark on each page of a draft, on none of a record to sign"

# words N PREFIX: N numbered words, "PREFIX1 PREFIX2 ...", some long
# enough to be broken within.
words() { seq 1 "$1" | awk -v p="$2" '{printf "%s%s%s ", p, $1, ($1 % 97 == 0 ? "Bardzodługiesłowobezprzerwyażpokoniecwiersza" : "")}'; }
long=$work/long
make_site "$long" 2
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$cli" site report "$long/plan.csv" \
  --pdf "$long/record.pdf" --site-name "Osiedle" --installer "$(words 1500 inst)" \
  --client "$(words 1500 odb)" --notes "$(words 1500 uw)" >/dev/null 2>"$long/err" ||
  fail "long details: site report exited $?: $(cat "$long/err")"
# The text as read, line-end hyphens joined, without the header, the footer and the draft's mark.
pdftotext "$long/record.pdf" - | grep -v -e '^Protokół uruchomienia i przekazania nr .*: Osiedle' \
  -e '^kod: ' -e '^strona [0-9]* z [0-9]*$' -e '^PROJEKT' -e '^Osiedle, [0-9]' |
  awk '{ if (held != "") { $0 = held $0; held = "" } if ($0 ~ /[[:alnum:]]-$/) { held = substr($0, 1, length($0) - 1) } else print }' |
  tr -s ' \n\f' '\n\n\n' >"$long/read"
for prefix in inst odb uw; do
  expected=$(words 1500 "$prefix" | tr ' ' '\n' | grep .)
  # Each party's name shows twice (its detail and its signature block), the notes once.
  got=$(grep -E "^$prefix[0-9]+" "$long/read" | awk -v n=1500 '{ if (seen[$0]++ == 0) print }')
  [ "$got" = "$expected" ] ||
    fail "long details: the words of \"$prefix\" are not all there in order: $(diff <(echo "$expected") <(echo "$got") | head -5)"
done
[ "$(grep -c '^Podpis:$' "$long/read")" -eq 2 ] || fail "long details: not both parties' \"Podpis:\" lines: $(grep -c '^Podpis:$' "$long/read")"
grep -q '^Odbieram$' "$long/read" || fail "long details: the client's \"Odbieram bez zastrzeżeń\" line is missing"
echo "site_record_pdf: 1,500-word details and notes whole, in order, both signature blocks there"
