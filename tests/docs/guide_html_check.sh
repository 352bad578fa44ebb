#!/usr/bin/env bash
# The guide as the programs carry it, in FOLDER: instrukcja.html made from
# the Markdown (every chapter and picture of docs/instrukcja.md in it), each
# picture it shows present beside it, relative to the page, and the page
# the site window's F1 opens leading to a section it has. A technician
# finds their way in it: every heading has an anchor of its own, the
# contents at the top link every chapter and section, every link inside the
# page leads to an anchor that is there, and no "rozdział N" is left as
# plain text where it could be a link.
# Usage: guide_html_check.sh FOLDER [PATH/TO/instrukcja.md]
set -euo pipefail
folder=$1
markdown=${2:-$(dirname "$0")/../../docs/instrukcja.md}
page=$folder/instrukcja.html
fail() {
  echo "guide html ($folder): $*" >&2
  exit 1
}
[ -s "$page" ] || fail "no instrukcja.html"
iconv -f UTF-8 -t UTF-8 "$page" >/dev/null || fail "instrukcja.html is not UTF-8"
grep -q '<meta charset="utf-8">' "$page" || fail "instrukcja.html does not say its encoding"
grep -q '<title>Orvend TarnelLCD' "$page" || fail "instrukcja.html has not the guide's title"
# Each chapter's heading, as the Markdown has it (its code marks made HTML).
while IFS= read -r heading; do
  text=$(sed -E 's/`([^`]*)`/<code>\1<\/code>/g' <<<"${heading#\#\# }")
  grep -qF "\">$text</h2>" "$page" || fail "the chapter '$text' is not in the page"
done < <(grep '^## ' "$markdown")
shown=$(grep -o 'src="[^"]*"' "$page" | sed 's/^src="//; s/"$//' | sort -u)
wanted=$(grep -o '](img/[^)]*)' "$markdown" | sed 's/^](//; s/)$//' | sort -u)
[ "$shown" = "$wanted" ] || fail "the page shows pictures other than the guide's: $(diff <(echo "$wanted") <(echo "$shown") | tr '\n' ' ')"
for picture in $shown; do
  [ -s "$folder/$picture" ] || fail "the picture $picture is not beside the page"
done
# The page the site window's F1 opens leads to a section of the guide.
section_page=$folder/instrukcja-obiekt.html
[ -s "$section_page" ] || fail "no instrukcja-obiekt.html beside the guide (the site window's F1 opens it)"
section=$(grep -oE 'url=instrukcja\.html#[^"]+' "$section_page" | sed 's/^url=instrukcja\.html#//' || true)
[ -n "$section" ] || fail "instrukcja-obiekt.html leads nowhere in the guide"
grep -qF "href=\"instrukcja.html#$section\"" "$section_page" ||
  fail "instrukcja-obiekt.html has no link to #$section for a browser that does not follow it"
grep -qF " id=\"$section\"" "$page" || fail "instrukcja-obiekt.html leads to #$section, which no heading is"

# Anchors and links. The page as one line: a link's text, or a "rozdział 8",
# may run over a line's end.
flat=$(tr '\n' ' ' <"$page")
bare=$(grep -oE '<h[1-6]>[^<]*' <<<"$flat" | head -n3 || true)
[ -z "$bare" ] || fail "headings without an anchor: $bare"
ids=$(grep -oE ' id="[^"]*"' <<<"$flat" | sed 's/^ id="//; s/"$//')
twice=$(sort <<<"$ids" | uniq -d)
[ -z "$twice" ] || fail "anchors given twice: $twice"
links=$(grep -oE 'href="#[^"]*"' <<<"$flat" | sed 's/^href="#//; s/"$//' | sort -u)
for link in $links; do
  grep -qxF "$link" <<<"$ids" || fail "a link to #$link, which no heading is"
done
contents=$(grep -oE '<nav id="spis-tresci".*</nav>' <<<"$flat") || fail "no contents (nav#spis-tresci)"
headings=$(grep -oE '<h[23] id="[^"]*"' <<<"$flat" | sed 's/.* id="//; s/"$//')
[ -n "$headings" ] || fail "no chapter has an anchor"
for heading in $headings; do
  grep -qF "href=\"#$heading\"" <<<"$contents" || fail "the contents do not list #$heading"
done
# Cross-references are links: take the links out, and no "rozdział 8",
# "rozdziale 8", "rozdziałem 8"... may be left.
unlinked=$(sed -E 's#<a [^>]*>([^<]|<[^/]|</[^a])*</a>##g' <<<"$flat" |
  grep -oE '[Rr]ozdzia(ł|łu|le|łem|ły|łów|łach|łami)? +[0-9]+' | sort -u | tr '\n' ',' || true)
[ -z "$unlinked" ] || fail "cross-references left as plain text, not links: ${unlinked%,}"
echo "guide html: $page, $(wc -w <<<"$shown") pictures, all present;" \
  "$(wc -l <<<"$ids") anchors, $(wc -w <<<"$links") linked, all there"
