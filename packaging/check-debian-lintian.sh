#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs lintian on the source and the binary package that check-debian-build.sh
# built, every tag shown; errors and warnings fail.
#   check-debian-lintian.sh --changes <vorteno_1.00_amd64.changes>
# Exits 77 (a failure for CTest) without lintian or without the package.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/shell-helpers.sh"
read_options changes -- "$@"
require_commands lintian lintian
require_file "$changes" check-debian-build.sh

status=0
report=$(lintian --fail-on error,warning --info --pedantic "$changes" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || { echo "FAIL: lintian found errors or warnings"; exit 1; }
echo "$(basename "$changes"): lintian found no error and no warning"
