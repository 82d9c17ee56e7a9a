#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Venquil developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What a desktop and a shell see of Venquil: the manual pages render without a warning and
# name every command, option and exit code of venquil-cli (as src/cli/main.cpp and
# src/cli/exit_codes.h have them); the desktop entry and the AppStream data pass their
# validators and carry the build's version; the bash completion offers every command and
# option of venquil-cli.
#
#   desktop_integration.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$1
source=$2
version=$3

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# --- venquil-cli as its source has it
main=$source/src/cli/main.cpp
mapfile -t commands < <(grep -o 'args\.command == "[a-z-]*"' "$main" | sed 's/.*"\(.*\)"/\1/' |
    sort -u)
mapfile -t options < <(sed -n '/kTakesValue = {/,/};/p' "$main" | grep -o '"-[-a-z]*"' |
    tr -d '"' | sort -u)
options+=(--version --help)
mapfile -t codes < <(grep -o '= [0-9]\+' "$source/src/cli/exit_codes.h" | tr -d '= ')
[ "${#commands[@]}" -ge 11 ] || fail "found only ${#commands[@]} commands in $main"
[ "${#options[@]}" -ge 10 ] || fail "found only ${#options[@]} options in $main"
[ "${#codes[@]}" -eq 6 ] || fail "found ${#codes[@]} exit codes in exit_codes.h"

# --- the manual pages, rendered as man shows them
render() {  # page -> text on stdout; a groff or man warning is a failure
    local page=$1 text
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$build/man-warnings.txt")
    [ -s "$build/man-warnings.txt" ] && fail "$page: $(cat "$build/man-warnings.txt")"
    printf '%s\n' "$text"
}
for page in venquil venquil-cli venquil-update venquil-sign; do
    file=$build/man/$page.1.gz
    [ -f "$file" ] || { fail "$file was not made"; continue; }
    text=$(render "$file")
    printf '%s\n' "$text" | head -1 | grep -q "^${page^^}(1)" || fail "$page(1) has no title line"
    printf '%s\n' "$text" | tail -1 | grep -q "Venquil $version" ||
        fail "$page(1) does not carry version $version"
    printf '%s\n' "$text" | grep -q '@[A-Z_]*@' && fail "$page(1) has a placeholder left"
    printf '%s\n' "$text" | grep -q -- '--version' || fail "$page(1) does not name --version"
    # The licence, its lack of warranty, where the source and the licence file are.
    # (its lines joined, without the hyphens man breaks words with)
    copyright=$(printf '%s\n' "$text" | sed -n '/^COPYRIGHT$/,/^[A-Z]/p' | tr -s ' \n' '  ' |
        sed 's/‐ //g')
    for words in 'License GPLv3+: GNU GPL version 3 or later' 'There is NO WARRANTY' \
        'The source code is available from ⟨https://www.venquil.co.uk/⟩' \
        '/share/doc/venquil/copyright'; do
        [[ "$copyright" == *"$words"* ]] || fail "$page(1) does not say '$words'"
    done
done

cli_page=$(render "$build/man/venquil-cli.1.gz")
section() {  # the lines of one section of the rendered venquil-cli(1)
    printf '%s\n' "$cli_page" | sed -n "/^$1\$/,/^[A-Z]/p"
}
for command in "${commands[@]}"; do
    section COMMANDS | grep -q "^       $command\b" || fail "venquil-cli(1) lacks the command $command"
done
for option in "${options[@]}"; do
    section OPTIONS | grep -q -- "^       .*$option\b" ||
        fail "venquil-cli(1) lacks the option $option"
done
for code in "${codes[@]}"; do
    section 'EXIT STATUS' | grep -q "^       $code " || fail "venquil-cli(1) lacks exit code $code"
done
for name in FILES EXAMPLES ENVIRONMENT; do
    printf '%s\n' "$cli_page" | grep -q "^$name\$" || fail "venquil-cli(1) has no $name section"
done
for page in venquil venquil-cli; do
    text=$(render "$build/man/$page.1.gz")
    for file in Venquil.ini .local/share/Venquil VENQUIL_HOME; do
        printf '%s\n' "$text" | grep -q "$file" || fail "$page(1) does not name $file"
    done
done

# --- the desktop entry and the AppStream data
out=$(desktop-file-validate "$source/data/venquil.desktop" 2>&1) || fail "desktop entry: $out"
[ -z "$out" ] || fail "desktop entry: $out"
metainfo=$source/data/uk.co.venquil.Venquil.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "AppStream data: $out"
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | sed 's/.*"\(.*\)"/\1/')
[ "$release" = "$version" ] || fail "the AppStream data's newest release is '$release'"
changelog=$(head -1 "$source/data/debian/changelog" | sed 's/^venquil (\([^)]*\)).*/\1/')
[ "$changelog" = "$version" ] || fail "the package's changelog starts at '$changelog'"

# --- bash completion, as an interactive bash runs it
complete_line() {  # the words of a command line (the last one being typed) -> the offers
    bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _venquil_cli venquil-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$source/data/completion/venquil-cli" "$@"
}
offered=$(complete_line venquil-cli '')
for command in "${commands[@]}"; do
    [ "$command" = recognize ] && continue  # the other spelling of recognise
    printf '%s\n' "$offered" | grep -qx "$command" || fail "completion does not offer $command"
done
[ "$(complete_line venquil-cli --home /tmp im)" = import ] ||
    fail "completion after --home DIR does not complete the command"
all_offered=$(complete_line venquil-cli -)
for command in "${commands[@]}"; do
    all_offered+=$'\n'$(complete_line venquil-cli "$command" -)
done
for option in "${options[@]}"; do
    [ "$option" = --help ] && continue
    printf '%s\n' "$all_offered" | grep -qx -- "$option" ||
        fail "completion never offers $option"
done
[ "$(complete_line venquil-cli import --unknown-station '' | tr '\n' ' ')" = \
    "uk shorthaul longhaul " ] || fail "completion of --unknown-station"
[ "$(complete_line venquil-cli pdf --a)" = --all ] || fail "completion of pdf --a"

[ "$failures" -eq 0 ] && echo "desktop integration: all checks passed"
exit "$failures"
