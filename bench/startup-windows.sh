#!/usr/bin/env bash
# Start-up of tarnellcd.exe under Wine (process start to its first painted frame,
# median of RUNS under Xvfb) beside a bare Qt window built the same way
# (bench/minimal_window.exe), both run from the unpacked zip with its DLLs,
# and the zip's size. Targets: at most 1.3 x the bare window's time; the zip
# at most 25 MB. Needs scripts/test-windows (or its builds) to have run.
# Usage: bench/startup-windows.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi
runs=${1:-7}
zip=dist/tarnellcd-windows-x86_64.zip
[ -x build/bench/paint_watch ] || cmake --build build --target paint_watch
[ -f "$zip" ] || scripts/package-windows
cmake --build build-windows-x86_64 --target tarnellcd minimal_window >/dev/null

# shellcheck source=../tests/windows_platform/wine_env.sh
source tests/windows_platform/wine_env.sh
wine_prefix_ready "$root/build-windows-x86_64/wineprefix"
folder=$WINEPREFIX/drive_c/bench
rm -rf "$folder"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
cp build-windows-x86_64/tarnellcd.exe build-windows-x86_64/bench/minimal_window.exe \
  "$folder/tarnellcd/"
# One server for every run, as on a running Windows.
"$WINESERVER" -p
trap '"$WINESERVER" -k' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
measure() { # exe -> median ms
  for _ in $(seq "$runs"); do
    build/bench/paint_watch "$WINE64" "$folder/tarnellcd/$1" | cut -d' ' -f1
  done | median
}

measure minimal_window.exe >/dev/null # warm the caches once
base_ms=$(measure minimal_window.exe)
app_ms=$(measure tarnellcd.exe)
zip_bytes=$(stat -c %s "$zip")
printf 'runs: %s (medians), under Wine %s\n' "$runs" "$("$WINE64" --version)"
printf 'bare Qt window: %8.1f ms to mapped\n' "$base_ms"
printf 'tarnellcd.exe:  %8.1f ms to mapped\n' "$app_ms"
awk -v a="$app_ms" -v b="$base_ms" -v z="$zip_bytes" 'BEGIN {
  printf "ratio: %.2f (target <= 1.3); zip: %.1f MB (target <= 25 MB)\n", a / b, z / 1048576 }'
