#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package with apt-get, finds it as AppStream does and
# its manual page as man does, and removes it: nothing of it may be left.
# As root, or through sudo without a password, and one check at a time on
# the machine.
#   check-debian-install.sh --deb <vorteno_1.00_amd64.deb> --work <scratch>
# Exits 77 (a failure for CTest) without apt-get or appstreamcli, without the package,
# or where it could not install it: no root, or vorteno already installed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"
read_options deb work -- "$@"
require_commands "apt, appstream" apt-get appstreamcli dpkg-deb
require_file "$deb" check-debian-build.sh
rm -rf "$work"
mkdir -p "$work"

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then
        as_root=(sudo -n)
    else
        echo "not root and no sudo without a password"
        exit 77
    fi
fi
installed() { dpkg-query -W -f='${Status}' vorteno 2>/dev/null | grep -q 'install ok installed'; }
known() { dpkg-query -W -f='${Status}' vorteno 2>/dev/null | grep -qv 'not-installed'; }
apt_get() {
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"
}

check_install_and_removal() {
    if known; then
        echo "vorteno is already on this system"
        exit 77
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
    known && fail "dpkg still knows vorteno after purge: $(dpkg-query -W -f='${Status}' vorteno)"
    local file
    while read -r file; do
        [ ! -e "${file#.}" ] || fail "${file#.} is left after removal"
    done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }')
    # AppStream sees a removal at its next refresh, but not always by itself:
    # dpkg takes the metainfo folder away with the last file in it.
    "${as_root[@]}" appstreamcli refresh-cache --force >/dev/null 2>&1 || true
    if appstreamcli get vorteno >/dev/null 2>&1; then
        fail "appstreamcli still finds vorteno after removal"
    fi
}

# Other build trees run this check too: one install at a time.
exec 9>/tmp/vorteno-package-check.lock
flock 9
check_install_and_removal
flock -u 9

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): installed, found by AppStream and man, removed"
