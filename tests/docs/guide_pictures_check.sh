#!/usr/bin/env bash
# docs/img/ holds the pictures the guide shows, no more and no fewer: the
# build copies the whole folder beside the programs, so a picture the guide
# no longer shows would still ship.
# Usage: guide_pictures_check.sh [IMG_FOLDER [PATH/TO/instrukcja.md]]
set -euo pipefail
here=$(dirname "$0")
folder=${1:-$here/../../docs/img}
markdown=${2:-$here/../../docs/instrukcja.md}
[ -d "$folder" ] || {
  echo "guide pictures: no folder $folder" >&2
  exit 1
}
shown=$(grep -o '](img/[^)]*)' "$markdown" | sed 's|^](img/||; s|)$||' | sort -u)
held=$(find "$folder" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort -u)
missing=$(comm -23 <(echo "$shown") <(echo "$held"))
extra=$(comm -13 <(echo "$shown") <(echo "$held"))
[ -z "$missing" ] || {
  echo "guide pictures: $folder lacks what the guide shows: $(tr "\n" " " <<<"$missing")" >&2
  exit 1
}
[ -z "$extra" ] || {
  echo "guide pictures: $folder holds what the guide does not show (remove it): $(tr "\n" " " <<<"$extra")" >&2
  exit 1
}
echo "guide pictures: $folder holds the $(wc -w <<<"$shown") pictures the guide shows, no other"
