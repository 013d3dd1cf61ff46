# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers that the package checks and the picture scripts share. Sourced.

# wait_for <tenths of a second> <command...>: true as soon as the command is.
wait_for() {
    local tenths=$1
    shift
    until "$@" 2>/dev/null; do
        [ "$tenths" -gt 0 ] || return 1
        tenths=$((tenths - 1))
        sleep 0.1
    done
}

# fail <message>: reports a failed check and counts it; the script ends
# with the count.
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# on_exit <command> [arguments...]: runs it when the script exits, before
# those registered earlier, so that what started last ends first. One EXIT
# trap runs them all: scripts register here instead of setting their own.
exit_commands=()
on_exit() {
    exit_commands=("$(printf '%q ' "$@")" "${exit_commands[@]}")
    trap run_exit_commands EXIT
}
run_exit_commands() {
    local command
    for command in "${exit_commands[@]}"; do
        eval "$command" || true
    done
}

# end_process [pid...]: ends each and reaps it; ended ones are fine.
end_process() {
    local each
    for each in "$@"; do
        kill "$each" 2>/dev/null || true
        wait "$each" 2>/dev/null || true
    done
}

# end_process_in <variable>: end_process on the id the variable holds by
# then; for on_exit, where that process starts later or more than once.
end_process_in() {
    end_process ${!1:-}
}

# read_options <option...> -- <arguments...>: every --option <value> into
# the variable of its name, a dash read as _; each option is needed, and
# anything else ends the script with status 2.
read_options() {
    local options=() option variable
    while [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    shift
    while [ $# -gt 0 ]; do
        option=${1#--}
        if [ "$1" = "$option" ] || [[ " ${options[*]} " != *" $option "* ]]; then
            echo "unknown argument $1" >&2
            exit 2
        fi
        [ $# -ge 2 ] || { echo "$1 needs a value" >&2; exit 2; }
        printf -v "${option//-/_}" '%s' "$2"
        shift 2
    done
    for option in "${options[@]}"; do
        variable=${option//-/_}
        [ -n "${!variable:-}" ] || { echo "--$option is needed" >&2; exit 2; }
    done
}

# require_commands <Debian packages> <command...>: fails the check (77,
# which CTest counts as a failure) unless every command is there; the
# message names the packages.
require_commands() {
    local packages=$1 command
    shift
    for command in "$@"; do
        if ! command -v "$command" >/dev/null; then
            echo "$command not found (Debian: $packages): cannot check"
            exit 77
        fi
    done
}

# italian_locale <folder>: glibc's it_IT.UTF-8, made into the folder, for
# LOCPATH: Wine takes the language and the code pages from the locale, and
# this machine may not have made that one. Ends the script where it fails.
italian_locale() {
    mkdir -p "$1"
    localedef -i it_IT -f UTF-8 "$1/it_IT.UTF-8" 2>"$1/localedef.log" ||
        { cat "$1/localedef.log"; echo "FAIL: localedef it_IT"; exit 1; }
}

# unpack_portable <zip> <version> <work> <program>: the portable zip into a
# fresh <work>/portable; sets folder to its vorteno-<version>, and ends the
# check unless that holds <program>.
unpack_portable() {
    rm -rf "$3"
    mkdir -p "$3"
    [ -f "$1" ] || { echo "FAIL: no $1"; exit 1; }
    unzip -q "$1" -d "$3/portable"
    folder=$3/portable/vorteno-$2
    [ -f "$folder/$4" ] || { echo "FAIL: the zip has no vorteno-$2/$4"; exit 1; }
}

# require_file <file> <what makes it>: fails the check (77) without it.
require_file() {
    [ -f "$1" ] || { echo "no $1 ($2 makes it): cannot check"; exit 77; }
}

# framed_geometry <window>: WxH+X+Y of the window manager's frame around the
# window, the window that holds it just below the root.
framed_geometry() {
    local frame=$1 parent rootid
    rootid=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    while parent=$(xwininfo -tree -id "$frame" | awk '/Parent window id:/ { print $4 }') && [ "$parent" != "$rootid" ]; do
        frame=$parent
    done
    xwininfo -id "$frame" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }'
}
