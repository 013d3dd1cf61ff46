#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack, checks what it holds and what it
# depends on, unpacks it into a scratch root and starts the program from
# there: under Xvfb with openbox it must show its window and exit with 0 when
# the window manager closes it; without them it must stay up offscreen.
#   check-debian-package.sh --cpack <cpack> --config <CPackConfig.cmake>
#       --version <1.00> --icons <folder of vorteno-N.png> --work <scratch>
# Exits 77 (skipped) where dpkg-deb or dpkg-shlibdeps is missing.
set -euo pipefail

while [ $# -gt 0 ]; do
    case $1 in
        --cpack) cpack=$2 ;;
        --config) config=$2 ;;
        --version) version=$2 ;;
        --icons) icons=$2 ;;
        --work) work=$2 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
done

for tool in dpkg dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool not found (Debian: dpkg-dev): skipped"
        exit 77
    fi
done

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
if ! "$cpack" -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
deb=$work/out/vorteno_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
    cat "$work/cpack.log"
    echo "FAIL: no $(basename "$deb")"
    exit 1
fi

# The control fields apt shows and resolves.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vorteno ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Description | wc -l)" -ge 2 ] || fail "Description has no text under its summary"
depends=$(field Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    grep -Eq "(^|, )${package//+/\\+}( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
grep -Eq "(^|, )fonts-liberation2( |,|$)" <<<"$(field Recommends)" || fail "Recommends lacks fonts-liberation2"

# Only the program, its desktop entry and its icons: no test, no library.
expected=(./usr/bin/vorteno ./usr/share/applications/vorteno.desktop)
for size in 16 32 48 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/vorteno.png")
done
if ! difference=$(diff <(printf '%s\n' "${expected[@]}" | sort) \
                       <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)); then
    fail "the package holds other files than the program, its entry and icons (< missing, > extra):"
    echo "$difference"
fi

root=$work/root
dpkg -x "$deb" "$root"
for size in 16 32 48 128 256; do
    cmp -s "$icons/vorteno-$size.png" "$root/usr/share/icons/hicolor/${size}x${size}/apps/vorteno.png" \
        || fail "the ${size}x${size} icon is not vorteno-$size.png"
done
# The menu starts Exec and shows Icon: both must name what the package installs.
entry=$root/usr/share/applications/vorteno.desktop
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$exec_name" ] && [ -x "$root/usr/bin/$exec_name" ] || fail "Exec=$exec_name is not in usr/bin"
[ "$icon_name" = vorteno ] || fail "Icon=$icon_name is not the installed icon name vorteno"

# Started processes, ended on every way out; the program first, so that
# it never outlives its display.
pid=
server=
manager=
end_started() {
    local each
    for each in $pid $manager $server; do
        kill "$each" 2>/dev/null || true
        wait "$each" 2>/dev/null || true
    done
    pid= manager= server=
}
trap end_started EXIT

# wait_for <tenths of a second> <command...>
wait_for() {
    local tenths=$1
    shift
    while ! "$@" 2>/dev/null; do
        [ "$tenths" -gt 0 ] || return 1
        tenths=$((tenths - 1))
        sleep 0.1
    done
}
alive() { kill -0 "$1" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# Xvfb with openbox managing its windows, on a display of their own.
start_desktop() {
    rm -f "$work/display" "$work/openbox-ready"
    # -displayfd: the server picks a free display, so parallel tests never collide.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    server=$!
    wait_for 100 test -s "$work/display" || { echo "Xvfb reported no display"; return 1; }
    export DISPLAY=:$(cat "$work/display")
    # Servers started at the same moment race for a display number, and
    # the loser can leave the winner unreachable.
    answers() { xprop -root >/dev/null; }
    wait_for 50 answers || { echo "$DISPLAY does not answer"; return 1; }
    # openbox announces itself on the root window before it manages windows:
    # a window mapped in between is never shown. --startup runs once it does.
    openbox --startup "touch '$work/openbox-ready'" >"$work/openbox.log" 2>&1 &
    manager=$!
    wait_for 100 test -e "$work/openbox-ready" || { echo "openbox did not start"; return 1; }
}

program=$root/usr/bin/vorteno
if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null; then
    for attempt in 1 2 3; do
        start_desktop && break
        cat "$work/xvfb.log" "$work/openbox.log" 2>/dev/null || true
        end_started
        [ "$attempt" -lt 3 ] || { echo "FAIL: no X display with a window manager in 3 attempts"; exit 1; }
    done
    mkdir -p -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime

    "$program" >"$work/vorteno.log" 2>&1 &
    pid=$!
    if ! window=$(timeout 10 xdotool search --sync --onlyvisible --class '^Vorteno$' | head -n 1) || [ -z "$window" ]; then
        cat "$work/vorteno.log"
        echo "FAIL: the installed program showed no window within 10 s"
        exit 1
    fi
    title=$(xdotool getwindowname "$window")
    [ "$title" = Vorteno ] || fail "the window is titled '$title', not Vorteno"
    sleep 1
    alive "$pid" || { cat "$work/vorteno.log"; echo "FAIL: the installed program ended by itself"; exit 1; }
    # What the close box does: openbox sends WM_DELETE_WINDOW. Its Alt+F4
    # goes to the active window, so that has to be ours first.
    timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    active() { [ "$(xdotool getactivewindow)" = "$window" ]; }
    wait_for 50 active || { echo "FAIL: openbox did not activate the window"; exit 1; }
    xdotool key --clearmodifiers alt+F4
    if ! wait_for 50 ended "$pid"; then
        echo "FAIL: the installed program did not end within 5 s of the window manager's close"
        exit 1
    fi
    status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || { cat "$work/vorteno.log"; fail "the installed program exited with $status on close"; }
    echo "started from the package under Xvfb, showed its window, closed with status $status"
else
    QT_QPA_PLATFORM=offscreen "$program" >"$work/vorteno.log" 2>&1 &
    pid=$!
    sleep 1
    alive "$pid" || { cat "$work/vorteno.log"; echo "FAIL: the installed program ended by itself"; exit 1; }
    echo "no Xvfb, openbox or xdotool: started from the package offscreen and stayed up 1 s"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): contents, dependencies and start checked"
