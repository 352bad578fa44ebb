# Sourced by the window tests under Xvfb that end the program as a person
# does, by Plik -> Koniec.
# shellcheck shell=bash

# close_by_menu NAME X Y: clicks the menu "Plik" at X+14,Y+9 (the window's
# corner), presses the entry's access key "c" and waits up to 10 s for the
# window named NAME (a grep pattern for xdotool) to go. A busy machine may
# lose the click, or show the menu after the key: up to three tries, each
# from a closed menu. Non-zero when the window stayed.
close_by_menu() {
  local name=$1 x=$2 y=$3 try
  for try in 1 2 3; do
    xdotool mousemove $((x + 14)) $((y + 9)) click 1
    sleep $((try)).5
    xdotool key c
    for _ in $(seq 50); do
      xdotool search --onlyvisible --name "$name" >/dev/null 2>&1 || return 0
      sleep 0.2
    done
    echo "close_by_menu: the window stayed after try $try of Plik -> Koniec" >&2
    xdotool key Escape
    sleep 0.5
  done
  return 1
}
