#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the window's pictures for the documentation after a run on the
# starting text ROMA (Alt+C): screenshot.png with the window manager's frame,
# the window alone at scale 1 and 2, and screenshot-menu.png with the list's
# menu open on its third word (a right click). Not a test: look at them.
#   docs/screenshots.sh [path to vorteno]   (default: build/release/program/vorteno)
# Needs Xvfb, openbox, xdotool, x11-utils and ImageMagick's import.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/shell-helpers.sh"
source "$root/scripts/desktop.sh"
program=${1:-$root/build/release/program/vorteno}
[ -x "$program" ] || { echo "no program at $program; build first (bash scripts/run.sh builds it)" >&2; exit 1; }

work=$(mktemp -d)
on_exit rm -rf "$work"
start_desktop "$work" || exit 1
pid=
on_exit end_process_in pid
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb

mkdir -p "$root/docs"
for scale in 1 2; do
    QT_SCALE_FACTOR=$scale "$program" >"$work/vorteno.log" 2>&1 &
    pid=$!
    window=$(timeout 10 xdotool search --sync --onlyvisible --class '^Vorteno$' | head -n 1)
    timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers alt+c
    # ROMA's 24 words take milliseconds; the wait is for the list's paint.
    sleep 1
    size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    picture=$root/docs/screenshot-${scale}x.png
    import -window "$window" "PNG24:$picture"
    echo "$picture: window $size device pixels at scale $scale"
    if [ "$scale" = 1 ]; then
        geometry=$(framed_geometry "$window")
        import -window root -crop "$geometry" +repage "PNG24:$root/docs/screenshot.png"
        echo "$root/docs/screenshot.png: the window with its frame, $geometry"
        # List1 starts 88 pixels down, its rows are about 16 high; near its
        # left edge the menu opens inside the frame.
        xdotool mousemove --window "$window" 15 130 click 1 click 3
        sleep 0.5
        import -window root -crop "$geometry" +repage "PNG24:$root/docs/screenshot-menu.png"
        echo "$root/docs/screenshot-menu.png: the list's menu open"
        xdotool key Escape
    fi
    kill "$pid"
    wait "$pid" || true
    pid=
done
