#!/usr/bin/env bash
# The two installers scripts/package-windows makes, read by msitools and
# run by Wine's msiexec in a fresh prefix of their own, on Xvfb:
#   - their tables: every file of the zip, the four Start-menu entries, the
#     upgrade rows under the UpgradeCodes they keep for good; the summary
#     naming the product and its version, as the exes do;
#   - for each, the user's and the machine's, a life: an installer of the
#     build before (1.0.N-1, one file more and one changed) installed, its
#     tarnellcd.ini written by its own tarnellcd-cli save-port; this build's
#     over it leaves one product, of this version, its files the zip's byte
#     for byte, the settings as they were, the entries pointing at the
#     installed programs. The installed programs work: the window puts the
#     three exact frames through COM5 on the Linux simulator and saves its
#     values on close; the CLI says the installer's version and exits 0 and
#     4 as from the zip; the site window opens a copy of the example plan
#     and keeps it in tarnellcd-obiekt.ini. A rebuild of this version
#     replaces it and keeps both settings files; the build before over it is
#     refused by its launch condition. msiexec /x leaves no program file,
#     entry or uninstall entry, and keeps the settings and the user's plan.
#     The user's keeps its settings beside the programs; the machine's, in
#     Program Files made read-only to the user as Windows has it, in
#     %APPDATA%\tarnellcd\.
# Usage: msi_wine.sh DIST LINUX_BUILD_DIR   (DIST: the zip and the
#   installers; LINUX_BUILD_DIR: its tarnellcd-sim and tarnellcd-cli)
set -Eeuo pipefail # -E: a step failing in a function says where, too
trap 'echo "${0##*/}: stopped at line $LINENO by: $BASH_COMMAND (exit $?)" >&2' ERR
root=$(cd "$(dirname "$0")/../.." && pwd)
# Every window of the prefix and its server on one display of its own.
if [ -z "${MSI_WINE_ON_XVFB:-}" ]; then
  MSI_WINE_ON_XVFB=1 exec timeout 1200 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
dist=$(cd "$1" && pwd)
linux=$(cd "$2" && pwd)
work=$root/build-windows-x86_64/msi
fail() {
  echo "installers under Wine: $*" >&2
  exit 1
}
# shellcheck source=read_only_folder.sh
source "$root/tests/windows/read_only_folder.sh"
writable_all_under "$work" # as a killed run may have left it
rm -rf "$work"
mkdir -p "$work"

# The two scopes: the installer's name after its version, the UpgradeCode
# it keeps for good (another would install beside the one before), and the
# name of its uninstall entry.
declare -A suffix=([perUser]=x86_64 [perMachine]=x86_64-per-machine)
declare -A upgrade_code=([perUser]="{D0DED142-F346-4648-9BF3-1E19B6AB4381}"
  [perMachine]="{31ECD6F3-16FA-4300-B6AF-1DD575BE83DC}")
declare -A product=([perUser]="TarnelLCD" [perMachine]="TarnelLCD (wszyscy użytkownicy)")
refusal="Zainstalowana jest nowsza wersja TarnelLCD. Aby wrócić do starszej, najpierw ją odinstaluj."

one() { # one PATTERN: the one file of dist/ the pattern names
  # shellcheck disable=SC2206 # a pattern, to glob
  local found=("$dist"/$1)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "not one $1 in $dist: ${found[*]}"
  echo "${found[0]}"
}
declare -A msi
for scope in perUser perMachine; do msi[$scope]=$(one "tarnellcd-1.0.*-${suffix[$scope]}.msi"); done
version=$(msiinfo export "${msi[perUser]}" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductVersion" { print $2 }')
[[ $version =~ ^1\.0\.([0-9]+)$ ]] || fail "the installer's ProductVersion is '$version'"
# Built from the same commit as the Linux programs beside them.
[ "$("$linux/tarnellcd-cli" --version)" = "tarnellcd-cli $version" ] ||
  fail "the installers are $version, the Linux build's $("$linux/tarnellcd-cli" --version): not one commit's"
older_version=1.0.$((BASH_REMATCH[1] - 1))
for scope in perUser perMachine; do
  [ "${msi[$scope]}" = "$dist/tarnellcd-$version-${suffix[$scope]}.msi" ] ||
    fail "${msi[$scope]} does not carry the version $version"
done
unzip -q "$(one tarnellcd-windows-x86_64.zip)" -d "$work/zip"
zipped=$work/zip/tarnellcd
(cd "$zipped" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/zip-files.txt"
# --- The tables -----------------------------------------------------------
# tables MSI SCOPE: the package as msidump and msiinfo read it.
tables() {
  local package=$1 scope=$2 dump=$work/tables-$2
  mkdir -p "$dump"
  # (A table's streams, the Icon's, go into the folder it runs in.)
  (cd "$dump" && msidump -t -d . "$package" >/dev/null)
  # Each file's path from its component's folder up to INSTALLDIR.
  awk -F'\t' 'FNR <= 3 { next }
    { sub(/\r$/, "") }
    FILENAME ~ /Directory.idt$/ { parent[$1] = $2; n = $3; sub(/.*\|/, "", n); name[$1] = n; next }
    FILENAME ~ /Component.idt$/ { folder[$1] = $3; next }
    { path = $3; sub(/.*\|/, "", path)
      for (d = folder[$2]; d != "INSTALLDIR"; d = parent[d]) {
        if (d == "") { print "outside INSTALLDIR: " $3; next }
        if (name[d] != ".") path = name[d] "/" path
      }
      print path }' "$dump/Directory.idt" "$dump/Component.idt" "$dump/File.idt" |
    tr -d '\r' | LC_ALL=C sort >"$work/msi-files-$scope.txt"
  diff "$work/zip-files.txt" "$work/msi-files-$scope.txt" >"$work/files-$scope.diff" ||
    fail "$scope: the File table is not the zip's files (< zip, > installer): $(cat "$work/files-$scope.diff")"
  # The Start-menu entries: name, target, working folder, in the folder
  # tarnellcd of the Start menu's programs.
  tail -n +4 "$dump/Shortcut.idt" | tr -d '\r' | awk -F'\t' '{ print $2 "|" $3 "|" $5 "|" $6 "|" $12 }' |
    LC_ALL=C sort >"$work/shortcuts-$scope.txt"
  diff - "$work/shortcuts-$scope.txt" <<'EOF' || fail "$scope: the Start-menu entries (< expected, > installer)"
MenuFolder|Instrukcja|[INSTALLDIR]instrukcja.html||INSTALLDIR
MenuFolder|Konfiguracja sterownika|[INSTALLDIR]tarnellcd.exe||INSTALLDIR
MenuFolder|Obiekt|[INSTALLDIR]tarnellcd-obiekt.exe||INSTALLDIR
MenuFolder|Wiersz poleceń|[System64Folder]cmd.exe|/k set "PATH=[INSTALLDIR];%PATH%" && tarnellcd-cli.exe --version|INSTALLDIR
EOF
  tr -d '\r' <"$dump/Directory.idt" | grep -qx $'MenuFolder\tProgramMenuFolder\ttarnellcd' ||
    fail "$scope: the entries' folder is not tarnellcd in the Start menu's programs"
  property() { tr -d '\r' <"$dump/Property.idt" | awk -F'\t' -v p="$1" '$1 == p { print $2 }'; }
  local code=${upgrade_code[$scope]}
  [ "$(property UpgradeCode)" = "$code" ] && [ "$(property ProductName)" = "${product[$scope]}" ] ||
    fail "$scope: UpgradeCode $(property UpgradeCode), ProductName '$(property ProductName)'"
  # The upgrade: an older one or a rebuild of the same version found is
  # removed first; a newer one refuses.
  tail -n +4 "$dump/Upgrade.idt" | tr -d '\r' | LC_ALL=C sort >"$work/upgrade-$scope.txt"
  printf '%s\t\t%s\t\t513\t\tWIX_UPGRADE_DETECTED\n%s\t%s\t\t\t2\t\tWIX_DOWNGRADE_DETECTED\n' \
    "$code" "$version" "$code" "$version" | diff - "$work/upgrade-$scope.txt" ||
    fail "$scope: the Upgrade table (< expected, > installer)"
  tr -d '\r' <"$dump/LaunchCondition.idt" | grep -qxF "NOT WIX_DOWNGRADE_DETECTED"$'\t'"$refusal" ||
    fail "$scope: no launch condition refusing a newer installed: $(cat "$dump/LaunchCondition.idt")"
  for action in FindRelatedProducts RemoveExistingProducts; do
    grep -q "^$action"$'\t' "$dump/InstallExecuteSequence.idt" || fail "$scope: no $action"
  done
  [ "$(property ProductVersion)" = "$version" ] && [ "$(property Manufacturer)" = Orvend ] ||
    fail "$scope: ProductVersion '$(property ProductVersion)', Manufacturer '$(property Manufacturer)'"
  msiinfo suminfo "$package" >"$work/summary-$scope.txt"
  grep -qx "Subject: TarnelLCD $version" "$work/summary-$scope.txt" && grep -qx "Author: Orvend" "$work/summary-$scope.txt" ||
    fail "$scope: the summary does not name the product and version: $(cat "$work/summary-$scope.txt")"
}
tables "${msi[perUser]}" perUser
tables "${msi[perMachine]}" perMachine
! grep -q ALLUSERS "$work/tables-perUser/Property.idt" &&
  grep -q $'^ALLUSERS\t1' "$work/tables-perMachine/Property.idt" ||
  fail "ALLUSERS: unset for the user's, 1 for the machine's, as their Property tables should have"
# The summary's word count: bit 8, no elevation, for the user's alone.
word() { awk '/^Source:/ { print $2 }' "$work/summary-$1.txt"; }
[ $(($(word perUser) & 8)) -eq 8 ] && [ $(($(word perMachine) & 8)) -eq 0 ] ||
  fail "the user's asks for no administrator, the machine's does: Source $(word perUser), $(word perMachine)"
# The programs' own version information says the same.
for program in tarnellcd tarnellcd-obiekt tarnellcd-cli; do
  said=$(strings -el "$zipped/$program.exe" | grep -A1 -x FileVersion | tail -n 1)
  [ "$said" = "$version" ] || fail "$program.exe's version information says '$said', not $version"
done
echo "installers' tables: every file of the zip, the four entries, the upgrade rows, $version in the summary and the exes"

# The build before: this build's files with the guide changed and one file
# more, stamped 1.0.N-1; and a rebuild of this version (another product
# code). The folders are copies: build-msi refuses a folder with settings.
cp -r "$zipped" "$work/older"
echo '<!-- the build before -->' >>"$work/older/instrukcja.html"
echo 'only in the build before' >"$work/older/stary.txt"
declare -A older rebuild
for scope in perUser perMachine; do
  older[$scope]=$work/tarnellcd-$older_version-${suffix[$scope]}.msi
  "$root/packaging/windows/build-msi" "$work/older" "$older_version" "$scope" "${older[$scope]}"
  rebuild[$scope]=$work/rebuild-$version-${suffix[$scope]}.msi
  "$root/packaging/windows/build-msi" "$zipped" "$version" "$scope" "${rebuild[$scope]}"
done

# --- Wine -----------------------------------------------------------------
# shellcheck source=../windows_platform/wine_env.sh
source "$root/tests/windows_platform/wine_env.sh"
source "$root/tests/support/x_windows.sh"
source "$root/tests/support/status_line.sh"
export WINEPREFIX=$root/build-windows-x86_64/wineprefix-msi
"$WINESERVER" -k 2>/dev/null || true
writable_all_under "$WINEPREFIX" # as a killed run may have left it
rm -rf "$WINEPREFIX"
wine_prefix_ready "$WINEPREFIX"
export LC_ALL=pl_PL.UTF-8
"$WINESERVER" -p 2>"$work/wineserver.log"
sim_pid=""
cleanup() {
  [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
  writable_all_under "$WINEPREFIX"
}
trap cleanup EXIT
trap 'echo "installers under Wine: stopped (the time limit, or a signal)" >&2; exit 124' TERM INT
wine() { timeout 120 "$WINE64" "$@"; }
# msiexec ARGS...: msiexec quiet, its exit status printed (Linux keeps its
# low byte: 1603 comes as 67).
msiexec() {
  local status=0
  wine msiexec "$@" /qn >>"$work/msiexec.out" 2>&1 || status=$?
  echo "$status"
}
"$linux/tarnellcd-sim" --address 1 --reply-delay 0 --log "$work/sim.log" \
  --link "$WINEPREFIX/dosdevices/com5" >"$work/sim.out" 2>/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
[ -s "$work/sim.out" ] || fail "the simulator printed no device within 5 s"

user=$(id -un)
profile=$WINEPREFIX/drive_c/users/$user
# Where a person keeps a site's files (Documents is a link to $HOME here).
site=$profile/Obiekty/Łąka
site_windows="C:\\users\\$user\\Obiekty\\Łąka"
mkdir -p "$site"
# Windows puts a package for the machine in every user's Start menu; Wine's
# msiexec keeps ProgramMenuFolder the user's, so both scopes' entries are
# looked for there (the Directory table above names the folder).
menu=$profile/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/tarnellcd

# products: "NAME|VERSION|PUBLISHER" of each uninstall entry named TarnelLCD,
# from either hive (Wine keeps a per-user product's in HKLM; reg speaks
# the console's code page).
products() {
  for hive in HKLM HKCU; do
    wine reg query "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null || true
  done | iconv -f CP852 -t UTF-8 | tr -d '\r' | awk -F'    ' '
    function flush() { if (name ~ /^TarnelLCD/) print name "|" version "|" publisher; name = version = publisher = "" }
    /^HKEY_/ { flush() }
    $2 == "DisplayName" { name = $4 } $2 == "DisplayVersion" { version = $4 } $2 == "Publisher" { publisher = $4 }
    END { flush() }' | LC_ALL=C sort
}
# same_files LINUX_DIR: the installed folder holds the zip's files byte for
# byte and nothing else but the settings files.
same_files() {
  diff -r -x tarnellcd.ini -x tarnellcd-obiekt.ini "$zipped" "$1" >"$work/installed.diff" ||
    fail "the installed files in $1 are not the zip's (< zip): $(head -c 2000 "$work/installed.diff")"
}
# entries WINDOWS_DIR: the four entries, each pointing at the installed
# program it starts; the console's command, run from a site's folder, finds
# the installed tarnellcd-cli.
entries() {
  local target=$1 entry said
  [ "$(cd "$menu" 2>/dev/null && ls | LC_ALL=C sort | tr '\n' '|')" = \
    "Instrukcja.lnk|Konfiguracja sterownika.lnk|Obiekt.lnk|Wiersz poleceń.lnk|" ] ||
    fail "the Start menu's tarnellcd folder holds: $(ls "$menu" 2>&1)"
  for entry in "Konfiguracja sterownika:$target\\tarnellcd.exe" "Obiekt:$target\\tarnellcd-obiekt.exe" \
    "Instrukcja:$target\\instrukcja.html" "Wiersz poleceń:\\system32\\cmd.exe"; do
    { strings "$menu/${entry%%:*}.lnk"; strings -el "$menu/${entry%%:*}.lnk"; } >"$work/lnk.txt"
    grep -qiF "${entry#*:}" "$work/lnk.txt" && grep -qF "$target\\" "$work/lnk.txt" ||
      fail "${entry%%:*}.lnk does not start ${entry#*:} in $target: $(tr '\n' ' ' <"$work/lnk.txt")"
  done
  said=$(grep -m1 -o '/k .*' "$work/lnk.txt") || fail "Wiersz poleceń.lnk has no command: $(tr '\n' ' ' <"$work/lnk.txt")"
  # The command as cmd reads it from the entry, a line of a batch file.
  printf '@echo off\r\n%s\r\n' "${said#/k }" >"$work/entry.cmd"
  said=$(cd "$site" && wine cmd /c "$(winepath_of "$work/entry.cmd")" 2>&1 | tr -d '\r') || true
  [ "$said" = "tarnellcd-cli $version" ] ||
    fail "Wiersz poleceń's command, run in a site's folder, says '$said', not tarnellcd-cli $version"
}
# frames_since N: the frames the simulator received after its N-th entry.
rx_count() { grep -c '"dir":"rx"' "$work/sim.log" || true; }
frames_since() {
  grep '"dir":"rx"' "$work/sim.log" | tail -n +$(($1 + 1)) | sed 's/.*"hex":"\([^"]*\)".*/\1/' || true
}
# ended PID: waits up to 30 s for a program started here to end.
ended() {
  for _ in $(seq 60); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.5; done
  return 1
}
# programs_work WINDOWS_DIR LINUX_DIR SETTINGS_DIR LABEL: the installed
# programs in use, their settings files expected in SETTINGS_DIR.
programs_work() {
  local programs=$1 folder=$2 settings=$3 label=$4 before window status
  before=$(rx_count)
  "$WINE64" "$programs\\tarnellcd.exe" >"$work/$label-window.out" 2>&1 &
  local window_pid=$!
  window=$(wait_for_window "Orvend TarnelLCD v1.0" 60) ||
    fail "$label: the window \"Orvend TarnelLCD v1.0\" did not appear within 60 s"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # "Zapisz" sits at 8,184 (201 x 25) in the client area, below the menu bar.
  xdotool mousemove $((X + 100)) $((Y + HEIGHT - 362 + 196)) click 1
  # Its countdown ends in "OK!", read off the status line ("OK": Wine's
  # stand-in font draws no "!").
  status_line_until "^OK" 60 "$work/$label-window.png" "$work/$label-status" "$X" "$Y" "$WIDTH" "$HEIGHT" ||
    fail "$label: the status line reads '$(cat "$work/$label-status.txt")' 60 s after Zapisz, not OK!"
  "$linux/tarnellcd-cli" frames >"$work/expected-frames.txt"
  frames_since "$before" | head -n 3 | diff "$work/expected-frames.txt" - >"$work/frames.diff" ||
    fail "$label: the window's frames on COM5 (< the Linux CLI's, > received): $(cat "$work/frames.diff")"
  close_by_menu "Orvend TarnelLCD v1.0" "$X" "$Y" || fail "$label: the window did not close by Plik -> Koniec"
  ended "$window_pid" || fail "$label: tarnellcd.exe still runs 30 s after its window went"
  printf '[Config]\r\nComPort=COM5\r\n[Values]\r\nAdress=1\r\nTimeout=7,5\r\nAlarmTime=8\r\nDelay=210\r\nOpenTime=1\r\n' |
    cmp -s - "$settings/tarnellcd.ini" ||
    fail "$label: the window's close saved no values in $settings/tarnellcd.ini: $(od -c "$settings/tarnellcd.ini" 2>&1 | head -5)"

  wine "$programs\\tarnellcd-cli.exe" --version >"$work/version.txt" 2>&1 || true
  [ "$(tr -d '\r' <"$work/version.txt")" = "tarnellcd-cli $version" ] ||
    fail "$label: tarnellcd-cli.exe --version says '$(cat "$work/version.txt")', not $version"
  status=0
  wine "$programs\\tarnellcd-cli.exe" write --port COM5 >"$work/write.txt" 2>&1 || status=$?
  [ "$status" -eq 0 ] && grep -q '^OK!' "$work/write.txt" || fail "$label: cli write: exit $status: $(cat "$work/write.txt")"
  status=0
  wine "$programs\\tarnellcd-cli.exe" write --port COM77 >"$work/missing.txt" 2>&1 || status=$?
  [ "$status" -eq 4 ] || fail "$label: cli write to COM77: exit $status, not 4: $(cat "$work/missing.txt")"

  # The site window on a copy of the example plan among the user's files.
  cp "$folder/przyklady/plan-obiektu.csv" "$site/"
  "$WINE64" "$programs\\tarnellcd-obiekt.exe" "$site_windows\\plan-obiektu.csv" >"$work/$label-site.out" 2>&1 &
  local site_pid=$!
  window=$(wait_for_window "^Obiekt: plan-obiektu.csv$" 90) ||
    fail "$label: the site window \"Obiekt: plan-obiektu.csv\" did not appear within 90 s"
  sleep 2
  import -window root "$work/$label-site.png"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  press_until 30 window_gone "^Obiekt: plan-obiektu.csv$" -- ctrl+q ||
    fail "$label: the site window did not close on Ctrl+Q"
  # Its last write (its size and place) comes as it ends.
  ended "$site_pid" || fail "$label: the site window's program still runs 30 s after its window went"
  grep -q 'plan-obiektu.csv' "$settings/tarnellcd-obiekt.ini" 2>/dev/null ||
    fail "$label: the site window kept no plan in $settings/tarnellcd-obiekt.ini: $(ls "$settings")"
}

# life SCOPE: the build before, this build over it, its programs in use, a
# rebuild, the build before refused, the removal.
life() {
  local scope=$1 installed programs settings locked="" status said
  case $scope in
  perUser)
    installed=$profile/AppData/Local/Programs/tarnellcd
    programs="C:\\users\\$user\\AppData\\Local\\Programs\\tarnellcd"
    settings=$installed
    ;;
  perMachine)
    installed=$WINEPREFIX/drive_c/Program\ Files/tarnellcd
    programs="C:\\Program Files\\tarnellcd"
    settings=$profile/AppData/Roaming/tarnellcd
    locked=yes
    ;;
  esac
  # settings_kept: both settings files as the programs left them.
  settings_kept() {
    cmp -s "$work/$scope-settings/tarnellcd.ini" "$settings/tarnellcd.ini" &&
      cmp -s "$work/$scope-settings/tarnellcd-obiekt.ini" "$settings/tarnellcd-obiekt.ini"
  }
  # as_user COMMAND...: runs it as the user runs the programs, in a folder
  # they cannot write for the machine's; msiexec, the administrator's, not.
  as_user() {
    [ -z "$locked" ] || read_only "$installed" || fail "$scope: $read_only_refused"
    "$@"
    [ -z "$locked" ] || writable "$installed" || fail "$scope: Program Files stays read-only"
  }

  status=$(msiexec /i "$(winepath_of "${older[$scope]}")")
  [ "$status" -eq 0 ] || fail "$scope: the build before: msiexec /i exit $status"
  [ "$(products)" = "${product[$scope]}|$older_version|Orvend" ] || fail "$scope: after the build before: $(products)"
  [ -f "$installed/stary.txt" ] || fail "$scope: the build before is not in $installed: $(ls "$installed" 2>&1 | head)"
  as_user wine "$programs\\tarnellcd-cli.exe" save-port COM5 >/dev/null
  printf '[Config]\r\nComPort=COM5\r\n' | cmp -s - "$settings/tarnellcd.ini" ||
    fail "$scope: the build before's save-port wrote no tarnellcd.ini in $settings"
  cp "$settings/tarnellcd.ini" "$work/$scope-before.ini"

  status=$(msiexec /i "$(winepath_of "${msi[$scope]}")")
  [ "$status" -eq 0 ] || fail "$scope: this build over the one before: msiexec /i exit $status"
  [ "$(products)" = "${product[$scope]}|$version|Orvend" ] ||
    fail "$scope: after the upgrade, not one product of $version: $(products)"
  same_files "$installed"
  cmp -s "$work/$scope-before.ini" "$settings/tarnellcd.ini" || fail "$scope: the upgrade changed tarnellcd.ini"
  entries "$programs"
  echo "$scope: $older_version replaced by $version, one product, the zip's files, the settings kept, the entries"

  as_user programs_work "$programs" "$installed" "$settings" "$scope"
  mkdir -p "$work/$scope-settings"
  cp "$settings/tarnellcd.ini" "$settings/tarnellcd-obiekt.ini" "$work/$scope-settings/"
  cp "$site/plan-obiektu.csv" "$work/$scope-plan.csv"
  echo "$scope: the installed window's frames and saved values, the CLI's exits, the site window on the example plan"

  # A rebuild of the same version replaces it, and this build's installer
  # the rebuild in turn; both settings files stay.
  for said in "${rebuild[$scope]}" "${msi[$scope]}"; do
    status=$(msiexec /i "$(winepath_of "$said")")
    [ "$status" -eq 0 ] && [ "$(products)" = "${product[$scope]}|$version|Orvend" ] ||
      fail "$scope: a rebuild of $version over it: exit $status, installed: $(products)"
  done
  same_files "$installed"
  settings_kept || fail "$scope: a rebuild changed the settings files"
  echo "$scope: a rebuild of $version replaces it, one product left, both settings files kept"

  # The launch condition refuses it: its log (in the user's language, the
  # actions by their names) runs LaunchConditions and nothing after it.
  status=$(msiexec /i "$(winepath_of "${older[$scope]}")" /l\*v "$(winepath_of "$work/$scope-refused.log")")
  said=$(grep -aoE ': (FindRelatedProducts|LaunchConditions|InstallValidate|RemoveExistingProducts|InstallFiles)\.' \
    "$work/$scope-refused.log" | sort -u | tr -d ':.\n ' || true)
  [ "$status" -eq $((1603 % 256)) ] && [ "$said" = FindRelatedProductsLaunchConditions ] ||
    fail "$scope: the build before over this one: msiexec exit $status (not 1603), its actions: ${said:-no log}"
  [ "$(products)" = "${product[$scope]}|$version|Orvend" ] && cmp -s "$zipped/instrukcja.html" "$installed/instrukcja.html" ||
    fail "$scope: the build before over this one changed what is installed: $(products)"
  echo "$scope: the build before over this one refused by its launch condition (1603), $version left as it was"

  status=$(msiexec /x "$(winepath_of "${msi[$scope]}")")
  [ "$status" -eq 0 ] || fail "$scope: msiexec /x: exit $status"
  [ -z "$(products)" ] || fail "$scope: an uninstall entry is left: $(products)"
  [ ! -e "$menu" ] || fail "$scope: the Start menu's tarnellcd folder is left: $(ls "$menu")"
  if [ -n "$locked" ]; then
    [ ! -e "$installed" ] || fail "$scope: removing it left $(cd "$installed" && find . | head)"
  else
    [ "$(cd "$installed" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')" = "./tarnellcd-obiekt.ini ./tarnellcd.ini " ] ||
      fail "$scope: removing it left other than the settings in $installed: $(cd "$installed" && find . | head)"
  fi
  settings_kept || fail "$scope: removing it changed the settings files"
  cmp -s "$work/$scope-plan.csv" "$site/plan-obiektu.csv" || fail "$scope: removing it touched the user's plan"
  echo "$scope: removed, no program file, entry or uninstall entry left; the settings and the site's plan kept"
}

life perUser
# The machine's needs a folder the user cannot write.
mkdir -p "$work/probe"
if read_only "$work/probe" && writable "$work/probe"; then
  life perMachine
else
  echo "skipped: the installer for the machine under Wine: $read_only_refused"
  [ -z "${TARNELLCD_SKIPS:-}" ] || echo "the installer for the machine under Wine: $read_only_refused" >>"$TARNELLCD_SKIPS"
fi
