#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer as a user goes through it, with the keyboard, under Wine on
# Xvfb with openbox: once with Italian as the system's language, once with
# English. Each page shows in that language and with our pictures; Enter on
# every page installs for the user alone, in Italian, and for every user
# once that choice is made, in English; "Start Vorteno", left checked on
# the last page, starts the program, whose window shows; the uninstaller,
# gone through the same way, removes the folder and the entry. Every page is
# kept as a screenshot in <scratch>/screenshots, named <language>-<nn>-<page>.png.
#   check-windows-installer-pages.sh --installer <exe> --pictures <packaging/windows>
#       --wine-run <wine-run.sh> --work <scratch>
# Exits 77 (a failure for CTest) where Xvfb, openbox, xdotool, xwininfo, ImageMagick or
# localedef and glibc's locale sources are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/desktop.sh"
source "$(dirname "${BASH_SOURCE[0]}")/windows-window-helpers.sh"

read_options installer pictures wine-run work -- "$@"
require_commands "xvfb, openbox, xdotool, x11-utils, imagemagick, locales" \
    Xvfb openbox xdotool xwininfo import compare localedef
require_file /usr/share/i18n/locales/it_IT "Debian's locales"
[ -f "$installer" ] || { echo "FAIL: no $installer"; exit 1; }

rm -rf "$work"
screenshots=$work/screenshots
mkdir -p "$screenshots" "$work/locale"
# Wine takes the system's language from glibc's locale, and this machine
# may have none but C: the two are made here.
for locale in it_IT en_US; do
    localedef -i "$locale" -f UTF-8 "$work/locale/$locale.UTF-8" 2>"$work/localedef.log" ||
        { cat "$work/localedef.log"; echo "FAIL: localedef $locale"; exit 1; }
done
export LOCPATH=$work/locale

start_desktop "$work" 1024x768x24 || exit 1
prefix=
end_wine() { [ -z "$prefix" ] || WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; }
on_exit end_wine

window=
# resembles <capture> <geometry> <picture>: that part of the capture is the
# picture, give or take the colours Wine's screen rounds.
resembles() {
    local error
    error=$(convert "$1" -crop "$2" +repage "$work/part.png" 2>/dev/null &&
        compare -metric RMSE "$work/part.png" "$3" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p') || true
    [ -n "$error" ] && awk -v e="$error" 'BEGIN { exit !(e < 0.05) }'
}

# next_page <previous capture or ""> <capture>: waits until the window
# shows another page, drawn to the end, and keeps it.
next_page() { wait_until_drawn "$1" "$2" 1500 49 600; }

# screenshot <name>: the window with its frame, as the screen shows it.
screenshot() {
    import -window root -crop "$(framed_geometry "$window")" +repage "$screenshots/$1.png"
}

# find_window <title> <variable>: waits for a visible window of that title
# (the uninstaller's ends in a blank).
find_window() {
    wait_for 600 xdotool search --onlyvisible --name "^$1 ?\$" >/dev/null || return 1
    printf -v "$2" '%s' "$(xdotool search --onlyvisible --name "^$1 ?\$" | head -n 1)"
}


# go_through <language> <setup title> <uninstall title> <mode>: the mode
# is the default, for the user alone, or the other one's access key on its
# page, for every user.
go_through() {
    local language=$1 setup_title=$2 uninstall_title=$3 mode_key=$4 page previous="" number=0 program pid status=0
    local folder entry users
    prefix=$work/prefix-$language
    export LANG=$language.UTF-8
    "$wine_run" "$prefix" cmd /c exit 0 >/dev/null 2>&1
    users=$prefix/drive_c/users/$(basename "$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)")
    if [ "$mode_key" = default ]; then
        folder=$users/AppData/Local/Programs/Vorteno
        entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorteno'
    else
        folder=$prefix/drive_c/Program\ Files/Vorteno
        entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorteno'
    fi

    "$wine_run" "$prefix" "$installer" >"$work/installer-$language.log" 2>&1 &
    pid=$!
    if ! find_window "$setup_title" window; then
        fail "$language: no window \"$setup_title\" ($(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' ',' || true))"
        end_process "$pid"
        return
    fi
    # Enter takes every page's default: Next, then Install.
    for page in welcome licence mode folder options; do
        number=$((number + 1))
        if ! next_page "$previous" "$work/$page.png"; then
            fail "$language: the $page page did not come"
            end_process "$pid"
            return
        fi
        screenshot "$language-0$number-$page"
        previous=$work/$page.png
        case $page in
            welcome) resembles "$previous" 164x314+0+0 "$pictures/wizard.bmp" || fail "$language: the welcome page has not our picture" ;;
            *) resembles "$previous" "150x57+$(( $(identify -format %w "$previous") - 150 ))+0" "$pictures/header.bmp" ||
                fail "$language: the $page page has not our picture in its header" ;;
        esac
        [ "$page" != mode ] || [ "$mode_key" = default ] || press "$mode_key"
        press Return
    done
    # The progress may be over before a capture sees it.
    if next_page "$previous" "$work/progress.png" && ! resembles "$work/progress.png" 164x314+0+0 "$pictures/wizard.bmp"; then
        screenshot "$language-06-progress"
        previous=$work/progress.png
    fi
    if next_page "$previous" "$work/finish.png" || resembles "$work/progress.png" 164x314+0+0 "$pictures/wizard.bmp"; then
        [ -f "$work/finish.png" ] || mv "$work/progress.png" "$work/finish.png"
        screenshot "$language-07-finish"
        resembles "$work/finish.png" 164x314+0+0 "$pictures/wizard.bmp" || fail "$language: the last page has not our picture"
    else
        fail "$language: the last page did not come"
    fi
    [ -f "$folder/vorteno.exe" ] || fail "$language: nothing installed in $folder"

    # Finish, with "Avvia Vorteno" as it is; Vorteno stays open.
    press Return
    program=
    find_window Vorteno program || fail "$language: the last page's Finish did not start Vorteno"
    wait_for 300 bash -c "! kill -0 $pid" || fail "$language: the installer is still running"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$language: the installer ended with status $status"

    # Uninstall.exe waits for the uninstaller's window to close.
    "$wine_run" "$prefix" "$folder/Uninstall.exe" >"$work/uninstaller-$language.log" 2>&1 &
    pid=$!
    if ! find_window "$uninstall_title" window; then
        fail "$language: no window \"$uninstall_title\""
        end_process "$pid"
        return
    fi
    previous=""
    next_page "" "$work/confirm.png" || fail "$language: the uninstaller's page did not come"
    screenshot "$language-08-uninstall"
    previous=$work/confirm.png
    press Return
    # Vorteno is open: the uninstaller asks to close it, in a box of the
    # same title, and Riprova, its default, goes on once it is closed.
    local uninstaller=$window box=
    if [ -n "$program" ]; then
        wait_for 300 bash -c "[ \$(xdotool search --onlyvisible --name '^$uninstall_title ?\$' | wc -l) -ge 2 ]" ||
            fail "$language: the uninstaller did not ask to close Vorteno"
        box=$(xdotool search --onlyvisible --name "^$uninstall_title ?\$" | grep -v -x -F "$uninstaller" | head -n 1 || true)
    fi
    if [ -n "$box" ]; then
        window=$box
        wait_until_drawn "" "$work/running.png" 0 49 600 || true
        screenshot "$language-08-running"
        [ -d "$folder" ] && [ -f "$folder/vorteno.exe" ] || fail "$language: the uninstaller removed files before Vorteno was closed"
        window=$program
        press alt+e
        wait_for 300 bash -c "! xdotool search --onlyvisible --name '^Vorteno\$' >/dev/null" || fail "$language: Vorteno is still open after Esci"
        window=$box
        press Return
    fi
    window=$uninstaller
    wait_for 600 test ! -e "$folder" || fail "$language: the uninstaller left $folder"
    if next_page "$previous" "$work/removed.png"; then
        screenshot "$language-09-uninstalled"
        press Return
    else
        fail "$language: the uninstaller's last page did not come"
    fi
    wait_for 300 bash -c "! xdotool search --onlyvisible --name '^$uninstall_title ?\$' >/dev/null" || fail "$language: the uninstaller is still open"
    wait_for 300 bash -c "! kill -0 $pid" || fail "$language: Uninstall.exe is still running after its window closed"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$language: Uninstall.exe ended with status $status"
    ! "$wine_run" "$prefix" reg query "$entry" >/dev/null 2>&1 || fail "$language: the uninstaller left $entry"
    end_wine
}

go_through it_IT "Installazione di Vorteno" "Disinstallazione di Vorteno" default
go_through en_US "Vorteno Setup" "Vorteno Uninstall" alt+e

[ "$failures" -eq 0 ] || exit 1
echo "the installer's pages in Italian and English, installed, started, uninstalled: $screenshots"
