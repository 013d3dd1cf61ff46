#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine the way CTest runs a test:
#   wine-run.sh <Wine prefix> <program.exe> [arguments...]
# The prefix is made on first use. With VORTENO_STOCK_WINE_PREFIX=1 the
# program runs instead in <Wine prefix>-stock, as Wine makes a prefix,
# nothing added: the fonts a Windows that lacks ours has. Wine hands
# Windows programs no QT_* variables, only WINEQT_* ones renamed, and Qt
# Test on Windows logs to the debugger unless told to use stderr.
set -euo pipefail
export WINEPREFIX=$1
shift
stock=
if [ "${VORTENO_STOCK_WINE_PREFIX:-}" = 1 ]; then
    stock=1
    WINEPREFIX=$WINEPREFIX-stock
fi
# No menu entries or file associations on the host for what is installed,
# and no debugger waiting for a user when a program crashes.
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe,winedbg.exe=d}

# What the prefix is made of, in its .ready file: a prefix made another
# way is made anew.
PREFIX_RECIPE="Wine's fonts, Tahoma registered; Liberation and DejaVu"
[ -z "$stock" ] || PREFIX_RECIPE="As Wine makes it"
prefix_is_ready() { [ "$(cat "$WINEPREFIX/.ready" 2>/dev/null)" = "$PREFIX_RECIPE" ]; }

# The fonts Windows has, held as Windows holds them: Tahoma's regular and
# bold faces in Windows's Fonts folder and named in the registry (Wine
# registers the fonts of its own it installs, Marlett for the title bar's
# buttons among them); and those the window and the tests ask for on Linux.
make_prefix() {
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    prefix_is_ready && return 0
    if [ -d "$WINEPREFIX" ]; then
        wineserver --wait 9>&-
        rm -rf "$WINEPREFIX"
    fi
    # Without the lock: Wine's server and services outlive this script.
    wineboot --init </dev/null >/dev/null 2>&1 9>&-
    wineserver --wait 9>&-
    if [ -n "$stock" ]; then
        printf '%s\n' "$PREFIX_RECIPE" >"$WINEPREFIX/.ready"
        return 0
    fi
    local fonts=$WINEPREFIX/drive_c/windows/Fonts
    cp /usr/share/wine/fonts/* "$fonts/"
    local face file
    for face in "Tahoma (TrueType)=tahoma.ttf" "Tahoma Bold (TrueType)=tahomabd.ttf"; do
        file=${face#*=}
        [ -f "$fonts/$file" ] || { echo "wine-run.sh: no $file in /usr/share/wine/fonts (fonts-wine)" >&2; exit 1; }
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v "${face%%=*}" \
            /t REG_SZ /d "$file" /f /reg:64 </dev/null >/dev/null 2>&1 9>&-
    done
    find /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/dejavu -name '*.ttf' \
        -exec cp {} "$fonts/" \; 2>/dev/null || true
    wineserver --wait 9>&-
    printf '%s\n' "$PREFIX_RECIPE" >"$WINEPREFIX/.ready"
}
prefix_is_ready || make_prefix

export QT_FORCE_STDERR_LOGGING=1
# Offscreen Qt on Windows reads fonts from one folder: the prefix's own.
export QT_QPA_FONTDIR="Z:${WINEPREFIX}/drive_c/windows/Fonts"
for name in $(compgen -e); do
    if [[ $name == QT_* ]]; then export "WINE$name=${!name}"; fi
done

# Wine's server and the services it starts for the first program outlive
# it, and would keep whatever pipes they inherit open: CTest would wait for
# them to the time-out. They get files, copied out as they grow, so that a
# program that times out still shows how far it came.
output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT
: >"$output/stdout"
: >"$output/stderr"
wine "$@" </dev/null >"$output/stdout" 2>"$output/stderr" &
program=$!
tail -s 0.1 -n +1 -f --pid="$program" "$output/stdout" &
tail -s 0.1 -n +1 -f --pid="$program" "$output/stderr" >&2 &
status=0
wait "$program" || status=$?
wait
exit "$status"
