#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what the Debian package holds and declares: the control fields apt
# shows and resolves, its files, its icons against the sources, its menu
# entry and its AppStream data.
#   check-debian-contents.sh --deb <vorteno_1.00_amd64.deb> --version <1.00>
#       --icons <folder of vorteno-N.png> --work <scratch>
# Exits 77 (a failure for CTest) without dpkg-deb or appstreamcli, or without the package.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"
read_options deb version icons work -- "$@"
require_commands "dpkg, appstream" dpkg-deb appstreamcli
require_file "$deb" check-debian-build.sh
rm -rf "$work"
mkdir -p "$work"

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

# The programs, the menu entry, icons, AppStream data, manual page, licence,
# changelog and the source: no test, no library.
expected=(./usr/bin/vorteno
          ./usr/libexec/vorteno/vorteno-finestra
          ./usr/share/applications/vorteno.desktop
          ./usr/share/metainfo/vorteno.metainfo.xml
          ./usr/share/man/man1/vorteno.1.gz
          ./usr/share/man/it/man1/vorteno.1.gz
          ./usr/share/doc/vorteno/copyright
          ./usr/share/doc/vorteno/changelog.gz
          ./usr/share/doc/vorteno/vorteno-$version-sorgente.tar.gz)
for size in 16 32 48 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/vorteno.png")
done
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
if ! difference=$(diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$packaged")); then
    fail "the package holds other files than expected (< missing, > extra):"
    echo "$difference"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
# The source the window names: the tree, in one folder.
tarball=$root/usr/share/doc/vorteno/vorteno-$version-sorgente.tar.gz
if [ -f "$tarball" ]; then
    held=$(tar -tzf "$tarball")
    for needed in CMakeLists.txt LICENSE debian/control debian/rules dictionary/Dictionary.cpp window/AboutVorteno.cpp; do
        grep -qxF "vorteno-$version/$needed" <<<"$held" || fail "the source lacks $needed"
    done
    outside=$(grep -v "^vorteno-$version/" <<<"$held" | head -n 3 || true)
    [ -z "$outside" ] || fail "the source holds $outside outside vorteno-$version/"
    built=$(grep -E "^vorteno-$version/(obj-|build/|debian/(vorteno|tmp|\.debhelper)/)" <<<"$held" | head -n 3 || true)
    [ -z "$built" ] || fail "the source holds what the build made: $built"
fi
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
# The menu starts the window's program itself, sparing the command line's start.
[ "$exec_name" = /usr/libexec/vorteno/vorteno-finestra ] && [ -x "$root$exec_name" ] \
    || fail "Exec=$exec_name is not the installed window program"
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

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): control fields, files, icons, menu entry and AppStream data checked"
