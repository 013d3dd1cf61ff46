#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the picture of vorteno.exe's window under Wine, with openbox's frame,
# after a run on the starting text ROMA (Alt+C): docs/screenshot-wine.png.
# Not a test: look at it.
#   docs/screenshot-wine.sh [vorteno.exe]   (default: build/windows/program/vorteno.exe,
#                                            which bash scripts/windows.sh builds)
# Needs Wine, Xvfb, openbox, xdotool, x11-utils and ImageMagick's import.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/shell-helpers.sh"
source "$root/scripts/desktop.sh"
program=${1:-$root/build/windows/program/vorteno.exe}
[ -f "$program" ] || { echo "no program at $program; build it first (bash scripts/windows.sh)" >&2; exit 1; }

work=$(mktemp -d)
prefix=$root/build/windows/wine-screenshot
on_exit rm -rf "$work"
start_desktop "$work" || exit 1
pid=
on_exit end_process_in pid
# Wine's server outlives the program it ran.
end_wine() { WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; }
on_exit end_wine

"$root/scripts/wine-run.sh" "$prefix" "$program" >"$work/vorteno.log" 2>&1 &
pid=$!
# The first start in a new prefix takes Wine a while.
window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Vorteno$' | head -n 1)
timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+c
# ROMA's 24 words take milliseconds; the wait is for the list's paint.
sleep 2

geometry=$(framed_geometry "$window")
import -window root -crop "$geometry" +repage "PNG24:$root/docs/screenshot-wine.png"
echo "$root/docs/screenshot-wine.png: the window under Wine with its frame, $geometry"
