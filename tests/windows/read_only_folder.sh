# Sourced by the Wine tests that put the programs where the user cannot
# write (C:\Program Files\ without administrator rights). Wine keeps no
# such right, so the folder is made read-only: by its permissions, or as
# root (who writes past them) by a read-only bind mount, which Wine refuses
# as Windows refuses the folder.
# shellcheck shell=bash

read_only_mount="" # the folder mounted read-only, if any

# read_only FOLDER: makes it read-only; non-zero where this machine cannot.
read_only() {
  if [ "$(id -u)" -ne 0 ]; then
    chmod -R a-w "$1"
  elif mount --bind "$1" "$1" 2>/dev/null; then
    read_only_mount=$1
    mount -o remount,bind,ro "$1" 2>/dev/null || {
      writable "$1"
      return 1
    }
  else
    return 1
  fi
}
# read_only_refused: why read_only could not.
# shellcheck disable=SC2034 # read by the tests that source this
read_only_refused="a read-only bind mount is refused here, and root writes past permissions"

# writable FOLDER: as it was; a program still ending may hold it open a
# moment (up to 30 s).
writable() {
  if [ -n "$read_only_mount" ]; then
    for _ in $(seq 60); do
      umount "$read_only_mount" 2>/dev/null && read_only_mount="" && break
      sleep 0.5
    done
    [ -z "$read_only_mount" ] || {
      echo "$read_only_mount stayed busy 30 s: still mounted read-only" >&2
      return 1
    }
  fi
  chmod -R u+w "$1"
}

# writable_all_under FOLDER: every folder under FOLDER writable again, a
# read-only mount a run that was killed left included, so that it can go.
writable_all_under() {
  local target
  [ -d "$1" ] || return 0
  # /proc/mounts writes a space as \040.
  { awk '{ print $2 }' /proc/mounts | grep -F "$(printf '%s' "$1/" | sed 's/ /\\040/g')" || true; } |
    sed 's/\\040/ /g' | sort -r | while read -r target; do umount "$target" 2>/dev/null || true; done
  chmod -R u+w "$1" 2>/dev/null || true
}
