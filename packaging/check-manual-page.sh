#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a manual page against the program it documents: it has every
# section, in order; every option that `vorteno --help` shows is described
# in it, and every option it describes is one the program shows; every exit
# status the program gives is described, and no other; it names the
# version `vorteno --version` prints. The English page and the Italian one
# are checked alike, each by its own section names.
#   check-manual-page.sh <vorteno> <vorteno.1> [en|it]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"

program=$1
page=$2
language=${3:-en}

case $language in
    en) sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES AUTHORS "SEE ALSO") ;;
    it) sections=(NOME SINTASSI DESCRIZIONE OPZIONI "STATO DI USCITA" AMBIENTE FILE ESEMPI AUTORI "VEDERE ANCHE") ;;
    *) echo "no section names for the language '$language'"; exit 2 ;;
esac
options_section=${sections[3]}
status_section=${sections[4]}

# The page's text without roff's font changes and with plain hyphens.
text=$(sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' "$page")
# Its sections' names, unquoted.
headings=$(sed -n 's/^\.SH  *//p' <<<"$text" | tr -d '"')
# in_section <name>: the lines that follow .TP in that section.
in_section() {
    awk -v name="$1" '/^\.SH/ { heading = $0; sub(/^\.SH +/, "", heading); gsub(/"/, "", heading); inside = (heading == name) }
                      inside && previous == ".TP" { print } { previous = $1 }' <<<"$text"
}

if [ "$headings" != "$(printf '%s\n' "${sections[@]}")" ]; then
    fail "the sections are not those of a page in '$language', in order:"
    diff <(printf '%s\n' "${sections[@]}") <(echo "$headings") || true
fi

export QT_QPA_PLATFORM=offscreen
help=$(timeout 10 "$program" --help) || { echo "FAIL: $program --help exited with $?"; exit 1; }
version=$(timeout 10 "$program" --version) || { echo "FAIL: $program --version exited with $?"; exit 1; }

# Options as a help text lists them: the lines that start with one.
options_in() { grep -E '^[[:space:]]*-' | grep -oE '(^|[ ,])--?[[:alnum:]][[:alnum:]-]*' | tr -d ' ,' | sort -u; }
shown=$(options_in <<<"$help")
[ -n "$shown" ] || { echo "FAIL: $program --help shows no option:"; echo "$help"; exit 1; }
# The page describes each option in an indented paragraph under its options.
described=$(in_section "$options_section" | sed 's/^\.[A-Z]* *//' | tr -d '",' | tr ' ' '\n' |
                grep -E '^--?[[:alnum:]]' | sort -u || true)

while read -r option; do
    grep -qxF -- "$option" <<<"$described" ||
        fail "$option, which --help shows, is not described under $options_section"
done <<<"$shown"
while read -r option; do
    [ -z "$option" ] || grep -qxF -- "$option" <<<"$shown" ||
        fail "the page describes $option, which --help does not show"
done <<<"$described"

# The statuses the program gives: done; a failed write (or, without
# /dev/full, a window with no display); a wrong command line.
exit_status() {
    local status=0
    "$@" || status=$?
    echo "$status" >&3
}
statuses=$({
    exit_status timeout 10 "$program" --version >/dev/null 2>&1
    if [ -w /dev/full ]; then
        exit_status timeout 10 "$program" --elenco AB >/dev/full 2>/dev/null
    else
        exit_status timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >/dev/null 2>&1
    fi
    exit_status timeout 10 "$program" --elenco >/dev/null 2>&1
} 3>&1 | sort -un)
explained=$(in_section "$status_section" | sed -n 's/^\.B  *\([0-9][0-9]*\)$/\1/p' | sort -un)
[ "$statuses" = "$explained" ] ||
    fail "$status_section describes the statuses $(echo $explained), the program gives $(echo $statuses)"

version=$(grep -oE '[0-9]+(\.[0-9]+)+' <<<"$version" | head -n 1)
header=$(grep -m 1 '^\.TH ' <<<"$text")
grep -qF "Vorteno $version\"" <<<"$header" || fail "the page's header '$header' does not name version $version"

if [ "$failures" -ne 0 ]; then
    echo "--help shows:"
    echo "$help"
    exit 1
fi
echo "$(basename "$page"): its sections, the $(wc -l <<<"$shown") options of --help, the statuses $(echo $statuses) and version $version"
