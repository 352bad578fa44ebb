#!/usr/bin/env bash
# Every text the sources mark for translation (tr_, trn_, N_) has its
# Polish in po/pl.po, none of it fuzzy, and the catalog holds no text the
# sources no longer have. Names the texts that fail.
# Usage: catalog_complete.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$source_dir/po/extract.sh" "$work/tarnellcd.pot"
msgmerge --quiet --no-fuzzy-matching --no-wrap --no-location -o "$work/merged.po" \
  "$source_dir/po/pl.po" "$work/tarnellcd.pot"
status=0
say() { # what is wrong, the msgattrib selection of the texts it is wrong with
  local texts
  texts=$(msgattrib "$2" --no-wrap --no-location "$work/merged.po" | grep -E '^#?~? ?msgid ' |
    grep -v '^msgid ""$' || true)
  if [[ -n $texts ]]; then
    echo "$1:"
    echo "$texts"
    status=1
  fi
}
say "texts of the sources without their Polish in po/pl.po (fill it in, rebuild)" --untranslated
say "texts of po/pl.po marked fuzzy (check the Polish, remove the mark)" --only-fuzzy
say "texts in po/pl.po that the sources no longer have (remove them)" --only-obsolete
exit $status
