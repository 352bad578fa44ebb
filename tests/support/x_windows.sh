# Sourced by the window tests under Xvfb, which find the program's windows
# and end it as a person does, by Plik -> Koniec.
# shellcheck shell=bash

# window_search NAME: the ids of the visible windows named NAME (a pattern),
# one a line. 0: some; 1: none; 2: the search itself failed, as xdotool does
# when a window goes away while it looks at it (Xlib ends it on BadWindow;
# Wine makes and drops windows of its own all the time).
window_search() {
  local errors out status=0
  errors=$(mktemp)
  out=$(xdotool search --onlyvisible --name "$1" 2>"$errors") || status=1
  if [ "$status" -ne 0 ] && grep -q "X Error" "$errors"; then status=2; fi
  rm -f "$errors"
  [ -z "$out" ] || printf '%s\n' "$out"
  return "$status"
}

# wait_for_window NAME SECONDS: the first visible window named NAME, waited
# for up to SECONDS through failed searches. Non-zero when none came.
wait_for_window() {
  local deadline found
  deadline=$(($(date +%s) + $2))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    found=$(window_search "$1" | awk 'NR == 1') || true
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# window_gone NAME: whether a search that worked found no window named NAME.
window_gone() {
  local status=0
  window_search "$1" >/dev/null || status=$?
  [ "$status" -eq 1 ]
}

# close_by_menu NAME X Y: clicks the menu "Plik" at X+14,Y+9 (the window's
# corner), presses the entry's access key "c" and waits up to 10 s for the
# window named NAME to go. A busy machine may lose the click, or show the
# menu after the key: up to three tries, each from a closed menu. Non-zero
# when the window stayed.
close_by_menu() {
  local name=$1 x=$2 y=$3 try
  for try in 1 2 3; do
    xdotool mousemove $((x + 14)) $((y + 9)) click 1
    sleep "$try.5"
    xdotool key c
    for _ in $(seq 50); do
      window_gone "$name" && return 0
      sleep 0.2
    done
    echo "close_by_menu: the window stayed after try $try of Plik -> Koniec" >&2
    xdotool key Escape
    sleep 0.5
  done
  return 1
}

# press_until SECONDS COMMAND... -- KEY...: presses the KEYs (one after
# another, half a second apart), then waits up to 4 s for COMMAND to
# succeed; again while it does not, up to SECONDS. A busy machine may take
# a key before the window is ready for it: pressing stops as soon as
# COMMAND holds, so no key lands on what comes after. Non-zero when
# COMMAND never held.
press_until() {
  local limit=$1 deadline key
  shift
  local command=()
  while [ "$1" != -- ]; do command+=("$1"); shift; done
  shift
  deadline=$(($(date +%s) + limit))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    for key in "$@"; do
      xdotool key "$key"
      sleep 0.5
    done
    for _ in $(seq 40); do
      "${command[@]}" && return 0
      sleep 0.1
    done
  done
  return 1
}
