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
