# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows checks that look at a window under Wine share: pictures
# of it, and waiting until it is drawn. Sourced; $window (the X window)
# and $work (a scratch folder) are the caller's.

# capture <file>: the window's inside, as the program draws it.
capture() { import -window "$window" "$1" 2>/dev/null; }

# pixels_apart <a> <b>: how many pixels differ; a huge number for images
# that cannot be compared.
pixels_apart() {
    local count
    count=$(compare -metric AE "$1" "$2" null: 2>&1 >/dev/null) || true
    [[ $count =~ ^[0-9]+$ ]] && echo "$count" || echo 1000000
}

# colours <image>: how many it has; a window not drawn yet has one.
colours() { identify -format %k "$1" 2>/dev/null || echo 0; }

# press <keys...>: to the window, made active first.
press() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers "$@"
}

# wait_until_drawn <before or ""> <capture> <least change> <most jitter> <tries>:
# waits until the window shows more than <least change> pixels other than
# before (without before: until it is drawn at all), and two captures in a
# row, 0.2 s apart, differ in at most <most jitter> pixels (a text cursor
# may blink); keeps the last in <capture>.
wait_until_drawn() {
    local before=$1 out=$2 least=$3 jitter=$4 tries=$5
    rm -f "$work/last.png"
    while [ "$tries" -gt 0 ]; do
        capture "$work/now.png" || true
        if [ -f "$work/now.png" ] &&
            if [ -n "$before" ]; then [ "$(pixels_apart "$before" "$work/now.png")" -gt "$least" ]; else [ "$(colours "$work/now.png")" -gt 16 ]; fi &&
            [ -f "$work/last.png" ] && [ "$(pixels_apart "$work/last.png" "$work/now.png")" -le "$jitter" ]; then
            mv "$work/now.png" "$out"
            return 0
        fi
        [ -f "$work/now.png" ] && mv "$work/now.png" "$work/last.png"
        sleep 0.2
        tries=$((tries - 1))
    done
    return 1
}
