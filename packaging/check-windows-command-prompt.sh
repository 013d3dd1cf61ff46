#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line at Wine's Command Prompt, in the zip's unpacked folder,
# typed into an interactive cmd and then run from a batch file:
# `vorteno --elenco ROMA` prints its 24 words before the next prompt (cmd
# ran the console program vorteno.com and waited for it: the window's
# vorteno.exe would print nothing there), `vorteno --elenco ROMA | findstr
# MORA` prints MORA, and %ERRORLEVEL% is 2 after `vorteno --elenco
# ABCDEFGHI`, whose message goes to the error output. Then accents, in
# Italian (code page 1252, console 850), typed in a terminal that is Wine's
# console: the console's screen (read by console_screen.exe, inside it)
# must show `vorteno --parole CITTA`'s "città", the "perché" of `vorteno -p
# perché`, also from a copy of vorteno.com without its manifest (so without
# its UTF-8 code page), the "è" of a refusal on the error output, and the
# answer to "perché" typed to `vorteno -p -` itself; the
# same words redirected to a file are UTF-8.
#   check-windows-command-prompt.sh --zip <zip> --version <1.00>
#       --wine-run <wine-run.sh> --console-screen <console_screen.exe> --work <scratch>
# Exits 77 (a failure for CTest) where unzip, objcopy for Windows, Python
# or Debian's locales are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"

read_options zip version wine-run console-screen work -- "$@"
require_commands unzip unzip
require_commands binutils-mingw-w64-x86-64 x86_64-w64-mingw32-objcopy
require_commands python3 /usr/bin/python3
require_commands locales localedef
require_file /usr/share/i18n/locales/it_IT "Debian's locales"
prefix=$work/prefix
too_long="vorteno: Puoi inserire fino a un massimo di otto caratteri!"

unpack_portable "$zip" "$version" "$work" vorteno.com

# wine-run.sh makes the prefix; Wine's server outlives what runs in it.
end_wine() { WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; }
on_exit end_wine
run() { (cd "$work" && "$wine_run" "$prefix" "$@"); }
windows_folder=$(run winepath -w "$folder" | tr -d '\r')

# crlf_lines <line...>: a batch file's or a typist's lines, as cmd reads them.
crlf_lines() { printf '%s\r\n' "$@"; }

# Wine 8.0's findstr is a stub that prints nothing: there the pipe is
# checked with find, which Wine implements.
crlf_lines '@echo MORA| findstr MORA' >"$work/probe.bat"
filter='findstr MORA'
if ! run cmd /c "$(run winepath -w "$work/probe.bat" | tr -d '\r')" 2>/dev/null | tr -d '\r' | grep -qx MORA; then
    echo "This Wine's findstr prints nothing: the pipe is checked with find \"MORA\""
    filter='find "MORA"'
fi

# is_roma_list <text>: 24 different lines, each an arrangement of ROMA.
is_roma_list() {
    local line count=0 seen=" "
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        [ "$(grep -o . <<<"$line" | sort | tr -d '\n')" = AMOR ] || return 1
        [[ $seen != *" $line "* ]] || return 1
        seen+="$line "
        count=$((count + 1))
    done <<<"$1"
    [ "$count" -eq 24 ]
}

# Typed into cmd: the output between one prompt and the next is the
# command's. Windows's cmd repeats each command after the prompt, Wine's
# does not: a repeated command is left out.
commands=("vorteno --elenco ROMA" "vorteno --elenco ROMA | $filter" "vorteno --elenco ABCDEFGHI" "echo %ERRORLEVEL%" exit)
crlf_lines "cd /d $windows_folder" "${commands[@]}" >"$work/typed.txt"
run cmd /c exit 0
(cd "$work" && WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe,winedbg.exe=d \
    wine cmd <"$work/typed.txt" >"$work/typed.out" 2>"$work/typed.err") || fail "cmd ended with status $?"
output=$(tr -d '\r' <"$work/typed.out")
prompt="$windows_folder>"
segments=()
rest=$output
while [[ $rest == *"$prompt"* ]]; do
    rest=${rest#*"$prompt"}
    segments+=("${rest%%"$prompt"*}")
done
if [ "${#segments[@]}" -ne "${#commands[@]}" ]; then
    fail "cmd showed ${#segments[@]} prompts in $windows_folder for ${#commands[@]} commands"
else
    for i in "${!segments[@]}"; do
        segment=${segments[$i]}
        first=${segment%%$'\n'*}
        [ "$first" != "${commands[$i]}" ] || segment=${segment#*$'\n'}
        segments[$i]=$(sed '/^$/d' <<<"$segment")
    done
    is_roma_list "${segments[0]}" || fail "typed: \"vorteno --elenco ROMA\" printed before the next prompt: ${segments[0]:-nothing}"
    [ "${segments[1]}" = MORA ] || fail "typed: \"vorteno --elenco ROMA | $filter\" printed: ${segments[1]:-nothing}"
    [ -z "${segments[2]}" ] || fail "typed: \"vorteno --elenco ABCDEFGHI\" printed to its output: ${segments[2]}"
    [ "${segments[3]}" = 2 ] || fail "typed: %ERRORLEVEL% after \"vorteno --elenco ABCDEFGHI\" is ${segments[3]:-empty}, not 2"
fi
grep -q -F "$too_long" "$work/typed.err" || fail "typed: no \"$too_long\" on the error output"

# From a batch file, as a script runs it.
windows_work=$(run winepath -w "$work" | tr -d '\r')
crlf_lines '@echo off' "cd /d $windows_folder" \
    "vorteno --elenco ROMA > $windows_work\\elenco.txt" \
    "echo elenco %ERRORLEVEL%" \
    "vorteno --elenco ROMA | $filter" \
    "vorteno --elenco ABCDEFGHI" \
    "echo stato %ERRORLEVEL%" \
    "exit /b 0" >"$work/batch.bat"
batch=$(run cmd /c "$windows_work\\batch.bat" 2>"$work/batch.err" | tr -d '\r') || fail "the batch ended with status $?"
expected=$'elenco 0\nMORA\nstato 2'
[ "$batch" = "$expected" ] || fail "the batch printed: $batch; expected: $expected"
is_roma_list "$(tr -d '\r' <"$work/elenco.txt" 2>/dev/null)" || fail "the batch's elenco.txt: $(head -c 200 "$work/elenco.txt" 2>/dev/null)"
grep -q -F "$too_long" "$work/batch.err" || fail "the batch: no \"$too_long\" on the error output"

# Accents at the console, in Italian.
italian_locale "$work/locale"
mkdir -p "$work/bare"
# Without its resources the program has no manifest, so no UTF-8 code page.
x86_64-w64-mingw32-objcopy --remove-section .rsrc "$folder/vorteno.com" "$work/bare/vorteno.com"
windows_bare=$(run winepath -w "$work/bare" | tr -d '\r')
windows_screen_program=$(run winepath -w "$console_screen" | tr -d '\r')
screen=$work/screen.txt
rm -f "$screen"
accented=("vorteno --parole CITTA" "vorteno -p perché" "$windows_bare\\vorteno -p perché" "vorteno --frasi 1")
# Last, a word typed to the program itself, which reads it from the
# console: its answer on the terminal, which shows what the console's
# screen holds, ends the typing (Wine's console in a terminal passes no
# Ctrl+Z to end the input).
from_input="vorteno -p -"
printf '%s\n' "cd /d $windows_folder" "${accented[@]}" "$windows_screen_program $windows_work\\screen.txt" \
    "$from_input" "> perché" >"$work/accented.txt"
(cd "$work" && LOCPATH=$work/locale LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8 WINEPREFIX=$prefix WINEDEBUG=-all \
    WINEDLLOVERRIDES=winemenubuilder.exe,winedbg.exe=d \
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/windows-console-typist.py" \
        --lines "$work/accented.txt" --transcript "$work/accented.out" --seconds 300 --until 'perché +perché' \
        -- wine cmd) ||
    fail "cmd in a terminal ended with status $? (perché typed to \"$from_input\" showed no answer \"perché<tab>perché\")"
# shown_after <command>: the screen's lines between the command's prompt and the next.
shown_after() {
    # Through the environment: awk -v would read the backslashes as escapes.
    PROMPT=$prompt COMMAND=$1 awk '$0 == ENVIRON["PROMPT"] ENVIRON["COMMAND"] { inside = 1; next }
        inside && index($0, ENVIRON["PROMPT"]) == 1 { exit } inside && NF' "$screen"
}
if [ -s "$screen" ]; then
    [ "$(shown_after "${accented[0]}")" = città ] || fail "the screen after \"${accented[0]}\" shows: $(shown_after "${accented[0]}")"
    [ "$(shown_after "${accented[1]}")" = perché ] || fail "the screen after \"${accented[1]}\" shows: $(shown_after "${accented[1]}")"
    [ "$(shown_after "${accented[2]}")" = perché ] ||
        fail "the screen after \"${accented[2]}\" (no manifest) shows: $(shown_after "${accented[2]}")"
    grep -q -F "che non è una lettera" <<<"$(shown_after "${accented[3]}")" ||
        fail "the screen after \"${accented[3]}\" shows: $(shown_after "${accented[3]}")"
else
    fail "console_screen.exe wrote no screen"
    cat "$work/accented.out"
fi
crlf_lines "cd /d $windows_folder" "vorteno --parole CITTA > $windows_work\\parole.txt" >"$work/accented.bat"
(cd "$work" && env LOCPATH="$work/locale" LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8 "$wine_run" "$prefix" cmd /c "$windows_work\\accented.bat") >/dev/null 2>&1 ||
    fail "the batch of accented words ended with status $?"
[ "$(od -An -tx1 <"$work/parole.txt" 2>/dev/null)" = "$(printf 'città\r\n' | od -An -tx1)" ] ||
    fail "redirected, the accented words are: $(od -c "$work/parole.txt" 2>/dev/null | head -n 3)"

if [ "$failures" -ne 0 ]; then
    [ ! -f "$screen" ] || { echo "--- the console's screen:"; cat "$screen"; }
    echo "--- typed into cmd:"; cat "$work/typed.out"; echo "--- its error output:"; cat "$work/typed.err"
    exit 1
fi
echo "vorteno at the Command Prompt, typed and from a batch: 24 words before the prompt, the pipe, status 2;"
echo "on the console's screen: città, perché (with and without the manifest), the refusal's è and perché typed to vorteno -p -; UTF-8 in a file"
