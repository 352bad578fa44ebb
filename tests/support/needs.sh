# Sourced by the test scripts that need programs beyond the build's own.
# shellcheck shell=bash

# Under scripts/test and scripts/test-windows (TARNELLCD_FULL_TEST=1), which
# install every tool the tests use before they run one, a missing tool is a
# fault of the machine's set-up and fails the test. Run by hand, a test
# without its tools skips, saying why: exit 77, which CTest lists as not run
# and scripts/stages.sh's skip list picks up from the "LABEL: skipped: WHY"
# line.

# missing PROGRAM...: the first PROGRAM not on this machine; nothing when
# all are here.
missing() {
  local program
  for program in "$@"; do
    command -v "$program" >/dev/null 2>&1 || { echo "$program"; return 0; }
  done
}

# cannot_run LABEL WHY: ends the test, as a failure under a full run, as a
# skip by hand.
cannot_run() {
  if [ -n "${TARNELLCD_FULL_TEST:-}" ]; then
    echo "$1: FAILED: $2; scripts/bootstrap --test ran before this test and should have installed it" >&2
    exit 1
  fi
  echo "$1: skipped: $2"
  exit 77
}

# no_tool_reason PROGRAM: why a test cannot run without PROGRAM.
no_tool_reason() { echo "no $1 on this machine (scripts/bootstrap --test installs it)"; }

# needs LABEL PROGRAM...: ends the test (cannot_run) when one of the
# PROGRAMs is not on this machine.
needs() {
  local label=$1 program
  shift
  program=$(missing "$@")
  [ -z "$program" ] || cannot_run "$label" "$(no_tool_reason "$program")"
}

# needs_for_part LABEL PROGRAM...: for a part of a test that the rest does
# without. Under a full run a missing PROGRAM fails the test at once; by
# hand it prints the missing PROGRAM (nothing when all are here) for the
# test to leave that part out and end with cannot_run after the rest.
needs_for_part() {
  local label=$1 program
  shift
  program=$(missing "$@")
  [ -z "$program" ] || [ -z "${TARNELLCD_FULL_TEST:-}" ] ||
    cannot_run "$label" "$(no_tool_reason "$program")"
  echo "$program"
}
