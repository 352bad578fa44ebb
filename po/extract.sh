#!/usr/bin/env bash
# Writes the catalog's template: every text marked for translation in the
# sources (tr_, trn_, N_), to the file named, or to stdout.
# Usage: po/extract.sh [OUT.pot]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(grep -rlE '\b(tr_|trn_|N_)\(' src --include='*.cpp' --include='*.h' | sort)
xgettext --from-code=UTF-8 --language=C++ --keyword=tr_ --keyword=trn_:1,2 --keyword=N_ \
  --package-name=tarnellcd --no-wrap --sort-output -o "${1:--}" "${sources[@]}" 2> >(grep -v \
  -e 'non-ASCII' -e 'This will cause' -e 'different from yours' -e 'Consider using' \
  -e '^ \{20,\}' >&2 || true)
