#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Venquil developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The programs as `cmake --install` lays them out, run by a user with a home of their own
# and no display: each one's --version, and venquil-cli finding (and on its first run making)
# the per-user program folder that the desktop program uses.
#
#   installed_programs.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$1
source=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

prefix=$work/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

# A user with nothing yet: no Venquil folder, no settings, no display.
export HOME="$work/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_CONFIG_HOME VENQUIL_HOME VENQUIL_SETTINGS DISPLAY WAYLAND_DISPLAY \
    QT_QPA_PLATFORM
cd "$HOME" || exit 1

# Each --version: the program and version, then the licence and its lack of warranty.
notice="Copyright (C) 2026 The Venquil developers.
License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law."
for program in venquil-cli venquil venquil-update venquil-sign; do
    out=$("$prefix/bin/$program" --version 2>"$work/err")
    code=$?
    [ "$code" -eq 0 ] || fail "$program --version exits $code: $(cat "$work/err")"
    [ "$out" = "$program $version
$notice" ] || fail "$program --version prints '$out'"
done
# The licence beside the changelog, in the machine-readable form.
copyright=$prefix/share/doc/venquil/copyright
grep -qx 'License: GPL-3+' "$copyright" || fail "$copyright does not give the licence"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "$copyright lacks the GPL-3 text's place"

folder=$HOME/.local/share/Venquil
cli=$prefix/bin/venquil-cli
out=$("$cli" months --tax-year 12-13 2>"$work/err") || fail "months: $(cat "$work/err")"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 12 ] || fail "months prints: $out"
for table in Codes.txt UKCodes.txt SHCodes.txt LHCodes.txt; do
    cmp -s "$folder/$table" "$source/data/$table" || fail "$table not seeded in $folder"
done

# The user's details, as the desktop program keeps them, and a month to print.
mkdir -p "$HOME/.config/Venquil"
printf '[User]\nNamecode=JSMIT\nFirstName=JOHN\nLastName=SMITH\n[Settings]\nDisclaimer=True\n' \
    >"$HOME/.config/Venquil/Venquil.ini"
"$cli" import "$source/data/rosters/roster-june-2012.txt" --yes >"$work/out" 2>"$work/err" ||
    fail "import: $(cat "$work/err")"
ls "$folder/User/12-13/" 2>/dev/null | grep -q '^0612\.ext$' || fail "June not saved in $folder"
"$cli" pdf --tax-year 12-13 --all --summary -o "$work/year.pdf" >"$work/out" 2>"$work/err" ||
    fail "pdf: $(cat "$work/err")"
[ "$(head -c 5 "$work/year.pdf" 2>/dev/null)" = "%PDF-" ] || fail "pdf wrote no PDF"
pdftotext "$work/year.pdf" - 2>/dev/null | grep -q "Produced using Venquil for John Smith" ||
    fail "the PDF does not carry the user's names"

# A copy with the tables beside it and writable is a portable copy: its own folder.
cp "$source/data/"*Codes.txt "$prefix/bin/"
"$cli" import "$source/data/rosters/roster-april-2012.txt" --yes >"$work/out" 2>"$work/err" ||
    fail "portable import: $(cat "$work/err")"
[ -f "$prefix/bin/User/12-13/0412.ext" ] || fail "the portable copy did not use its own folder"
[ ! -e "$folder/User/12-13/0412.ext" ] || fail "the portable copy wrote the per-user folder"

[ "$failures" -eq 0 ] && echo "installed programs: all checks passed"
exit "$failures"
