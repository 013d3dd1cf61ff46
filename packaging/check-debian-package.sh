#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from debian/ the way Debian does, runs lintian on
# it, checks what it holds, depends on and how it was hardened, and starts
# the program from it: under Xvfb with openbox it must show its window and
# exit with 0 when the window manager closes it; without them it must stay
# up offscreen. As root (or through sudo), it also installs the package,
# finds it as AppStream does and its manual page as man does, and removes it.
#   check-debian-package.sh --source <project> --version <1.00>
#       --icons <folder of vorteno-N.png> --work <scratch>
# Exits 77 (skipped) where a packaging tool is missing, or where it could
# not install the package.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"

while [ $# -gt 0 ]; do
    case $1 in
        --source) source=$2 ;;
        --version) version=$2 ;;
        --icons) icons=$2 ;;
        --work) work=$2 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
done

for tool in dpkg dpkg-deb dpkg-buildpackage dh lintian hardening-check appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool not found (Debian: dpkg-dev, debhelper, lintian, devscripts, appstream): skipped"
        exit 77
    fi
done

skipped=

# The sources alone, copied: the build writes into its tree and beside it.
rm -rf "$work"
tree=$work/vorteno-$version
mkdir -p "$tree"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source" ls-files -z --cached --others --exclude-standard \
        | (cd "$source" && tar -c --null -T -) | tar -x -C "$tree"
else
    tar -c -C "$source" --exclude=./build --exclude=./.git . | tar -x -C "$tree"
fi

# The test command has run every test already: the package builds without.
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
if ! (cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" DEB_BUILD_PROFILES=nocheck \
        dpkg-buildpackage -us -uc) >"$work/build.log" 2>&1; then
    tail -n 50 "$work/build.log"
    echo "FAIL: dpkg-buildpackage"
    exit 1
fi
architecture=$(dpkg --print-architecture)
deb=$work/vorteno_${version}_${architecture}.deb
changes=$work/vorteno_${version}_${architecture}.changes
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb")"; exit 1; }

# The source and the binary package, every tag shown; errors and warnings fail.
if ! lintian --fail-on error,warning --info --pedantic "$changes" >"$work/lintian.log" 2>&1; then
    fail "lintian found errors or warnings"
fi
grep -v 'running with root privileges' "$work/lintian.log" || true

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
for package in fonts-liberation2 qt6-translations-l10n; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$(field Recommends)" || fail "Recommends lacks $package"
done

# The program, its menu entry, icons, AppStream data, manual page, licence
# and changelog: no test, no library.
expected=(./usr/bin/vorteno
          ./usr/share/applications/vorteno.desktop
          ./usr/share/metainfo/vorteno.metainfo.xml
          ./usr/share/man/man1/vorteno.1.gz
          ./usr/share/doc/vorteno/copyright
          ./usr/share/doc/vorteno/changelog.gz)
for size in 16 32 48 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/vorteno.png")
done
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
if ! difference=$(diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$packaged")); then
    fail "the package holds other files than expected (< missing, > extra):"
    echo "$difference"
fi

root=$work/root
dpkg -x "$deb" "$root"
# The build sets the PNG files' time stamps (dh_strip_nondeterminism): the
# picture, every chunk but time and text, must be the one in the sources.
picture() {
    /usr/bin/python3 - "$1" <<'PY'
import hashlib, struct, sys
data = open(sys.argv[1], 'rb').read()
digest, at = hashlib.sha256(data[:8]), 8
while at < len(data):
    size, kind = struct.unpack('>I4s', data[at:at + 8])
    if kind not in (b'tIME', b'tEXt', b'zTXt', b'iTXt'):
        digest.update(data[at:at + 12 + size])
    at += 12 + size
print(digest.hexdigest())
PY
}
for size in 16 32 48 128 256; do
    [ "$(picture "$icons/vorteno-$size.png")" = "$(picture "$root/usr/share/icons/hicolor/${size}x${size}/apps/vorteno.png")" ] \
        || fail "the ${size}x${size} icon is not vorteno-$size.png"
done
# The menu starts Exec and shows Icon: both must name what the package installs.
entry=$root/usr/share/applications/vorteno.desktop
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$exec_name" ] && [ -x "$root/usr/bin/$exec_name" ] || fail "Exec=$exec_name is not in usr/bin"
[ "$icon_name" = vorteno ] || fail "Icon=$icon_name is not the installed icon name vorteno"

# AppStream: the id is the desktop entry's name, not a reverse domain name,
# so cid-desktopapp-is-not-rdns is the one warning taken.
metainfo=$root/usr/share/metainfo/vorteno.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || true
if grep -E '^[EWI]: ' "$work/appstream.log" | grep -Ev '^W: vorteno:[0-9]+: cid-desktopapp-is-not-rdns vorteno$' >/dev/null; then
    cat "$work/appstream.log"
    fail "appstreamcli validate --no-net reports more than the id's warning"
fi
grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" \
    || fail "the AppStream data does not launch $(basename "$entry")"

# Hardening, as hardening-check sees it. Two of its checks cannot pass here:
# Debian 12's C start files carry no control-flow marks, so it finds none in
# any program; and where no call to a fortifiable function has a size the
# compiler can check, it finds only unfortified ones. Fortification is then
# checked where it is asked for: on every compile of the program's sources.
hardening-check "$root/usr/bin/vorteno" >"$work/hardening.log" || true
cat "$work/hardening.log"
hardening-check --quiet --nocfprotection --nofortify "$root/usr/bin/vorteno" \
    || fail "hardening-check: $(grep -v ': yes' "$work/hardening.log" | tr -s ' ' | tr '\n' ';')"
compiles=$(grep -E '(^| )-c [^ ]*/(engine|window|form)/[^ ]*\.cpp' "$work/build.log" || true)
[ -n "$compiles" ] || fail "the build log shows no compile of the program's sources"
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -O2; do
    if grep -vF -- " $flag " <<<"$compiles" | grep -q .; then
        fail "a compile of the program's sources lacks $flag"
    fi
done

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

# Installing and removing touch the system: as root, or through sudo without
# a password, and one check at a time on the machine.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then
        as_root=(sudo -n)
    else
        skipped="not root and no sudo without a password: install and removal not checked"
    fi
fi
installed() { dpkg-query -W -f='${Status}' vorteno 2>/dev/null | grep -q 'install ok installed'; }
apt_get() {
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"
}

check_install_and_removal() {
    if dpkg-query -W -f='${Status}' vorteno 2>/dev/null | grep -qv 'not-installed'; then
        skipped="vorteno is already on this system: install and removal not checked"
        return 0
    fi
    if ! apt_get install -y --no-install-recommends "$deb" >"$work/install.log" 2>&1; then
        cat "$work/install.log"
        fail "apt-get could not install $(basename "$deb")"
        return 0
    fi
    installed || fail "dpkg does not list vorteno as installed"
    grep -i 'warning' "$work/install.log" && fail "installing warned"
    [ -x /usr/bin/vorteno ] || fail "no /usr/bin/vorteno after install"

    # What a software centre lists, and what man opens.
    appstreamcli get vorteno >"$work/appstream-get.log" 2>&1 \
        || { cat "$work/appstream-get.log"; fail "appstreamcli get vorteno finds no component"; }
    grep -q '^Identifier: vorteno ' "$work/appstream-get.log" \
        || fail "appstreamcli get vorteno: $(cat "$work/appstream-get.log")"
    local page
    page=$(MANPAGER=cat MANWIDTH=80 man vorteno 2>&1) || fail "man vorteno: $page"
    grep -q 'list the permutations of a word' <<<"$page" || fail "man vorteno shows no NAME line: $page"

    if ! apt_get purge -y vorteno >"$work/remove.log" 2>&1; then
        cat "$work/remove.log"
        fail "apt-get could not remove vorteno"
        return 0
    fi
    grep -i 'warning' "$work/remove.log" && fail "removing warned"
    dpkg-query -W -f='${Status}' vorteno 2>/dev/null | grep -qv 'not-installed' \
        && fail "dpkg still knows vorteno after purge: $(dpkg-query -W -f='${Status}' vorteno)"
    local file
    while read -r file; do
        [ ! -e "${file#.}" ] || fail "${file#.} is left after removal"
    done <<<"$packaged"
    # AppStream sees a removal at its next refresh, but not always by itself:
    # dpkg takes the metainfo folder away with the last file in it.
    "${as_root[@]}" appstreamcli refresh-cache --force >/dev/null 2>&1 || true
    if appstreamcli get vorteno >/dev/null 2>&1; then
        fail "appstreamcli still finds vorteno after removal"
    fi
}

if [ -z "$skipped" ]; then
    exec 9>/tmp/vorteno-package-check.lock
    flock 9
    check_install_and_removal
    flock -u 9
fi

[ "$failures" -eq 0 ] || exit 1
if [ -n "$skipped" ]; then
    echo "$(basename "$deb"): built, linted, contents and start checked; $skipped"
    exit 77
fi
echo "$(basename "$deb"): built, linted, contents, start, install and removal checked"
