#!/usr/bin/env bash
# The site's record as a browser draws it: headless Chromium renders the
# page tarnellcd-cli site report writes, at A4's width less its margins
# (180 mm, 680 px at 96 dpi). What it drew is read back (OCR): every
# controller of the plan is there, and a name holding markup is shown as
# text; the page, measured in the browser, is no wider than A4's.
# Usage: site_record_chromium.sh TARNELLCD_CLI
#   (exit 77, run by hand: no Chromium, OCR or poppler-utils here)
set -euo pipefail
cli=$1
# shellcheck source=../support/needs.sh
source "$(dirname "$0")/../support/needs.sh"
needs site_record_chromium convert tesseract pdftotext pdfinfo pdffonts
fail() {
  echo "site_record_chromium: $*" >&2
  exit 1
}
chromium=$(command -v chromium || command -v chromium-browser || true)
[ -n "$chromium" ] || cannot_run site_record_chromium "$(no_tool_reason Chromium)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%s\n' \
  'nazwa;adres;bramka;linia1;linia2;linia3;linia4' \
  'Brama <b>wjazdowa</b> & "A";3;7,5;Witamy;Brama wjazdowa;Proszę czekać;' \
  'Furtka od strony bardzo długiej ulicy Przemysłowej;17;12,3;WWWWWWWWWWWWWWWWWWWW;;;' \
  'Szlaban;246;25;;;;' >"$work/plan.csv"
printf '%s\n' \
  'czas;port;wiersz;nazwa;adres przed;adres;ustawienia;linia1;linia2;linia3;linia4;wynik;odpowiedź' \
  '2026-12-14 10:00:00;COM3;2;x;1;3;;;;;;OK;03 04 4B 50 D2 0A BA 3A' \
  '2026-12-14 10:05:00;COM3;3;x;1;17;;;;;;brak odpowiedzi pod nowym adresem;' \
  '2026-12-14 10:30:00;COM3;0;audyt linii;;0;;;;;;niezgodna z planem: nie odpowiada 17;' \
  >"$work/plan-dziennik.csv"
"$cli" site report "$work/plan.csv" --html "$work/record.html" >/dev/null ||
  fail "site report exited $?"
grep -q '&lt;b&gt;wjazdowa&lt;/b&gt; &amp; &quot;A&quot;' "$work/record.html" ||
  fail "the name with markup is not escaped in $work/record.html"
! grep -q '<b>' "$work/record.html" || fail "the plan's <b> reached the page as markup"

browse() {
  timeout 60 "$chromium" --headless=new --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$work/profile" --window-size=680,1000 "$@" 2>"$work/chromium.err"
}
browse --screenshot="$work/record.png" "file://$work/record.html" >/dev/null ||
  fail "Chromium drew no page within 60 s: $(tail -n 3 "$work/chromium.err")"
convert "$work/record.png" -resize 200% -colorspace Gray "$work/ocr.png"
tesseract "$work/ocr.png" "$work/ocr" -l eng >/dev/null 2>&1 || fail "tesseract failed"
read=$(tr '\n' ' ' <"$work/ocr.txt")
for shown in '<b>wjazdowa' '</b>' 'Furtka' 'Szlaban' 'nie odpowiada adres 17'; do
  grep -qF -- "$shown" <<<"$read" || fail "the page Chromium drew does not read \"$shown\": $read"
done

# The page's own width against the window's, measured where it was drawn.
sed 's|</body>|<script>document.body.dataset.overflow = document.documentElement.scrollWidth - document.documentElement.clientWidth;</script></body>|' \
  "$work/record.html" >"$work/measured.html"
browse --dump-dom "file://$work/measured.html" >"$work/dom.html" ||
  fail "Chromium gave no page within 60 s"
overflow=$(sed -n 's/.*data-overflow="\(-\{0,1\}[0-9]*\)".*/\1/p' "$work/dom.html") &&
  [ -n "$overflow" ] ||
  fail "the page measured nothing: $(head -c 300 "$work/dom.html")"
[ "$overflow" -le 0 ] || fail "the record is $overflow px wider than A4's 180 mm"

# Printed to PDF, each page says its number of all, the signatures are
# there, and the table's head comes again on a page the rows run over to.
{
  head -n 1 "$work/plan.csv"
  for r in $(seq 10 70); do echo "Brama $r;$r;7,5;Witamy;Brama $r;Proszę czekać;"; done
} >"$work/long.csv"
"$cli" site report "$work/long.csv" --html "$work/long.html" >/dev/null 2>&1 ||
  fail "site report of 61 rows exited $?"
browse --no-pdf-header-footer --print-to-pdf="$work/printed.pdf" "file://$work/long.html" >/dev/null ||
  fail "Chromium printed no PDF within 60 s: $(tail -n 3 "$work/chromium.err")"
pages=$(pdfinfo "$work/printed.pdf" | sed -n 's/^Pages: *//p')
[ "${pages:-0}" -gt 1 ] || fail "61 rows printed on ${pages:-no} pages"
for k in $(seq 1 "$pages"); do
  pdftotext -layout -f "$k" -l "$k" "$work/printed.pdf" "$work/printed-$k.txt"
  grep -q "strona $k z $pages" "$work/printed-$k.txt" || fail "printed page $k lacks \"strona $k z $pages\""
done
grep -q 'Wynik' "$work/printed-2.txt" || fail "printed page 2 lacks the table's head"
grep -q 'Podpis' "$work/printed-$pages.txt" || fail "the printed record's last page lacks the signatures"
# The example record printed: both parties' blocks on one page, with
# what they confirm above them, and in sans-serif faces only.
example=$work/example
mkdir -p "$example"
cp "$(dirname "$0")/../../data/examples/protokol/"* "$example/"
"$cli" site report "$example/plan-obiektu.csv" --html "$example/record.html" >/dev/null 2>&1 ||
  fail "site report of the example exited $?"
browse --no-pdf-header-footer --print-to-pdf="$example/printed.pdf" "file://$example/record.html" >/dev/null ||
  fail "Chromium printed no PDF of the example within 60 s"
pages=$(pdfinfo "$example/printed.pdf" | sed -n 's/^Pages: *//p')
signed=""
for k in $(seq 1 "$pages"); do
  pdftotext -layout -f "$k" -l "$k" "$example/printed.pdf" "$example/page-$k.txt"
  grep -q 'Podpis' "$example/page-$k.txt" && signed=$k
done
[ -n "$signed" ] || fail "the printed example has no \"Podpis\""
for shown in 'Przekazał (instalator)' 'Odebrał (odbiorca)' 'Odbieram bez zastrzeżeń'; do
  grep -qF "$shown" "$example/page-$signed.txt" || fail "printed page $signed has \"Podpis\" but not \"$shown\""
done
[ "$(grep -o 'Podpis:' "$example/page-$signed.txt" | wc -l)" -eq 2 ] ||
  fail "printed page $signed lacks one party's \"Podpis:\""
grep -q 'Uwagi\|Sprawdzenie linii' "$example/page-$signed.txt" ||
  fail "the signature blocks stand alone on printed page $signed, without what they confirm"
serif=$(pdffonts "$example/printed.pdf" | tail -n +3 | awk '{print $1}' | grep -Ei 'serif|times|roman|georgia' | grep -vi 'sans' || true)
[ -z "$serif" ] || fail "the printed example uses serif faces: $serif"
echo "site_record_chromium: the record shows every row, the markup as text, within A4's width; printed, its pages are numbered"
