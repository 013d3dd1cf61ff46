#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine the way CTest runs a test:
#   wine-run.sh <Wine prefix> <program.exe> [arguments...]
# The prefix is made on first use. Wine hands Windows programs no QT_*
# variables, only WINEQT_* ones renamed, and Qt Test on Windows logs to the
# debugger unless told to use stderr.
set -euo pipefail
export WINEPREFIX=$1
shift
# No menu entries or file associations on the host for what is installed,
# and no debugger waiting for a user when a program crashes.
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe,winedbg.exe=d}

# The fonts Windows has (Tahoma, Marlett for the title bar's buttons), and
# those the window and the tests ask for on Linux.
make_prefix() {
    mkdir -p "$WINEPREFIX"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    [ -f "$WINEPREFIX/.ready" ] && return 0
    # Without the lock: Wine's server and services outlive this script.
    wineboot --init </dev/null >/dev/null 2>&1 9>&-
    wineserver --wait 9>&-
    local fonts=$WINEPREFIX/drive_c/windows/Fonts
    cp /usr/share/wine/fonts/* "$fonts/"
    find /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/dejavu -name '*.ttf' \
        -exec cp {} "$fonts/" \; 2>/dev/null || true
    touch "$WINEPREFIX/.ready"
}
[ -f "$WINEPREFIX/.ready" ] || make_prefix

export QT_FORCE_STDERR_LOGGING=1
# Offscreen Qt on Windows reads fonts from one folder: the prefix's own.
export QT_QPA_FONTDIR="Z:${WINEPREFIX}/drive_c/windows/Fonts"
for name in $(compgen -e); do
    if [[ $name == QT_* ]]; then export "WINE$name=${!name}"; fi
done

# Wine's server and the services it starts for the first program outlive
# it, and would keep whatever pipes they inherit open: CTest would wait for
# them to the time-out. They get files; the output follows when it ends.
output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT
status=0
wine "$@" </dev/null >"$output/stdout" 2>"$output/stderr" || status=$?
cat "$output/stdout"
cat "$output/stderr" >&2
exit "$status"
