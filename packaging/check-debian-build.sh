#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from debian/ the way Debian does, for the checks
# that take it from the work folder: vorteno_<version>_<arch>.deb, its
# .changes and the build's log, build.log.
#   check-debian-build.sh --source <project> --version <1.00> --work <scratch>
# Exits 77 (a failure for CTest) where a packaging tool is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"
read_options source version work -- "$@"
require_commands "dpkg-dev, debhelper" dpkg dpkg-buildpackage dh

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
deb=$work/vorteno_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb")"; exit 1; }
echo "$(basename "$deb"): built"
