#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the desktop entry against the freedesktop.org rules that menus and
# software centres apply; a rejected entry leaves Vorteno out of the menu.
# Its texts are English with Italian beside them, so that a menu in any
# language finds the program by what it does.
#   check-desktop-entry.sh <vorteno.desktop>
# Exits 77 (a failure for CTest) without desktop-file-validate (desktop-file-utils).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"
entry=$1

if ! command -v desktop-file-validate >/dev/null; then
    echo "desktop-file-validate not found (Debian: desktop-file-utils)"
    exit 77
fi
# It exits 0 on hints too; they are problems all the same.
report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report"; exit 1; }
if [ -n "$report" ]; then
    echo "$report"
    exit 1
fi

value() { sed -n "s/^$1=//p" "$entry"; }
for key in GenericName Comment Keywords; do
    english=$(value "$key")
    italian=$(value "$key\\[it\\]")
    [ -n "$english" ] || fail "no $key"
    [ -n "$italian" ] || fail "no $key[it]"
    [ "$english" != "$italian" ] || fail "$key[it] is $key's English"
done
count() { tr ';' '\n' <<<"$1" | sed '/^$/d' | wc -l; }
[ "$(count "$(value Keywords)")" -eq "$(count "$(value 'Keywords\[it\]')")" ] ||
    fail "Keywords and Keywords[it] do not have as many words"

[ "$failures" -eq 0 ] || exit 1
echo "$entry: valid, English with Italian"
