#!/usr/bin/env bash
# The .deb as a user meets it, on this machine (as root; skipped otherwise):
# installed with apt-get (Qt's Polish texts with it), the guide is in
# /usr/share/tarnellcd with its pictures (linked from /usr/share/doc) and
# the example plan beside it (przyklady/), the README's documents in
# /usr/share/doc/tarnellcd/docs, the installed tarnellcd-cli reads that
# plan and prints the default
# frames; root's save-port goes to root's own folder, not /usr/bin; the
# installed tarnellcd started under Xvfb by a user other than root shows its
# window and, closed from its menu, writes the settings into that user's
# ~/.config/tarnellcd/tarnellcd.ini; then the package is purged and none of
# its files stays behind.
# Usage: deb_install_test.sh PATH/TO/tarnellcd_*.deb
set -euo pipefail
# Say where an unchecked command stopped the test, not only its exit status.
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
deb=$(realpath "$1")
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: deb install test: needs root to install a package"
  [ -z "${TARNELLCD_SKIPS:-}" ] || echo "deb install test: needs root to install a package" >>"$TARNELLCD_SKIPS"
  exit 0
fi
fail() {
  echo "deb install test: $*" >&2
  exit 1
}
user=tarnellcd-test
work=$(mktemp -d)
cleanup() {
  timeout 300 apt-get purge -y -qq tarnellcd >/dev/null 2>&1 || true
  userdel -r "$user" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive timeout 600 apt-get install -y -qq "$deb" >/dev/null ||
  fail "apt-get install $deb failed or took over 600 s (exit $?)"
dpkg -L tarnellcd >"$work/files"
for entry in pl.orvend.tarnellcd pl.orvend.tarnellcd.obiekt; do
  desktop-file-validate "/usr/share/applications/$entry.desktop" ||
    fail "the desktop entry $entry does not validate"
done
[ -x /usr/bin/tarnellcd-obiekt ] || fail "no /usr/bin/tarnellcd-obiekt"
# The site window's Qt texts in Polish come with the package's dependency.
dpkg-query -W -f='${Depends}' tarnellcd | grep -q 'qt6-translations-l10n' ||
  fail "the package does not depend on qt6-translations-l10n"
[ -s /usr/share/qt6/translations/qtbase_pl.qm ] || fail "no qtbase_pl.qm after the install"
# The guide where the site window looks for it, and linked from the
# documents' folder.
"$(dirname "$0")/../docs/guide_html_check.sh" /usr/share/tarnellcd ||
  fail "the installed guide in /usr/share/tarnellcd"
# Read from there, as a browser reads it: its pictures beside the link.
"$(dirname "$0")/../docs/guide_html_check.sh" /usr/share/doc/tarnellcd ||
  fail "the guide as /usr/share/doc/tarnellcd links it"
# The reference beside the README, where its links docs/... lead.
grep -qs '^# tarnellcd-cli' /usr/share/doc/tarnellcd/docs/cli.md ||
  fail "no /usr/share/doc/tarnellcd/docs/cli.md, the console's reference the README links to"
# The example plan and its record, which the guide points to, as the tree
# has them; the plan is one the installed console reads without an error.
examples=/usr/share/tarnellcd/przyklady
diff -r "$(dirname "$0")/../../data/examples" "$examples" >&2 ||
  fail "$examples is not data/examples/ (above)"
/usr/bin/tarnellcd-cli site check "$examples/plan-obiektu.csv" >/dev/null 2>&1 ||
  fail "the installed tarnellcd-cli site check $examples/plan-obiektu.csv: exit $?"

expected="00 7F 01 4B 50 D2 66 D8
00 7E 0A 01 00 00 09 7A
01 04 00 00 00 00 0A F0"
[ "$(/usr/bin/tarnellcd-cli frames)" = "$expected" ] || fail "installed tarnellcd-cli frames"

# Root, who can write to /usr/bin, saves a port (as someone not yet in
# dialout might with sudo): it lands in root's own folder, not beside the
# program where every other user would then be sent. HOME is a folder of
# this test's, so that the machine's root keeps its own settings.
rm -f /usr/bin/tarnellcd.ini
HOME="$work/root-home" /usr/bin/tarnellcd-cli save-port COM9 >/dev/null ||
  fail "the installed tarnellcd-cli save-port as root"
[ ! -e /usr/bin/tarnellcd.ini ] || fail "root's save-port wrote /usr/bin/tarnellcd.ini"
grep -q '^ComPort=COM9$' "$work/root-home/.config/tarnellcd/tarnellcd.ini" ||
  fail "root's port is not in root's ~/.config/tarnellcd/tarnellcd.ini"

id "$user" >/dev/null 2>&1 || useradd -m "$user"
home=$(getent passwd "$user" | cut -d: -f6)
rm -rf "$home/.config/tarnellcd"
status=0
timeout 120 runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  xvfb-run -a -s "-screen 0 800x600x24" sh -c '
    cd "$HOME"
    tarnellcd 2>/dev/null &
    app=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "Orvend TarnelLCD v1.0" | head -n1)
    if [ -z "$window" ]; then
      echo "the installed window did not appear within 30 s" >&2
      kill $app
      exit 1
    fi
    sleep 0.5
    # Plik -> Koniec from the keyboard: Alt, Down, c.
    xdotool windowfocus "$window"
    sleep 0.3
    xdotool key alt
    sleep 0.3
    xdotool key Down
    sleep 0.3
    xdotool key c
    for _ in $(seq 50); do kill -0 $app 2>/dev/null || exit 0; sleep 0.1; done
    kill $app
    echo "the installed window did not close within 5 s of Plik -> Koniec" >&2
    exit 1' || status=$?
[ "$status" -ne 124 ] || fail "the session under Xvfb did not end within 120 s"
[ "$status" -eq 0 ] || fail "the installed window, run as $user, failed (above)"

ini="$home/.config/tarnellcd/tarnellcd.ini"
[ -f "$ini" ] || fail "no settings in $ini"
grep -q '^Adress=1$' "$ini" && grep -q '^Delay=210$' "$ini" || fail "$ini: $(cat "$ini")"
! grep -q 'COM9' "$ini" || fail "root's port reached $user: $(cat "$ini")"
[ "$(stat -c %U "$ini")" = "$user" ] || fail "$ini is not the user's"
[ ! -e /usr/bin/tarnellcd.ini ] || fail "a settings file appeared in /usr/bin"

DEBIAN_FRONTEND=noninteractive timeout 300 apt-get purge -y -qq tarnellcd >/dev/null ||
  fail "apt-get purge tarnellcd failed or took over 300 s (exit $?)"
left=$(while read -r path; do [ -f "$path" ] && echo "$path"; done <"$work/files" || true)
[ -z "$left" ] || fail "left behind after purge: $left"
echo "deb install test: installed, ran as $user with its settings in ~/.config/tarnellcd, purged clean"
