# Sourced by the scripts that run Windows programs under Wine: a private
# prefix, no debug chatter, no Mono or Gecko prompts.
WINE64=/usr/lib/wine/wine64
WINE32=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# wine_prefix_ready PREFIX: uses PREFIX, creating it once.
wine_prefix_ready() {
  export WINEPREFIX=$1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating the Wine prefix $WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    # A display, if any, must be the one later windows use, or the first
    # window goes nowhere; the server ends before anything else starts.
    timeout 300 "$WINE64" wineboot --init >/dev/null 2>&1 ||
      echo "wineboot --init: exit $? (124: no end within 300 s); going on" >&2
    wine_server_wait
  fi
}

# wine_server_wait: waits (up to 120 s) for the Wine server to end, as it
# does once its programs have; one that does not is ended.
wine_server_wait() {
  timeout 120 "$WINESERVER" -w || {
    echo "the Wine server did not end within 120 s of its programs: ended" >&2
    "$WINESERVER" -k 2>/dev/null || true
  }
}

# winepath_of PATH: a Linux path as Windows programs see it, through Z:.
winepath_of() {
  printf 'Z:%s' "$1" | tr / '\\'
}

# wine_user_environment NAME VALUE: an environment variable of the prefix's
# user, for every Windows program it starts. Wine hands Linux variables
# named QT_* to no Windows program, so Qt's must go this way.
wine_user_environment() {
  timeout 60 "$WINE64" reg add 'HKCU\Environment' /v "$1" /d "$2" /f >/dev/null
  wine_server_wait
}
