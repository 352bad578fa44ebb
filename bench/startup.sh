#!/usr/bin/env bash
# Start-up of build/tarnellcd (process start to the first frame painted into
# its window) and its peak resident memory at that moment, beside a bare Qt
# Widgets window built in the same tree that draws one line of text (so that
# it, too, loads the font machinery), and one that draws nothing. The three
# take turns, RUNS times each (default 15), so that a busy moment of the
# machine falls on all of them; medians are compared. Targets: at most 1.1 x
# the bare window's time and 1.1 x its memory.
# Usage: bench/startup.sh [RUNS]   (runs itself under Xvfb when no display)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi
runs=${1:-15}
watch=build/bench/paint_watch
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A ms kb
programs=(bare label app)
command_of() {
  case $1 in
  bare) echo build/bench/minimal_window ;;
  label) echo build/bench/minimal_window --label ;;
  app) echo build/tarnellcd ;;
  esac
}
"$watch" build/bench/minimal_window --label >/dev/null # warm the caches once
for _ in $(seq "$runs"); do
  for program in "${programs[@]}"; do
    # shellcheck disable=SC2046
    read -r t m < <("$watch" $(command_of "$program"))
    ms[$program]+="$t "
    kb[$program]+="$m "
  done
done
for program in "${programs[@]}"; do
  ms[$program]=$(tr ' ' '\n' <<<"${ms[$program]}" | grep . | median)
  kb[$program]=$(tr ' ' '\n' <<<"${kb[$program]}" | grep . | median)
done
printf 'runs: %s each, taking turns (medians)\n' "$runs"
printf 'bare Qt window, no text:   %6.1f ms to its first frame, %6d kB peak\n' "${ms[bare]}" "${kb[bare]}"
printf 'bare Qt window, one label: %6.1f ms to its first frame, %6d kB peak\n' "${ms[label]}" "${kb[label]}"
printf 'tarnellcd:                 %6.1f ms to its first frame, %6d kB peak\n' "${ms[app]}" "${kb[app]}"
awk -v a="${ms[app]}" -v b="${ms[label]}" -v am="${kb[app]}" -v bm="${kb[label]}" 'BEGIN {
  printf "tarnellcd / the bare window with a label: time %.2f, memory %.2f (targets <= 1.1)\n",
    a / b, am / bm }'
