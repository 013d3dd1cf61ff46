#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the program from the Debian package: under Xvfb with openbox it must
# show its window and exit with 0 when the window manager closes it; without
# them it must stay up offscreen.
#   check-debian-start.sh --deb <vorteno_1.00_amd64.deb> --work <scratch>
# Exits 77 (a failure for CTest) without dpkg-deb, or without the package.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/desktop.sh"
read_options deb work -- "$@"
require_commands dpkg dpkg-deb
require_file "$deb" check-debian-build.sh
rm -rf "$work"
mkdir -p "$work"
dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/vorteno
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

alive() { kill -0 "$1" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }

desktop=no
if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null; then
    start_desktop "$work" 1024x768x24 || { echo "FAIL: no X display with a window manager in 3 attempts"; exit 1; }
    desktop=yes
fi
# Registered after the desktop, so that the program never outlives it.
pid=
on_exit end_process_in pid

if [ "$desktop" = yes ]; then
    "$program" >"$work/vorteno.log" 2>&1 &
    pid=$!
    if ! window=$(timeout 10 xdotool search --sync --onlyvisible --class '^Vorteno$' | head -n 1) || [ -z "$window" ]; then
        cat "$work/vorteno.log"
        echo "FAIL: the installed program showed no window within 10 s"
        exit 1
    fi
    title=$(xdotool getwindowname "$window")
    [ "$title" = Vorteno ] || fail "the window is titled '$title', not Vorteno"
    sleep 1
    alive "$pid" || { cat "$work/vorteno.log"; echo "FAIL: the installed program ended by itself"; exit 1; }
    # What the close box does: openbox sends WM_DELETE_WINDOW. Its Alt+F4
    # goes to the active window, so that has to be ours first.
    timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    active() { [ "$(xdotool getactivewindow)" = "$window" ]; }
    wait_for 50 active || { echo "FAIL: openbox did not activate the window"; exit 1; }
    xdotool key --clearmodifiers alt+F4
    if ! wait_for 50 ended "$pid"; then
        echo "FAIL: the installed program did not end within 5 s of the window manager's close"
        exit 1
    fi
    status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || { cat "$work/vorteno.log"; fail "the installed program exited with $status on close"; }
    [ "$failures" -eq 0 ] || exit 1
    echo "started from the package under Xvfb, showed its window, closed with status $status"
else
    QT_QPA_PLATFORM=offscreen "$program" >"$work/vorteno.log" 2>&1 &
    pid=$!
    sleep 1
    alive "$pid" || { cat "$work/vorteno.log"; echo "FAIL: the installed program ended by itself"; exit 1; }
    echo "no Xvfb, openbox or xdotool: started from the package offscreen and stayed up 1 s"
fi
