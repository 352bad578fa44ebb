#!/usr/bin/env bash
# Start-up time (process start to the main window mapped) and peak resident
# memory of build/tarnellcd over 7 runs, beside a minimal Qt Widgets window
# built in the same tree. Targets: at most 1.3 x the time, 1.2 x the memory.
# Usage: bench/startup.sh [RUNS]   (runs itself under Xvfb when no display)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi
runs=${1:-7}
watch=build/bench/map_watch

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

measure() { # program [args] -> "median_ms median_kb"
  local times=() mems=()
  for _ in $(seq "$runs"); do
    read -r ms kb < <("$watch" "$@")
    times+=("$ms")
    mems+=("$kb")
  done
  echo "$(printf '%s\n' "${times[@]}" | median) $(printf '%s\n' "${mems[@]}" | median)"
}

"$watch" build/bench/minimal_window >/dev/null # warm the caches once
read -r base_ms base_kb < <(measure build/bench/minimal_window)
read -r label_ms label_kb < <(measure build/bench/minimal_window --label)
read -r app_ms app_kb < <(measure build/tarnellcd)
printf 'runs: %s (medians)\n' "$runs"
printf 'minimal Qt window: %8.1f ms to mapped, %7d kB peak\n' "$base_ms" "$base_kb"
printf '  with one label:  %8.1f ms to mapped, %7d kB peak\n' "$label_ms" "$label_kb"
printf 'tarnellcd:         %8.1f ms to mapped, %7d kB peak\n' "$app_ms" "$app_kb"
awk -v a="$app_ms" -v b="$base_ms" -v am="$app_kb" -v bm="$base_kb" 'BEGIN {
  printf "ratio: time %.2f (target <= 1.3), memory %.2f (target <= 1.2)\n", a / b, am / bm }'
