#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the manual page against the program it documents: every option that
# `vorteno --help` shows is described in it, every option it describes is one
# the program shows, and it names the version `vorteno --version` prints.
#   check-manual-page.sh <vorteno> <vorteno.1>
set -euo pipefail

program=$1
page=$2

# The page's text without roff's font changes and with plain hyphens.
text=$(sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' "$page")

export QT_QPA_PLATFORM=offscreen
help=$(timeout 10 "$program" --help) || { echo "FAIL: $program --help exited with $?"; exit 1; }
version=$(timeout 10 "$program" --version) || { echo "FAIL: $program --version exited with $?"; exit 1; }

# Options as a help text lists them: the lines that start with one.
options_in() { grep -E '^[[:space:]]*-' | grep -oE '(^|[ ,])--?[[:alnum:]][[:alnum:]-]*' | tr -d ' ,' | sort -u; }
shown=$(options_in <<<"$help")
[ -n "$shown" ] || { echo "FAIL: $program --help shows no option:"; echo "$help"; exit 1; }
# The page describes each option in an indented paragraph under OPTIONS.
described=$(awk '/^\.SH/ { in_options = ($2 == "OPTIONS") } in_options && previous == ".TP" { print } { previous = $1 }' \
                <<<"$text" | sed 's/^\.[A-Z]* *//' | tr -d '",' | tr ' ' '\n' | grep -E '^--?[[:alnum:]]' | sort -u)

failures=0
while read -r option; do
    if ! grep -qxF -- "$option" <<<"$described"; then
        echo "FAIL: $option, which --help shows, is not described under OPTIONS"
        failures=$((failures + 1))
    fi
done <<<"$shown"
while read -r option; do
    if ! grep -qxF -- "$option" <<<"$shown"; then
        echo "FAIL: the page describes $option, which --help does not show"
        failures=$((failures + 1))
    fi
done <<<"$described"

version=$(grep -oE '[0-9]+(\.[0-9]+)+' <<<"$version" | head -n 1)
header=$(grep -m 1 '^\.TH ' <<<"$text")
grep -qF "Vorteno $version\"" <<<"$header" || { echo "FAIL: the page's header '$header' does not name version $version"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then
    echo "--help shows:"
    echo "$help"
    exit 1
fi
echo "$(basename "$page"): the $(wc -l <<<"$shown") options of --help described, version $version"
