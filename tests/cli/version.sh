#!/usr/bin/env bash
# tarnellcd-cli --version says 1.0.N, N the commits of the checkout it was
# built from, counted here again; outside a full clone of its own (shallow,
# no git, unpacked inside another checkout) it says 1.0 alone.
# Usage: version.sh PATH/TO/tarnellcd-cli SOURCE_DIR
set -euo pipefail
cli=$1
source=$2
if [ "$(git -C "$source" rev-parse --show-toplevel --is-shallow-repository 2>/dev/null)" = \
  "$(realpath "$source")"$'\n'false ]; then
  expected="tarnellcd-cli 1.0.$(git -C "$source" rev-list --count HEAD)"
else
  expected="tarnellcd-cli 1.0"
fi
said=$("$cli" --version) || { echo "tarnellcd-cli --version: exit $?" >&2; exit 1; }
[ "$said" = "$expected" ] || { echo "tarnellcd-cli --version says '$said', not '$expected'" >&2; exit 1; }
# Alone on stdout, as a script reads it, whatever the language.
[ "$(LC_ALL=pl_PL.UTF-8 "$cli" --version 2>/dev/null)" = "$expected" ] ||
  { echo "tarnellcd-cli --version differs in Polish" >&2; exit 1; }
echo "tarnellcd-cli --version: $said"
