#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows zip and installer with CPack and tries them under Wine
# on Xvfb, as a user would: the zip's program starts and shows its window;
# the installer, run silently, puts the program, a Start menu entry and an
# entry among the installed programs in place; the installed program starts;
# its uninstaller removes every file and both entries.
#   check-windows-packages.sh --cpack <cpack> --config <CPackConfig.cmake>
#       --version <1.00> --wine-run <wine-run.sh> --work <scratch>
# Exits 77 (skipped) where makensis, unzip, Xvfb or xdotool is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/desktop.sh"

read_options cpack config version wine-run work -- "$@"
require_commands "nsis, unzip, xvfb, xdotool" makensis unzip Xvfb xdotool
prefix=$work/prefix

run() { "$wine_run" "$prefix" "$@"; }

rm -rf "$work"
mkdir -p "$work"
name=vorteno-$version-win64
for generator in ZIP NSIS; do
    if ! "$cpack" -G "$generator" --config "$config" -B "$work/out" >"$work/cpack-$generator.log" 2>&1; then
        cat "$work/cpack-$generator.log"
        exit 1
    fi
done
zip=$work/out/$name.zip
installer=$work/out/$name.exe
for package in "$zip" "$installer"; do
    [ -f "$package" ] || { echo "FAIL: no $(basename "$package")"; exit 1; }
done

# Only the program: Qt and ICU are linked into it.
files=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$files" = "$name/bin/vorteno.exe" ] || fail "the zip holds: $files"

start_display "$work" || exit 1
# Wine's server and what it started outlive the programs run here.
end_wine() { WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; }
on_exit end_wine

# start_and_close <program>: it must show its window, and Esci (Alt+E) must
# end it with status 0.
start_and_close() {
    local program=$1 pid window status=0
    run "$program" >"$work/program.log" 2>&1 &
    pid=$!
    # The first start in a prefix takes Wine some seconds.
    if ! wait_for 600 xdotool search --onlyvisible --name '^Vorteno$'; then
        fail "$program shows no window"
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        return
    fi
    window=$(xdotool search --onlyvisible --name '^Vorteno$' | head -n 1)
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers alt+e
    if ! wait_for 300 bash -c "! kill -0 $pid"; then
        fail "$program is still running after Esci"
        kill "$pid" 2>/dev/null || true
    fi
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$program ended with status $status"
}

unzip -q "$zip" -d "$work/portable"
start_and_close "$work/portable/$name/bin/vorteno.exe"

uninstall_entries() {
    local view
    for view in 64 32; do
        run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:$view 2>/dev/null | tr -d '\r' || true
    done
}

run "$installer" /S
installed=$prefix/drive_c/Program\ Files/Vorteno
[ -f "$installed/bin/vorteno.exe" ] || fail "the installer put no bin/vorteno.exe into C:\\Program Files\\Vorteno"
[ -f "$installed/Uninstall.exe" ] || fail "the installer put no uninstaller into C:\\Program Files\\Vorteno"
menu_entry=$(find "$prefix/drive_c" -path '*Start Menu*' -name 'Vorteno.lnk' | head -n 1)
[ -n "$menu_entry" ] || fail "no Start menu entry Vorteno.lnk"
entries=$(uninstall_entries)
grep -q "DisplayName.*REG_SZ.*Vorteno" <<<"$entries" || fail "no Vorteno among the installed programs"
grep -q "DisplayVersion.*REG_SZ.*$version" <<<"$entries" || fail "the installed programs show no version $version"
grep -q -E 'DisplayIcon[[:space:]]+REG_SZ[[:space:]]+C:\\Program Files\\Vorteno\\bin\\vorteno\.exe' <<<"$entries" ||
    fail "the installed programs show no icon of vorteno.exe"

[ -f "$installed/bin/vorteno.exe" ] && start_and_close "$installed/bin/vorteno.exe"

# The uninstaller copies itself away and returns at once; the copy removes
# the folder.
run "$installed/Uninstall.exe" /S
wait_for 600 test ! -e "$installed" || fail "the uninstaller left: $(cd "$installed" && find . -mindepth 1 | tr '\n' ' ')"
[ -z "$menu_entry" ] || [ ! -e "$menu_entry" ] || fail "the uninstaller left the Start menu entry"
! grep -q "DisplayName.*REG_SZ.*Vorteno" <<<"$(uninstall_entries)" || fail "Vorteno is still among the installed programs"

if [ "$failures" -ne 0 ]; then
    cat "$work/program.log" 2>/dev/null || true
    exit 1
fi
echo "$name.zip and $name.exe: installed, started, closed, uninstalled"
