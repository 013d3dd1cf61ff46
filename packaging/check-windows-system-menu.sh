#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "Informazioni su Vorteno…" from the window's system menu, both ways a
# user opens that menu, under Wine in Italian (whose own entries there take
# the letter I, as Windows's do) in a desktop of its own (where Wine draws
# the title bar as Windows does): a click on the title bar's icon
# (the menu Windows tracks itself), and Alt+Space (the one Qt tracks); in
# either, V (the entry's access key) must open the box, Enter close it, and
# the program must still run. Esci (Alt+E) then ends it with status 0.
# The open menu and the box are kept as <scratch>/system-menu.png and
# <scratch>/about-box.png.
#   check-windows-system-menu.sh --zip <zip> --version <1.00>
#       --wine-run <wine-run.sh> --window-probe <window_probe.exe> --work <scratch>
# Exits 77 (a failure for CTest) where unzip, Xvfb, xdotool, ImageMagick
# or Debian's locales are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/desktop.sh"
source "$(dirname "${BASH_SOURCE[0]}")/windows-window-helpers.sh"

read_options zip version wine-run window-probe work -- "$@"
require_commands "unzip, xvfb, xdotool, imagemagick, locales" unzip Xvfb xdotool import compare identify localedef
require_file /usr/share/i18n/locales/it_IT "Debian's locales"
prefix=$work/prefix
box_title="Informazioni su Vorteno"

unpack_portable "$zip" "$version" "$work" vorteno.exe

italian_locale "$work/locale"
export LOCPATH=$work/locale LANG=it_IT.UTF-8

# No window manager: openbox would take Alt+Space for its own menu.
start_display "$work" || exit 1
end_wine() { WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; }
on_exit end_wine
run() { (cd "$work" && "$wine_run" "$prefix" "$@"); }
probe() { run "$window_probe" "$@"; }

# Every window of the prefix in one Wine desktop, which draws their frames.
run cmd /c exit 0 >/dev/null 2>&1
run reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
run reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f >/dev/null 2>&1
WINEPREFIX=$prefix wineserver -w

# Wine tells the program's menu calls as they are made: the entry is in the
# system menu once its text has been.
(cd "$folder" && WINEPREFIX=$prefix WINEDEBUG=-all,trace+menu WINEDLLOVERRIDES=winemenubuilder.exe,winedbg.exe=d \
    exec wine "$folder/vorteno.exe" </dev/null) >"$work/program.log" 2>&1 &
pid=$!
on_exit end_process "$pid"
# The first start in a prefix takes Wine some seconds.
if ! wait_for 600 grep -q -F "Informazioni su &Vorteno" "$work/program.log"; then
    echo "FAIL: vorteno.exe added no \"Informazioni su &Vorteno…\" to its system menu"
    grep -v ':trace:' "$work/program.log" | head -n 20
    exit 1
fi
window=$(xdotool search --onlyvisible --name 'Wine desktop$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: no Wine desktop on the display"; exit 1; }
icon=$(probe icon Vorteno 60 | tr -d '\r') || { echo "FAIL: no window Vorteno with a system menu icon"; exit 1; }
settled() { wait_until_drawn "$1" "$2" 200 0 300; }
settled "" "$work/started.png" || { echo "FAIL: the desktop never stops changing"; exit 1; }

# through <how> <keys or click...>: opens the system menu that way, then
# the entry by its access key, and closes the box again with Enter.
through() {
    local how=$1
    shift
    settled "" "$work/before.png" || true
    "$@"
    if ! probe menu 30; then
        fail "$how opened no menu"
        return
    fi
    [ "$how" != "a click on the icon" ] || settled "$work/before.png" "$work/system-menu.png" || true
    xdotool key --clearmodifiers v
    if probe shown "$box_title" 30; then
        [ "$how" != Alt+Space ] || settled "$work/before.png" "$work/about-box.png" || true
        xdotool key --clearmodifiers Return
        probe gone "$box_title" 30 || fail "after $how, Enter left the box open"
    else
        fail "$how, then V, opened no \"$box_title\""
    fi
    kill -0 "$pid" 2>/dev/null || fail "vorteno.exe ended after $how and V (see $work/program.log)"
}
click_icon() {
    local x=${icon% *} y=${icon#* }
    xdotool mousemove --window "$window" "$x" "$y" click 1
}
through "a click on the icon" click_icon
through Alt+Space xdotool key --clearmodifiers alt+space

if kill -0 "$pid" 2>/dev/null; then
    xdotool key --clearmodifiers alt+e
    if wait_for 300 bash -c "! kill -0 $pid"; then
        status=0
        wait "$pid" || status=$?
        [ "$status" -eq 0 ] || fail "vorteno.exe ended with status $status after Esci"
    else
        fail "vorteno.exe still runs after Alt+E (Esci)"
    fi
fi

if [ "$failures" -ne 0 ]; then
    grep -v ':trace:' "$work/program.log" | head -n 40
    exit 1
fi
echo "The system menu's \"Informazioni su Vorteno…\": from a click on the icon and from Alt+Space, by its access key V; the program still ran, and Esci ended it with status 0"
