#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "Salva elenco…" as a user goes through it, with the keyboard, under Wine
# on Xvfb with openbox: the zip's vorteno.exe, started in its own folder,
# calculates ROMA (Alt+C); Tab, Tab reach the list, Shift+F10 opens its
# menu and "s" its save entry; Windows's own dialog (Wine's) shows, and
# Enter takes the name it suggests. ROMA.txt must then be in the user's
# Documents folder, as the registry names it, with the list's 24 words in
# its order, one a line ended by CR LF, and not in the program's folder.
# The window manager's close (Alt+F4) then ends the program with status 0.
# The open dialog is kept as <scratch>/save-dialog.png.
#   check-windows-save-dialog.sh --zip <zip> --version <1.00>
#       --wine-run <wine-run.sh> --work <scratch>
# Exits 77 (a failure for CTest) where unzip, Xvfb, openbox, xdotool or ImageMagick is
# missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/desktop.sh"
source "$(dirname "${BASH_SOURCE[0]}")/windows-window-helpers.sh"

read_options zip version wine-run work -- "$@"
require_commands "unzip, xvfb, openbox, xdotool, imagemagick" unzip Xvfb openbox xdotool import compare identify
prefix=$work/prefix
screenshot=$work/save-dialog.png
# ROMA's arrangements in the order the list shows them.
words=(ROMA ROAM RMOA RMAO RAOM RAMO ORMA ORAM OMRA OMAR OARM OAMR
       MROA MRAO MORA MOAR MARO MAOR AROM ARMO AORM AOMR AMRO AMOR)

unpack_portable "$zip" "$version" "$work" vorteno.exe

# Wine links the profile's Documents to the home's: a home of the check's
# own keeps what it saves out of the real one.
export HOME=$work/home
mkdir -p "$HOME/Documents"
start_desktop "$work" || exit 1
end_wine() { WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; }
on_exit end_wine
run() { (cd "$work" && "$wine_run" "$prefix" "$@"); }

# The Documents folder as Windows programs ask for it.
run cmd /c exit 0 >/dev/null 2>&1
personal=$(run reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v Personal 2>/dev/null |
    tr -d '\r' | sed -n 's/^[[:space:]]*Personal[[:space:]]\{1,\}REG_SZ[[:space:]]\{1,\}//p') || true
[ -n "$personal" ] || { echo "FAIL: the registry names no Documents folder (Shell Folders, Personal)"; exit 1; }
# winepath goes through dosdevices/c:; the same folder through drive_c.
user=$(sed -n 's/^C:\\users\\\([^\\]*\)\\Documents$/\1/p' <<<"$personal")
documents=$prefix/drive_c/users/$user/Documents
unix_path=$(run winepath -u "$personal" 2>/dev/null | tr -d '\r')
[ -n "$user" ] && [ -d "$documents" ] && [ "$(realpath -m "$unix_path")" = "$(realpath -m "$documents")" ] ||
    { echo "FAIL: $personal is $unix_path, not a Documents folder of the prefix's users"; exit 1; }
saved=$documents/ROMA.txt
rm -f "$saved"

window=
# settled <before or ""> <capture>: waits until the window shows much else
# than before (more than a text cursor's blink or a button held down), or
# is drawn at all, and two captures in a row agree. They are further apart
# than Calcola stays down (animateClick, 100 ms): its words are in the list
# by then.
settled() { wait_until_drawn "$1" "$2" 2000 0 300; }
dialog_shows() { xdotool search --onlyvisible --name '^Salva elenco$' >/dev/null; }

# From the program's own folder, where the dialog opened before it was
# given the Documents folder.
(cd "$folder" && exec "$wine_run" "$prefix" "$folder/vorteno.exe") >"$work/program.log" 2>&1 &
pid=$!
on_exit end_process "$pid"
# The first start in a prefix takes Wine some seconds.
if ! wait_for 600 xdotool search --onlyvisible --name '^Vorteno$' >/dev/null; then
    echo "FAIL: vorteno.exe shows no window"
    cat "$work/program.log"
    exit 1
fi
window=$(xdotool search --onlyvisible --name '^Vorteno$' | head -n 1)
settled "" "$work/started.png" || { echo "FAIL: the window never stops changing"; exit 1; }
press alt+c
settled "$work/started.png" "$work/calculated.png" || { echo "FAIL: Alt+C changed nothing in the window"; exit 1; }

# Tab from the text box: Azzera, then the list.
press Tab Tab
for attempt in 1 2 3; do
    press shift+F10
    press s
    wait_for 100 dialog_shows && break
    # The menu may have opened before the list had its words.
    echo "no dialog after Shift+F10 and s (attempt $attempt)"
    press Escape
done
if ! dialog_shows; then
    echo "FAIL: Shift+F10 and s in the list opened no window \"Salva elenco\" ($(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' ',' || true))"
    cat "$work/program.log"
    exit 1
fi
window=$(xdotool search --onlyvisible --name '^Salva elenco$' | head -n 1)
settled "" "$work/dialog.png" || fail "the dialog never stops changing"
import -window root "$screenshot"

press Return
wait_for 100 bash -c "! xdotool search --onlyvisible --name '^Salva elenco\$' >/dev/null" || fail "Enter left the dialog open"
if wait_for 100 test -s "$saved"; then
    # Whole lines only once the dialog is gone and the file is written.
    expected=$(printf '%s\r\n' "${words[@]}" | od -An -tx1)
    [ "$(od -An -tx1 <"$saved")" = "$expected" ] ||
        fail "ROMA.txt holds: $(head -c 300 "$saved" | od -c | head -n 5)"
else
    fail "nothing saved as $saved (Documents holds: $(ls -A "$documents" | tr '\n' ' '))"
fi
[ ! -e "$folder/ROMA.txt" ] && [ ! -e "$folder/ROMA" ] || fail "the dialog saved into the program's folder, $folder"

# Alt+F4 is openbox's: it asks the window to close, as its close box does.
window=$(xdotool search --onlyvisible --name '^Vorteno$' | head -n 1) || true
if [ -n "$window" ]; then
    press alt+F4
    if wait_for 300 bash -c "! kill -0 $pid"; then
        status=0
        wait "$pid" || status=$?
        [ "$status" -eq 0 ] || fail "vorteno.exe ended with status $status"
    else
        fail "vorteno.exe is still running after the window manager's close"
    fi
else
    fail "the window is gone after saving"
fi

if [ "$failures" -ne 0 ]; then
    cat "$work/program.log"
    exit 1
fi
echo "Salva elenco: Windows's dialog ($screenshot) saved ROMA's 24 words as $personal\\ROMA.txt"
