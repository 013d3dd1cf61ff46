#!/usr/bin/env bash
# Takes docs/screenshot.png: the real window, with its window manager's
# frame, after a run on the starting text ROMA (Alt+C). Not run by CTest.
#   tests/e2e/screenshot.sh [path to vorteno]   (default: build/release/window/vorteno)
# Needs Xvfb, openbox, wmctrl, xdotool, x11-utils and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:-$root/build/release/window/vorteno}
[ -x "$program" ] || { echo "no program at $program; build first" >&2; exit 1; }

work=$(mktemp -d)
server= manager= pid=
finish() {
    local each
    for each in $pid $manager $server; do
        kill "$each" 2>/dev/null || true
        wait "$each" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

# within <tenths of a second> <command...>
within() {
    local tenths=$1
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$tenths" -gt 0 ] || { echo "gave up waiting for: $*" >&2; return 1; }
        tenths=$((tenths - 1))
        sleep 0.1
    done
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
server=$!
within 100 grep -q . "$work/display"
export DISPLAY=:$(cat "$work/display")
openbox --config-file /etc/xdg/openbox/rc.xml >/dev/null 2>&1 &
manager=$!
within 100 wmctrl -m
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb

"$program" &
pid=$!
within 100 xdotool search --onlyvisible --pid "$pid" --name '^Vorteno$'
window=$(xdotool search --onlyvisible --pid "$pid" --name '^Vorteno$' | head -n 1)
within 100 test "$(xdotool getactivewindow)" = "$window"
xdotool key alt+c
# ROMA's 24 words take milliseconds; this is for the list to be painted.
sleep 1

# The frame is the window manager's window that holds ours, just below the root.
frame=$window
rootid=$(xwininfo -root | awk '/Window id:/ { print $4 }')
while parent=$(xwininfo -tree -id "$frame" | awk '/Parent window id:/ { print $4 }') && [ "$parent" != "$rootid" ]; do
    frame=$parent
done
geometry=$(xwininfo -id "$frame" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }')

mkdir -p "$root/docs"
import -window root -crop "$geometry" +repage "PNG24:$root/docs/screenshot.png"
echo "$root/docs/screenshot.png: $geometry"
