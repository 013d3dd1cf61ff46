# SPDX-License-Identifier: GPL-3.0-or-later
# An X desktop of a script's own: Xvfb on a display it picks itself, with
# openbox managing its windows, ended when the script exits. Sourced.
#   start_desktop <work folder> [screen]   Xvfb and openbox
#   start_display <work folder> [screen]   Xvfb alone
#   stop_desktop                           ends them before the exit
# The screen is WxHxDepth, 1280x1024x24 unless given. Both export DISPLAY,
# keep xvfb.log and openbox.log in the work folder, and print them where
# the desktop did not come up. Needs Xvfb and xdotool, and openbox.
declare -F on_exit >/dev/null || source "$(dirname "${BASH_SOURCE[0]}")/shell-helpers.sh"

desktop_server=
desktop_manager=

start_desktop() { start_x "$1" "${2:-1280x1024x24}" openbox; }
start_display() { start_x "$1" "${2:-1280x1024x24}" none; }

stop_desktop() {
    end_process $desktop_manager $desktop_server
    desktop_manager= desktop_server=
}

# Servers started at the same moment race for a display number, and the
# loser can leave the winner unreachable: it takes a few attempts.
start_x() {
    local work=$1 screen=$2 manager=$3 attempt
    on_exit stop_desktop
    for attempt in 1 2 3; do
        launch_x "$work" "$screen" "$manager" && return 0
        cat "$work/xvfb.log" >&2
        [ "$manager" = none ] || cat "$work/openbox.log" >&2 2>/dev/null || true
        stop_desktop
    done
    return 1
}

launch_x() {
    local work=$1 screen=$2 manager=$3
    rm -f "$work/display" "$work/openbox-ready" "$work/openbox.log"
    # -displayfd: the server picks a free display, so parallel runs never collide.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    desktop_server=$!
    wait_for 100 test -s "$work/display" || { echo "Xvfb reported no display" >&2; return 1; }
    export DISPLAY=:$(cat "$work/display")
    wait_for 50 display_answers || { echo "$DISPLAY does not answer" >&2; return 1; }
    [ "$manager" = openbox ] || return 0
    # openbox announces itself on the root window before it manages windows:
    # a window mapped in between is never shown. --startup runs once it does.
    openbox --startup "touch '$work/openbox-ready'" >"$work/openbox.log" 2>&1 &
    desktop_manager=$!
    wait_for 100 test -e "$work/openbox-ready" || { echo "openbox did not start" >&2; return 1; }
}

display_answers() { xdotool getdisplaygeometry >/dev/null; }
