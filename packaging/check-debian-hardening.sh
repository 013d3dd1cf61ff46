#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks how the programs in the Debian package were hardened: as
# hardening-check sees it, and in the flags of every compile of its sources
# in the package build's log.
#   check-debian-hardening.sh --deb <vorteno_1.00_amd64.deb>
#       --build-log <build.log> --work <scratch>
# Exits 77 (a failure for CTest) without hardening-check, or without the package.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"
read_options deb build-log work -- "$@"
require_commands "dpkg, devscripts" dpkg-deb hardening-check
require_file "$deb" check-debian-build.sh
require_file "$build_log" check-debian-build.sh
rm -rf "$work"
mkdir -p "$work"
dpkg-deb -x "$deb" "$work/root"
programs=("$work/root/usr/bin/vorteno" "$work/root/usr/libexec/vorteno/vorteno-finestra")

# Two of hardening-check's checks cannot pass here: Debian 12's C start
# files carry no control-flow marks, so it finds none in any program; and
# where no call to a fortifiable function has a size the compiler can check,
# it finds only unfortified ones. Fortification is then checked where it is
# asked for: on every compile of the program's sources, which are all the
# package build compiles, as it builds no test.
for program in "${programs[@]}"; do
    hardening-check "$program" >"$work/hardening.log" || true
    cat "$work/hardening.log"
    hardening-check --quiet --nocfprotection --nofortify "$program" \
        || fail "hardening-check: $(grep -v ': yes' "$work/hardening.log" | tr -s ' ' | tr '\n' ';')"
done
compiles=$(grep -E '(^| )-c [^ ]*\.cpp' "$build_log" || true)
[ -n "$compiles" ] || fail "the build log shows no compile of the program's sources"
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -O2; do
    if grep -vF -- " $flag " <<<"$compiles" | grep -q .; then
        fail "a compile of the program's sources lacks $flag"
    fi
done

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): both programs are hardened"
