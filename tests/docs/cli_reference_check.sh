#!/usr/bin/env bash
# docs/cli.md against the console's own help (LC_ALL=C): every command the
# help tree lists (found from the help itself, "Subcommands:") has a synopsis
# in the document's ```synopsis blocks naming exactly the options its --help
# lists; and every command or option the document names, in a synopsis or
# in backticks (`write --one`, `tarnellcd-cli site audit`, `--json`), is one
# the help has. Each fault is named; non-zero when there is any.
# Usage: cli_reference_check.sh TARNELLCD_CLI CLI_MD
set -euo pipefail
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
cli=$1
doc=$2
export LC_ALL=C LANGUAGE=
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0
fault() {
  echo "cli reference: $*" >&2
  faults=$((faults + 1))
}

# The help tree: $work/commands holds every command path ("write", "site
# audit"), $work/leaves those without subcommands, $work/options one line a
# command's option: "PATH|ALIASES" ("write|-v --verbose"), -h/--help aside.
: >"$work/commands"
: >"$work/leaves"
: >"$work/options"
walk() {
  local path="$*" help subcommands
  help=$(timeout 20 "$cli" "$@" --help 2>"$work/stderr") || {
    fault "'tarnellcd-cli $path --help' failed or took over 20 s: $(head -c 300 "$work/stderr")"
    return
  }
  [ -z "$path" ] || echo "$path" >>"$work/commands"
  printf '%s\n' "$help" | awk -v path="$path" '
    /^Options:$/ { on = 1; next }
    /^[^ ]/ { on = 0 }
    on && /^  -/ { names = $1; gsub(",", " ", names); if (names != "-h --help") print path "|" names }
  ' >>"$work/options"
  subcommands=$(printf '%s\n' "$help" | awk '
    /^Subcommands:$/ { on = 1; next }
    /^[^ ]/ { on = 0 }
    on && /^  [a-z][a-z0-9-]*( |$)/ { print $1 }
  ')
  if [ -z "$subcommands" ]; then
    [ -z "$path" ] || echo "$path" >>"$work/leaves"
    return
  fi
  local sub
  for sub in $subcommands; do
    # shellcheck disable=SC2086 # the path's words are words
    walk $path "$sub"
  done
}
walk
[ -s "$work/leaves" ] || fault "the help lists no command at all"

is_command() { grep -qxF "$1" "$work/commands"; }
# has_option PATH OPTION: the option is PATH's (any of its names); PATH
# empty: any command's, --help included.
has_option() {
  [ "$2" = "-h" ] || [ "$2" = "--help" ] && return 0
  if [ -z "$1" ]; then
    cut -d'|' -f2 "$work/options" | tr ' ' '\n' | grep -qxF -- "$2"
  else
    grep -F "$1|" "$work/options" | grep "^$1|" | cut -d'|' -f2 | tr ' ' '\n' | grep -qxF -- "$2"
  fi
}
# The options a text names: -v, --reply-window (not the dash inside a word
# or in "0->1").
options_in() { grep -oE -- '(^|[][ (|])--?[a-zA-Z][a-zA-Z0-9-]*' <<<"$1" | sed 's/^[][ (|]//' || true; }
# The command path at the start of WORDS: the longest run of lower-case
# words that is a command ("site audit"); "?WORD" when the first is
# command-like but none ("?frobnicate"); empty when none begins there.
command_at() {
  local path="" word candidate
  for word in $1; do
    [[ $word =~ ^[a-z][a-z0-9-]*$ ]] || break
    candidate=${path:+$path }$word
    if is_command "$candidate"; then
      path=$candidate
    else
      [ -n "$path" ] || [ "$2" != strict ] || path="?$word"
      break
    fi
  done
  echo "$path"
}

# The synopsis blocks, one entry a line: "PATH|the entry's text".
awk '
  /^```synopsis$/ { on = 1; next }
  /^```/ { on = 0 }
  !on { next }
  /^(build\/)?tarnellcd-cli( |$)/ { if (entry != "") print entry; entry = $0; next }
  /^[ \t]/ { entry = entry " " $0; next }
  { if (entry != "") print entry; entry = "" }
  END { if (entry != "") print entry }
' "$doc" >"$work/synopses"
[ -s "$work/synopses" ] || fault "docs/cli.md has no synopsis block (\`\`\`synopsis)"
: >"$work/synopsised"
while IFS= read -r entry; do
  words=$(sed -E 's/^(build\/)?tarnellcd-cli//' <<<"$entry")
  path=$(command_at "$words" strict)
  if [ -z "$path" ] || [[ $path == \?* ]]; then
    fault "docs/cli.md's synopsis names the command '${path#\?}', which --help lacks: $entry"
    continue
  fi
  echo "$path" >>"$work/synopsised"
  for option in $(options_in "$words"); do
    has_option "$path" "$option" ||
      fault "docs/cli.md's synopsis of '$path' names $option, which 'tarnellcd-cli $path --help' lacks"
  done
  { grep "^$path|" "$work/options" || true; } | cut -d'|' -f2 | while read -r -a names; do
    found=""
    for name in "${names[@]}"; do
      options_in "$words" | grep -qxF -- "$name" && found=yes
    done
    [ -n "$found" ] || echo "${names[*]}"
  done >"$work/unsaid"
  while IFS= read -r names; do
    fault "'tarnellcd-cli $path --help' lists ${names// /,}, which docs/cli.md's synopsis of '$path' lacks"
  done <"$work/unsaid"
done <"$work/synopses"
while IFS= read -r path; do
  grep -qxF "$path" "$work/synopsised" ||
    fault "'tarnellcd-cli --help' lists the command '$path', which has no synopsis in docs/cli.md"
done <"$work/leaves"

# Backticked spans outside the code blocks, a span broken over lines taken
# whole.
# shellcheck disable=SC2016 # the backticks are the text's, not the shell's
awk '/^```/ { fenced = !fenced; next } !fenced && !/^    / { print }' "$doc" | tr '\n' ' ' |
  grep -oE '`[^`]+`' | tr -d '`' >"$work/spans" || true
grep -qxE -- '--help|-h' "$work/spans" || fault "docs/cli.md never says \`--help\`"
while IFS= read -r span; do
  if [[ $span =~ ^(build/)?tarnellcd-cli(\.exe)?( (.*))?$ ]]; then
    words=${BASH_REMATCH[4]}
    path=$(command_at "$words" strict)
    if [[ $path == \?* ]]; then
      fault "docs/cli.md names the command '${path#\?}' (\`$span\`), which --help lacks"
      continue
    fi
  else
    words=$span
    path=$(command_at "$words" loose)
    # "site WORD" names a site command whatever WORD is.
    if [[ $span =~ ^site\ ([a-z][a-z0-9-]*) ]] && ! is_command "site ${BASH_REMATCH[1]}"; then
      fault "docs/cli.md names the command 'site ${BASH_REMATCH[1]}' (\`$span\`), which --help lacks"
      continue
    fi
  fi
  for option in $(options_in "$words"); do
    has_option "$path" "$option" && continue
    if [ -n "$path" ]; then
      fault "docs/cli.md names $option (\`$span\`), which 'tarnellcd-cli $path --help' lacks"
    else
      fault "docs/cli.md names $option (\`$span\`), which no command's --help has"
    fi
  done
done <"$work/spans"

if [ "$faults" -ne 0 ]; then
  echo "cli reference: $faults fault(s) between docs/cli.md and tarnellcd-cli --help" >&2
  exit 1
fi
echo "cli reference: $(wc -l <"$work/leaves") commands, $(wc -l <"$work/options") options, all in docs/cli.md"
