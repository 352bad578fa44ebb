#!/usr/bin/env bash
# The guide as the programs carry it, in FOLDER: instrukcja.html made from
# the Markdown (every chapter and picture of docs/instrukcja.md in it), each
# picture it shows present beside it, relative to the page.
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
  grep -qF "<h2>$text</h2>" "$page" || fail "the chapter '$text' is not in the page"
done < <(grep '^## ' "$markdown")
shown=$(grep -o 'src="[^"]*"' "$page" | sed 's/^src="//; s/"$//' | sort -u)
wanted=$(grep -o '](img/[^)]*)' "$markdown" | sed 's/^](//; s/)$//' | sort -u)
[ "$shown" = "$wanted" ] || fail "the page shows pictures other than the guide's: $(diff <(echo "$wanted") <(echo "$shown") | tr '\n' ' ')"
for picture in $shown; do
  [ -s "$folder/$picture" ] || fail "the picture $picture is not beside the page"
done
echo "guide html: $page, $(wc -w <<<"$shown") pictures, all present"
