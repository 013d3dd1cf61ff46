#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries the Windows zip and installer under Wine on Xvfb, as a user would.
# The zip: one folder named after the version, the two programs, the
# licence, LEGGIMI.txt and the source at its top; the source holds the
# tree's files as they are; its program starts and shows its window. The installer, run silently per user, then for every user with
# the desktop and PATH options, then per user with them: the files, one
# Start menu entries (the program, LEGGIMI.txt), the entry among the installed programs with every value
# Windows shows, the options; the installed programs start; the uninstaller
# waits until it is done and leaves no file, shortcut, registry key, PATH
# entry or temporary folder of ours (its running copy goes at the next
# restart); while the program runs, a silent uninstall removes nothing and
# ends with status 2.
#   check-windows-packages.sh --zip <zip> --installer <exe> --version <1.00>
#       --license <LICENSE> --source <the tree> --wine-run <wine-run.sh> --work <scratch>
# Exits 77 (a failure for CTest) where unzip, Xvfb, xdotool or objdump is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/desktop.sh"

read_options zip installer version license source wine-run work -- "$@"
require_commands "unzip, xvfb, xdotool, binutils" unzip Xvfb xdotool objdump
prefix=$work/prefix

run() { "$wine_run" "$prefix" "$@"; }

rm -rf "$work"
mkdir -p "$work"
for package in "$zip" "$installer"; do
    [ -f "$package" ] || { echo "FAIL: no $package"; exit 1; }
done

# The zip --------------------------------------------------------------------

folder=vorteno-$version
files=$(unzip -Z1 "$zip" | grep -v '/$' | sort | tr '\n' ' ')
tarball=vorteno-$version-sorgente.tar.gz
expected="$folder/LEGGIMI.txt $folder/LICENSE.txt $folder/$tarball $folder/vorteno.com $folder/vorteno.exe "
[ "$files" = "$expected" ] || fail "the zip holds: $files; expected: $expected"
unzip -q "$zip" -d "$work/portable"
portable=$work/portable/$folder

# crlf_text <file>: every line ends in CR LF, the last one too.
crlf_text() {
    [ -s "$1" ] && ! grep -q -v $'\r$' "$1" && [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = 0d0a ]
}
for text in LICENSE.txt LEGGIMI.txt; do
    [ -f "$portable/$text" ] || continue
    crlf_text "$portable/$text" || fail "$text has lines that do not end in CR LF"
done
if [ -f "$portable/LICENSE.txt" ]; then
    tr -d '\r' <"$portable/LICENSE.txt" | cmp -s - "$license" || fail "LICENSE.txt is not the project's LICENSE"
fi
if [ -f "$portable/LEGGIMI.txt" ]; then
    # Its words, whatever the lines they are wrapped on.
    readme=$(tr -d '\r' <"$portable/LEGGIMI.txt" | tr -s ' \n' ' ')
    for said in "Vorteno $version" "vorteno --elenco ROMA" "%ERRORLEVEL%" witalian "GNU General Public License" \
        LICENSE.txt "GPL, sezione 6" "$tarball, accanto a vorteno.exe" "tar -xf $tarball" '"Vorteno - Leggimi"' \
        '"Unicode"' "Windows-1252"; do
        grep -q -F -- "$said" <<<"$readme" || fail "LEGGIMI.txt does not say \"$said\""
    done
fi

# The Corresponding Source: one folder, vorteno-<version>, holding the
# tree's files (git's list of them where the tree is a clone), each as it is
# in the tree, and the same bytes when made again.
if [ -f "$portable/$tarball" ]; then
    mkdir -p "$work/source"
    tar -xzf "$portable/$tarball" -C "$work/source"
    tops=$(ls -A "$work/source" | tr '\n' ' ')
    [ "$tops" = "$folder " ] || fail "$tarball unpacks to: $tops"
    held=$(cd "$work/source/$folder" 2>/dev/null && find . -type f | sed 's,^\./,,' | sort)
    if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
        tracked=$(git -C "$source" ls-tree -r --name-only HEAD | sort)
        [ "$held" = "$tracked" ] ||
            fail "$tarball holds other files than the tree: $(diff <(echo "$tracked") <(echo "$held") | head -n 20 | tr '\n' ' ')"
    fi
    for needed in CMakeLists.txt LICENSE README.md debian/control dictionary/Dictionary.cpp window/Form1.cpp \
        packaging/windows/NSIS.template.in; do
        grep -qxF "$needed" <<<"$held" || fail "$tarball lacks $needed"
    done
    while IFS= read -r file; do
        cmp -s "$work/source/$folder/$file" "$source/$file" || fail "$tarball: $file differs from the tree's"
    done <<<"$held"
    cmake -DSOURCE="$source" -DPREFIX="$folder" -DOUTPUT="$work/again.tar.gz" \
        -P "$source/packaging/source-tarball.cmake" || fail "$tarball could not be made again"
    cmp -s "$work/again.tar.gz" "$portable/$tarball" || fail "$tarball made again differs"
fi

# subsystem <program>: what Windows starts it as, "Windows CUI" or "Windows GUI".
subsystem() { objdump -p "$1" | sed -n 's/^Subsystem[[:space:]]*[0-9a-f]*[[:space:]]*(\(.*\))$/\1/p'; }
check_programs() {
    local where=$1
    [ "$(subsystem "$where/vorteno.com")" = "Windows CUI" ] || fail "$where/vorteno.com is not a console program"
    [ "$(subsystem "$where/vorteno.exe")" = "Windows GUI" ] || fail "$where/vorteno.exe is not a window program"
}
[ -f "$portable/vorteno.com" ] && [ -f "$portable/vorteno.exe" ] && check_programs "$portable"

start_display "$work" || exit 1
# Wine's server and what it started outlive the programs run here.
end_wine() { WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; }
on_exit end_wine

# start_program <program>: it must show its window; its process is $program_pid.
start_program() {
    run "$1" >"$work/program.log" 2>&1 &
    program_pid=$!
    # The first start in a prefix takes Wine some seconds.
    if ! wait_for 600 xdotool search --onlyvisible --name '^Vorteno$' >/dev/null; then
        fail "$1 shows no window"
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
        return 1
    fi
}

# close_program <program>: Esci (Alt+E) must end it with status 0.
close_program() {
    local window status=0
    window=$(xdotool search --onlyvisible --name '^Vorteno$' | head -n 1)
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers alt+e
    if ! wait_for 300 bash -c "! kill -0 $program_pid"; then
        fail "$1 is still running after Esci"
        kill "$program_pid" 2>/dev/null || true
    fi
    wait "$program_pid" || status=$?
    [ "$status" -eq 0 ] || fail "$1 ended with status $status"
}

start_and_close() {
    start_program "$1" && close_program "$1"
}

# lists_roma <program>: the command line's words, written where it is run.
lists_roma() {
    local words
    words=$(run "$1" --elenco ROMA 2>&1 | tr -d '\r') || true
    [ "$(wc -l <<<"$words")" -eq 24 ] && grep -qx MORA <<<"$words" ||
        fail "$1 --elenco ROMA printed: $(head -c 200 <<<"$words")"
}

[ -f "$portable/vorteno.exe" ] && start_and_close "$portable/vorteno.exe"
[ -f "$portable/vorteno.com" ] && lists_roma "$portable/vorteno.com"

# The installer ----------------------------------------------------------------

# Both programs it writes ask for no more rights than the user has.
level=$(grep -a -o 'requestedExecutionLevel level="[a-zA-Z]*"' "$installer" | sort -u | tr '\n' ' ')
[ "$level" = 'requestedExecutionLevel level="asInvoker" ' ] ||
    fail "the installer's manifest asks for: ${level:-nothing}"

uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorteno'
machine_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'

# reg_value <key> <name>: "TYPE VALUE" as Wine's reg prints it, empty when
# the key or the value is missing.
reg_value() {
    run reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^[[:space:]]*$2[[:space:]]\{1,\}\(REG_[A-Z_]*\)[[:space:]]\{1,\}\(.*\)$/\1 \2/p" || true
}
# reg_key_exists <key>: in the 64-bit view or the 32-bit one.
reg_key_exists() {
    local view
    for view in 64 32; do
        run reg query "$1" /reg:$view >/dev/null 2>&1 && return 0
    done
    return 1
}

# Everything of ours in the prefix's C: drive, by name, and every shortcut.
our_files() { find "$prefix/drive_c" -iname '*vorteno*' | sort; }
shortcuts() { find "$prefix/drive_c" -iname '*.lnk' | sort; }
windows_path() { run winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# What is in the temporary folders, the user's and Windows's.
temporary_files() { find "$users/Temp" "$prefix/drive_c/windows/temp" -mindepth 1 2>/dev/null | sort; }

# Uninstall.exe /S ends once all is done, with status 0; in the temporary
# folder it leaves only what Windows removes at the next restart, and after
# one (Wine's, wineboot --restart) nothing.
uninstall() {
    local folder=$1 status=0 pending
    temporary_files >"$work/temporary-before"
    run "$folder/Uninstall.exe" /S || status=$?
    [ "$status" -eq 0 ] || fail "Uninstall.exe /S ended with status $status"
    [ ! -e "$folder" ] || fail "Uninstall.exe /S ended and left: $(cd "$folder" && find . -mindepth 1 | tr '\n' ' ')"
    pending=$(run reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations \
        2>/dev/null | tr -d '\r' || true)
    while IFS= read -r left; do
        [ -n "$left" ] || continue
        grep -q -F -- "$(basename "$left")" <<<"$pending" ||
            fail "the uninstaller left $left, not to go at the next restart"
    done < <(comm -13 "$work/temporary-before" <(temporary_files))
    end_wine
    run wineboot --restart >/dev/null 2>&1 || true
    end_wine
    left=$(comm -13 "$work/temporary-before" <(temporary_files) | tr '\n' ' ')
    [ -z "$left" ] || fail "after a restart the uninstaller's temporary files are still there: $left"
}

# refuses_while_running <folder>: while its Vorteno runs, Uninstall.exe /S
# ends with status 2 and removes nothing; then it is closed.
refuses_while_running() {
    local folder=$1 before status=0
    before=$(cd "$folder" && find . | sort)
    start_program "$folder/vorteno.exe" || return
    run "$folder/Uninstall.exe" /S || status=$?
    [ "$status" -eq 2 ] || fail "Uninstall.exe /S ended with status $status while Vorteno ran"
    [ "$(cd "$folder" && find . | sort)" = "$before" ] || fail "Uninstall.exe /S removed files while Vorteno ran"
    reg_key_exists "HKCU\\$uninstall_key" || fail "Uninstall.exe /S removed the entry while Vorteno ran"
    [ -f "$user_menu/Vorteno.lnk" ] || fail "Uninstall.exe /S removed the Start menu entry while Vorteno ran"
    close_program "$folder/vorteno.exe"
}

# check_installed <mode> <hive> <folder> <start menu> <desktop>: what an
# installation in that mode must have put where.
check_installed() {
    local mode=$1 hive=$2 folder=$3 menu=$4 desktop=$5 key installed_files value size_kib estimated
    key="$hive\\$uninstall_key"
    installed_files=$( (cd "$folder" 2>/dev/null && find . -mindepth 1 | sort | tr '\n' ' ') || true)
    [ "$installed_files" = "./LEGGIMI.txt ./LICENSE.txt ./Uninstall.dat ./Uninstall.exe ./$tarball ./vorteno.com ./vorteno.exe " ] ||
        fail "$mode: the folder holds: ${installed_files:-nothing}"
    for text in LICENSE.txt LEGGIMI.txt "$tarball"; do
        cmp -s "$folder/$text" "$portable/$text" || fail "$mode: $text is not the zip's"
    done
    [ -f "$folder/vorteno.com" ] && [ -f "$folder/vorteno.exe" ] && check_programs "$folder"
    level=$(grep -a -o 'requestedExecutionLevel level="[a-zA-Z]*"' "$folder/Uninstall.exe" 2>/dev/null | sort -u)
    [ "$level" = 'requestedExecutionLevel level="asInvoker"' ] || fail "$mode: the uninstaller's manifest asks for: ${level:-nothing}"

    [ -f "$menu/Vorteno.lnk" ] || fail "$mode: no Vorteno.lnk in $menu"
    # A shortcut names its target in the code page, in UTF-16, or both.
    local target
    target=$({ strings -a "$menu/Vorteno - Leggimi.lnk"; strings -a -el "$menu/Vorteno - Leggimi.lnk"; } 2>/dev/null || true)
    grep -q -i 'LEGGIMI\.txt' <<<"$target" ||
        fail "$mode: no \"Vorteno - Leggimi.lnk\" to LEGGIMI.txt in $menu"
    if [ -n "$desktop" ]; then
        [ -f "$desktop/Vorteno.lnk" ] || fail "$mode: no Vorteno.lnk on the desktop $desktop"
    fi

    local windows_folder
    windows_folder=$(windows_path "$folder")
    check_value() {
        [ "$(reg_value "$key" "$1")" = "$2" ] || fail "$mode: $key $1 is \"$(reg_value "$key" "$1")\", not \"$2\""
    }
    check_value DisplayName "REG_SZ Vorteno"
    check_value DisplayVersion "REG_SZ $version"
    check_value Publisher "REG_SZ Vorteno"
    check_value DisplayIcon "REG_SZ $windows_folder\\vorteno.exe"
    check_value InstallLocation "REG_SZ $windows_folder"
    check_value UninstallString "REG_SZ \"$windows_folder\\Uninstall.exe\""
    check_value QuietUninstallString "REG_SZ \"$windows_folder\\Uninstall.exe\" /S"
    check_value NoModify "REG_DWORD 0x1"
    check_value NoRepair "REG_DWORD 0x1"
    # No web site yet: no link to invent.
    for value in HelpLink URLInfoAbout; do
        [ -z "$(reg_value "$key" "$value")" ] || fail "$mode: the entry has a $value"
    done
    # In KiB, as "Apps & features" reads it: within a tenth of the files.
    estimated=$(reg_value "$key" EstimatedSize)
    size_kib=$(du -s -k --apparent-size "$folder" | cut -f1)
    if [[ $estimated =~ ^REG_DWORD\ 0x([0-9a-f]+)$ ]]; then
        estimated=$((16#${BASH_REMATCH[1]}))
        [ $((estimated * 10)) -ge $((size_kib * 9)) ] && [ $((estimated * 10)) -le $((size_kib * 11)) ] ||
            fail "$mode: EstimatedSize is $estimated KiB for $size_kib KiB of files"
    else
        fail "$mode: EstimatedSize is \"$estimated\", not a DWORD"
    fi
}

# check_removed <mode>: nothing of ours left anywhere.
check_removed() {
    local mode=$1 left key
    left=$(our_files | tr '\n' ' ')
    [ -z "$left" ] || fail "$mode: the uninstaller left: $left"
    for key in "HKCU\\$uninstall_key" "HKLM\\$uninstall_key" 'HKCU\Software\Vorteno' 'HKLM\Software\Vorteno'; do
        ! reg_key_exists "$key" || fail "$mode: the uninstaller left $key"
    done
}

users=$prefix/drive_c/users/$(basename "$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)")
user_programs=$users/AppData/Local/Programs/Vorteno
user_menu="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
machine_programs=$prefix/drive_c/Program\ Files/Vorteno
machine_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"

# Per user, the default: no administrator rights, no options. ------------------
shortcuts >"$work/shortcuts-before"
user_path_before=$(reg_value 'HKCU\Environment' Path)
machine_path_before=$(reg_value "$machine_environment" Path)
run "$installer" /S || fail "the installer (/S) ended with status $?"
check_installed "per user" HKCU "$user_programs" "$user_menu" ""
shortcuts >"$work/shortcuts-after"
added=$(comm -13 "$work/shortcuts-before" "$work/shortcuts-after" | tr '\n' ' ')
[ "$added" = "$user_menu/Vorteno - Leggimi.lnk $user_menu/Vorteno.lnk " ] ||
    [ "$added" = "$user_menu/Vorteno.lnk $user_menu/Vorteno - Leggimi.lnk " ] ||
    fail "per user: the installer added the shortcuts: $added"
! reg_key_exists "HKLM\\$uninstall_key" || fail "per user: the installer wrote an entry for every user"
[ "$(reg_value 'HKCU\Environment' Path)" = "$user_path_before" ] || fail "per user: the PATH changed without its option"
[ -f "$user_programs/vorteno.exe" ] && start_and_close "$user_programs/vorteno.exe"
[ -f "$user_programs/vorteno.com" ] && lists_roma "$user_programs/vorteno.com"
[ -f "$user_programs/vorteno.exe" ] && refuses_while_running "$user_programs"
uninstall "$user_programs"
check_removed "per user"
[ "$(reg_value 'HKCU\Environment' Path)" = "$user_path_before" ] || fail "per user: the uninstaller changed the PATH"

# on_path <mode>: a new Command Prompt finds vorteno in any folder.
on_path() {
    local words
    words=$(cd "$work" && run cmd /c "cd /d C:\\ && vorteno --elenco ROMA" 2>&1 | tr -d '\r') || true
    [ "$(wc -l <<<"$words")" -eq 24 ] && grep -qx MORA <<<"$words" ||
        fail "$1: vorteno is not on the PATH: $(head -c 200 <<<"$words")"
}

# For every user, with both options. ------------------------------------------
run "$installer" /S /ALLUSERS /DESKTOP /PATH || fail "the installer (/S /ALLUSERS) ended with status $?"
check_installed "every user" HKLM "$machine_programs" "$machine_menu" "$prefix/drive_c/users/Public/Desktop"
! reg_key_exists "HKCU\\$uninstall_key" || fail "every user: the installer wrote an entry for the user alone"
machine_path=$(reg_value "$machine_environment" Path)
[ "$machine_path" = "$machine_path_before;$(windows_path "$machine_programs")" ] ||
    fail "every user: the PATH is $machine_path"
on_path "every user"
uninstall "$machine_programs"
check_removed "every user"
[ "$(reg_value "$machine_environment" Path)" = "$machine_path_before" ] ||
    fail "every user: the uninstaller left the PATH as $(reg_value "$machine_environment" Path)"

# Per user with both options: the user's own PATH, which had none. ----------------
run "$installer" /S /DESKTOP /PATH || fail "the installer (/S /DESKTOP /PATH) ended with status $?"
check_installed "per user, options" HKCU "$user_programs" "$user_menu" "$users/Desktop"
[ "$(reg_value 'HKCU\Environment' Path)" = "REG_EXPAND_SZ $(windows_path "$user_programs")" ] ||
    fail "per user, options: the user's PATH is $(reg_value 'HKCU\Environment' Path)"
on_path "per user, options"
uninstall "$user_programs"
check_removed "per user, options"
[ "$(reg_value 'HKCU\Environment' Path)" = "$user_path_before" ] ||
    fail "per user, options: the uninstaller left the user's PATH as $(reg_value 'HKCU\Environment' Path)"

if [ "$failures" -ne 0 ]; then
    cat "$work/program.log" 2>/dev/null || true
    exit 1
fi
echo "$(basename "$zip") and $(basename "$installer"): unpacked, installed three ways, started, closed, uninstalled"
