#!/usr/bin/env bash
# Every relative link of the documents (README.md, CONTRIBUTING.md,
# bench/README.md, docs/*.md) reaches a file, and, where it names a heading
# (file.md#heading), a heading of that file as the repository's Markdown
# renderer names it (the guide's own anchors: guide_html). Each broken link is named; non-zero when there is any.
# Usage: doc_links_check.sh SOURCE_DIR
set -euo pipefail
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
cd "$1"
# Headings' anchors keep Polish letters: classify by UTF-8.
export LC_ALL=C.UTF-8
faults=0
checked=0

# The anchors of a Markdown file's headings, one a line: lower case, only
# letters, digits, spaces, '-' and '_' kept, each space a '-'.
anchors() {
  awk '/^```/ { fenced = !fenced; next } !fenced && /^#+ / { sub(/^#+ /, ""); print }' "$1" |
    sed -E 's/.*/\L&/; s/[^[:alnum:] _-]//g; s/ /-/g'
}

for doc in README.md CONTRIBUTING.md bench/README.md docs/*.md; do
  [ -f "$doc" ] || { echo "doc links: $doc is missing" >&2; faults=$((faults + 1)); continue; }
  dir=$(dirname "$doc")
  links=$(awk '/^```/ { fenced = !fenced; next } !fenced' "$doc" | grep -oE '\]\([^) ]+\)' |
    sed -E 's/^\]\((.*)\)$/\1/' || true)
  for link in $links; do
    case $link in http://* | https://* | mailto:*) continue ;; esac
    checked=$((checked + 1))
    path=${link%%#*}
    anchor=""
    [[ $link == *"#"* ]] && anchor=${link#*#}
    target=$doc
    [ -z "$path" ] || target=$dir/$path
    if [ ! -e "$target" ]; then
      echo "doc links: $doc links to $link: no $target" >&2
      faults=$((faults + 1))
    elif [ -n "$anchor" ] && [ "$target" -ef docs/instrukcja.md ]; then
      # The guide is read as its HTML page, whose anchors follow a rule of
      # its own; guide_html checks each of them on the built page.
      :
    elif [ -n "$anchor" ] && [[ $target == *.md ]] && ! anchors "$target" | grep -qxF -- "$anchor"; then
      echo "doc links: $doc links to $link: $target has no heading #$anchor" >&2
      faults=$((faults + 1))
    fi
  done
done
if [ "$faults" -ne 0 ]; then
  echo "doc links: $faults broken link(s)" >&2
  exit 1
fi
echo "doc links: $checked relative links, every one reaches its file and heading"
