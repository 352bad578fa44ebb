# Sourced by the test scripts that need programs beyond the build's own.
# shellcheck shell=bash

# needs LABEL PROGRAM...: exits 77 (CTest's skip), saying which program is
# missing, when one of them is not on this machine.
needs() {
  local label=$1 program
  shift
  for program in "$@"; do
    command -v "$program" >/dev/null 2>&1 ||
      { echo "$label: skipped: no $program on this machine (scripts/bootstrap --test installs it)"; exit 77; }
  done
}
