#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the Windows program's pictures under Wine, in Italian, into docs/:
#   windows-command-prompt.png  `vorteno --parole CITTA` at Wine's Command
#                               Prompt (wineconsole) on code page 850: "città"
#   windows-system-menu.png     the window's system menu, opened from its
#                               icon, with "Informazioni su Vorteno…"
#   windows-about-box.png       the box it opens (there by Alt+Space, then V)
# The last two are the ones package_windows_system_menu keeps: this runs
# that check. Not a test: look at them.
#   docs/windows-screenshots.sh [build/windows]   (which bash scripts/windows.sh builds)
# Needs Wine, Xvfb, openbox, xdotool, x11-utils, ImageMagick and Debian's locales.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/shell-helpers.sh"
source "$root/scripts/desktop.sh"
build=$(cd "${1:-$root/build/windows}" && pwd)
zip=$(ls "$build"/packaging/windows-packages/vorteno-*-win64.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || { echo "no zip in $build/packaging/windows-packages; build it first (bash scripts/windows.sh)" >&2; exit 1; }
version=$(basename "$zip" -win64.zip)
version=${version#vorteno-}

work=$(mktemp -d)
on_exit rm -rf "$work"

# The system menu and the box, as the check takes them.
"$root/packaging/check-windows-system-menu.sh" --zip "$zip" --version "$version" \
    --wine-run "$root/scripts/wine-run.sh" --window-probe "$build/tests/window_probe.exe" --work "$work/system-menu"
crop_desktop() { convert "$1" -trim +repage "PNG24:$2"; }
crop_desktop "$work/system-menu/system-menu.png" "$root/docs/windows-system-menu.png"
crop_desktop "$work/system-menu/about-box.png" "$root/docs/windows-about-box.png"

# The Command Prompt, from a folder of its own, so the picture names none of
# this machine's.
prefix=$build/wine-screenshot
italian_locale "$work/locale"
export LOCPATH=$work/locale LANG=it_IT.UTF-8
"$root/scripts/wine-run.sh" "$prefix" cmd /c exit 0 >/dev/null 2>&1
mkdir -p "$prefix/drive_c/Vorteno"
unzip -q -o -j "$zip" "vorteno-$version/vorteno.com" "vorteno-$version/vorteno.exe" -d "$prefix/drive_c/Vorteno"
start_desktop "$work" || exit 1
end_wine() { WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; }
on_exit end_wine
(WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe,winedbg.exe=d \
    exec wine wineconsole cmd /k "cd /d C:\\Vorteno" </dev/null) >"$work/console.log" 2>&1 &
console=$!
on_exit end_process "$console"
# Wine 8.0 draws the console in its conhost.exe.
window=$(timeout 120 xdotool search --sync --onlyvisible --class conhost.exe | head -n 1)
source "$root/packaging/windows-window-helpers.sh"
# typed <text>: typed at the prompt, then Enter, and what it prints drawn.
typed() {
    xdotool type --delay 20 "$1"
    wait_until_drawn "$work/before.png" "$work/line.png" 20 50 300
    xdotool key Return
    wait_until_drawn "$work/line.png" "$work/before.png" 20 50 300
}
wait_until_drawn "" "$work/before.png" 0 50 300
timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
typed "chcp 850"
typed "vorteno --parole CITTA"
geometry=$(framed_geometry "$window")
import -window root -crop "$geometry" +repage "PNG24:$root/docs/windows-command-prompt.png"
echo "docs/windows-command-prompt.png, docs/windows-system-menu.png, docs/windows-about-box.png: taken"
