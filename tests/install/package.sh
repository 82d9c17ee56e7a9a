#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Venquil developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package as a user meets it, on this machine: installed with apt-get, each
# program started from its installed path, a roster imported by the installed venquil-cli
# into a home of its own, the desktop program started on a virtual display to its first-start
# window, and the package removed again, leaving none of its files behind.
# Installs into the system: run as root (CI runs it through scripts/test-package).
#
#   package.sh DEB SOURCE_DIR VERSION
set -u
deb=$(realpath "$1")
source=$(realpath "$2")
version=$3

work=$(mktemp -d)
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
step() { echo "-- $*"; }
export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -o DPkg::Lock::Timeout=600 -y -q "$@"; }
gui_pid=""
cleanup() {
    [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

if [ "$(id -u)" -ne 0 ]; then
    echo "package.sh installs into the system: run it as root" >&2
    exit 2
fi
if dpkg-query -W -f='${Status}' venquil 2>/dev/null | grep -q "install ok installed"; then
    echo "venquil is installed already: remove it first (apt-get remove venquil)" >&2
    exit 2
fi

step "the package's fields"
[ "$(dpkg-deb --field "$deb" Package)" = venquil ] || fail "the package is not called venquil"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] ||
    fail "the package's version is $(dpkg-deb --field "$deb" Version), not $version"
[ "$(dpkg-deb --field "$deb" Architecture)" = amd64 ] || fail "the package is not amd64"
[ "$(basename "$deb")" = "venquil_${version}_amd64.deb" ] || fail "the file is $(basename "$deb")"
depends=$(dpkg-deb --field "$deb" Depends)
for needed in libqt6webenginewidgets6 libqt6widgets6 libsodium23 fonts-liberation2 libc6; do
    printf '%s\n' "$depends" | grep -q "\b$needed\b" || fail "Depends lacks $needed: $depends"
done
# Opening the log or a folder needs xdg-open, which a minimal Debian lacks.
[ "$(dpkg-deb --field "$deb" Recommends)" = xdg-utils ] || fail "Recommends is not xdg-utils"
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's#^\./#/#; s#/$##' | grep -v '^$' \
    >"$work/contents"
for path in /usr/bin/venquil /usr/bin/venquil-cli /usr/bin/venquil-update /usr/bin/venquil-sign \
    /usr/libexec/venquil/venquil-cli-pdf /usr/share/venquil/Codes.txt \
    /usr/share/venquil/help/index.html /usr/share/applications/venquil.desktop \
    /usr/share/metainfo/uk.co.venquil.Venquil.metainfo.xml \
    /usr/share/icons/hicolor/256x256/apps/venquil.png /usr/share/man/man1/venquil.1.gz \
    /usr/share/man/man1/venquil-cli.1.gz /usr/share/bash-completion/completions/venquil-cli \
    /usr/share/doc/venquil/copyright; do
    grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
grep -q '/venquil/libvenquil_capture\.so$' "$work/contents" || fail "no capture module"
grep -q '/venquil/libvenquil_printer\.so$' "$work/contents" || fail "no printer module"
grep -q '/venquil/libvenquil_charts\.so$' "$work/contents" || fail "no charts module"

step "apt-get install ./$(basename "$deb")"
if ! apt_get install --no-install-recommends "$deb" >"$work/apt.log" 2>&1; then
    cat "$work/apt.log" >&2
    fail "apt-get install"
    exit "$failures"
fi
[ "$(dpkg-query -W -f='${Version}' venquil)" = "$version" ] || fail "dpkg does not list $version"

step "the installed programs"
for program in venquil venquil-cli venquil-update venquil-sign; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
    out=$(env -i PATH=/usr/bin:/bin "/usr/bin/$program" --version 2>"$work/err")
    [ "$(printf '%s\n' "$out" | head -1)" = "$program $version" ] ||
        fail "$program --version prints '$out' $(cat "$work/err")"
    printf '%s\n' "$out" | grep -qx 'There is NO WARRANTY, to the extent permitted by law.' ||
        fail "$program --version does not disclaim warranty: '$out'"
done
# What a desktop and a shell read from the installed files.
desktop-file-validate /usr/share/applications/venquil.desktop || fail "installed desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/uk.co.venquil.Venquil.metainfo.xml \
    >"$work/as" 2>&1 || fail "installed AppStream data: $(cat "$work/as")"
for page in venquil venquil-cli; do
    [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man does not find $page"
    MANWIDTH=80 man --warnings -l "/usr/share/man/man1/$page.1.gz" 2>"$work/err" |
        grep -q "Venquil $version" || fail "man -l $page: $(cat "$work/err")"
    [ -s "$work/err" ] && fail "man -l $page warns: $(cat "$work/err")"
done
completion=$(bash --norc --noprofile -c 'source /usr/share/bash-completion/bash_completion
    __load_completion venquil-cli && complete -p venquil-cli' 2>&1)
[ "$completion" = "complete -F _venquil_cli venquil-cli" ] ||
    fail "bash does not load the completion: $completion"

step "venquil-cli imports a roster into a private home"
home=$work/home
mkdir -p "$home/.config/Venquil"
printf '[User]\nNamecode=JSMIT\nFirstName=JOHN\nLastName=SMITH\n[Settings]\nDisclaimer=True\n' \
    >"$home/.config/Venquil/Venquil.ini"
cp "$source/data/rosters/roster-june-2012.txt" "$work/"
user_env=(env -i "HOME=$home" PATH=/usr/bin:/bin LANG=C.UTF-8)
(cd "$home" && "${user_env[@]}" venquil-cli import "$work/roster-june-2012.txt" --yes) \
    >"$work/out" 2>"$work/err" || fail "import: $(cat "$work/err")"
grep -q "June 12" "$work/out" || fail "the import report: $(cat "$work/out")"
folder=$home/.local/share/Venquil
[ -f "$folder/User/12-13/0612.ext" ] || fail "June was not saved in $folder"
cmp -s "$folder/Codes.txt" /usr/share/venquil/Codes.txt || fail "$folder was not seeded"
june=$("${user_env[@]}" venquil-cli months --tax-year 12-13 2>"$work/err" | grep '^June 12')
[ -n "$june" ] && [ "$june" != "$(printf 'June 12\t0:00\t0:00')" ] ||
    fail "months after the import: '$june' $(cat "$work/err")"
"${user_env[@]}" venquil-cli pdf --tax-year 12-13 --all --summary -o "$work/year.pdf" \
    >"$work/out" 2>"$work/err" || fail "pdf (the installed venquil-cli-pdf): $(cat "$work/err")"
[ "$(head -c 5 "$work/year.pdf" 2>/dev/null)" = "%PDF-" ] || fail "pdf wrote no PDF"

step "venquil on a virtual display opens its first-start window"
gui_home=$work/gui-home
mkdir -p "$gui_home"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        env -i "HOME=$2" "DISPLAY=$DISPLAY" "XAUTHORITY=$XAUTHORITY" PATH=/usr/bin:/bin \
            LANG=C.UTF-8 /usr/bin/venquil >"$1/gui.log" 2>&1 &
        pid=$!
        for _ in $(seq 1 120); do
            if xwininfo -root -tree 2>/dev/null | grep -q "\"Venquil - Terms and Conditions\""; then
                kill $pid; wait $pid 2>/dev/null; exit 0
            fi
            kill -0 $pid 2>/dev/null || exit 3
            sleep 0.5
        done
        kill $pid; exit 4' _ "$work" "$gui_home"
case $? in
    0) ;;
    3) fail "venquil ended before its first window: $(cat "$work/gui.log")" ;;
    *) fail "venquil showed no terms window within a minute: $(cat "$work/gui.log")" ;;
esac
[ -d "$gui_home/.local/share/Venquil" ] || fail "venquil made no per-user program folder"

step "apt-get remove venquil"
apt_get remove venquil >"$work/apt.log" 2>&1 || fail "apt-get remove: $(cat "$work/apt.log")"
status=$(dpkg-query -W -f='${db:Status-Abbrev}' venquil 2>/dev/null)
case "$status" in
    "" | "un "* | "n"*) ;;
    *) fail "dpkg still lists venquil as '$status'" ;;
esac
left=0
while read -r path; do
    [ -e "$path" ] || continue
    # Folders the package shares with others (/usr/bin, /usr/share/man/man1, ...) stay.
    [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
    fail "left behind: $path"
    left=$((left + 1))
done <"$work/contents"
for path in /usr/share/venquil /usr/libexec/venquil /usr/share/doc/venquil; do
    [ -e "$path" ] && fail "left behind: $path"
done
ls -d /usr/lib/*/venquil /usr/lib/venquil 2>/dev/null | grep -q . && fail "the module folder is left"
[ "$failures" -eq 0 ] && echo "package: installs, runs and removes cleanly"
exit "$failures"
