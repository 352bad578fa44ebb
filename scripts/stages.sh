# Sourced by scripts/test and scripts/test-windows: each stage's time, the
# tests and stages that were skipped and why, and a summary of both at the
# end. The skip list is a file (TARNELLCD_SKIPS) that every script and test
# of one run writes into, so that a skip anywhere is seen at the end.

# The outermost script starts the list afresh and shows it at the end;
# scripts it runs add to it.
stages_outermost=""
if [ -z "${TARNELLCD_SKIPS:-}" ]; then
  stages_outermost=yes
  TARNELLCD_SKIPS=$PWD/build/skipped.txt
  mkdir -p "$(dirname "$TARNELLCD_SKIPS")"
  : >"$TARNELLCD_SKIPS"
fi
export TARNELLCD_SKIPS
# Both scripts install every tool the tests use first (scripts/bootstrap
# --test): a test that finds one missing fails rather than skips
# (tests/support/needs.sh).
export TARNELLCD_FULL_TEST=1
stages_started=$(date +%s)
stage_name=""
stage_started=$stages_started
stage_times=()

# stage NAME: ends the stage before, if any, and starts NAME.
stage() {
  local now
  now=$(date +%s)
  [ -n "$stage_name" ] && stage_times+=("$((now - stage_started))|$stage_name")
  stage_name=$1
  stage_started=$now
  echo "== [$((now - stages_started)) s] $stage_name"
}

# skip_note WHAT WHY: says so now, and again in the summary.
skip_note() {
  echo "skipped: $1: $2"
  echo "$1: $2" >>"$TARNELLCD_SKIPS"
}

# test_log_skips LABEL < LOG: the skips that a GoogleTest or Qt Test run or
# a test script (its "...: skipped: why" line) printed (its own output, or
# CTest's LastTest.log), into the skip list.
test_log_skips() {
  awk -v label="$1" '
    /^[0-9]+\/[0-9]+ Testing: / { name = $3 }
    /^\[ RUN      \] / { name = $4 }
    /: Skipped$/ { getline reason; print label " " name "|" reason }
    /^SKIP   : / { sub(/^SKIP   : /, ""); print label "|" $0 }
    /: skipped: / { why = $0; sub(/^.*: skipped: /, "", why); print label " " name "|" why }
  ' | sort -u | while IFS='|' read -r what why; do skip_note "$what" "$why"; done
}

# ctest_skips BUILD_DIR: the skips of the last ctest run in BUILD_DIR.
ctest_skips() {
  local log=$1/Testing/Temporary/LastTest.log
  if [ -f "$log" ]; then
    test_log_skips "$1" <"$log"
  fi
}

# stages_summary TITLE STATUS: every stage's time, every skip of the run and
# the verdict; made for a trap on EXIT.
stages_summary() {
  local title=$1 status=$2 failed_in=$stage_name entry
  stage "summary"
  echo "== $title: stage times"
  for entry in "${stage_times[@]}"; do
    printf '%6s s  %s\n' "${entry%%|*}" "${entry#*|}"
  done
  printf '%6s s  %s\n' "$(($(date +%s) - stages_started))" "in all"
  if [ -z "$stages_outermost" ]; then
    :
  elif [ -s "$TARNELLCD_SKIPS" ]; then
    echo "== $title: skipped on this machine"
    sed 's/^/  /' "$TARNELLCD_SKIPS"
  else
    echo "== $title: nothing skipped"
  fi
  if [ "$status" -eq 0 ]; then
    echo "$title: all tests passed"
  else
    echo "$title: FAILED (exit $status) in the stage: $failed_in"
  fi
}
