#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows toolchain's time check: with an empty cache it refuses at once
# when the estimate is over the limit, naming the estimate and the cores,
# and lets a long enough limit through; it never starts building.
#
#   check-windows-toolchain-time.sh <scripts/windows-toolchain.sh>
set -uo pipefail
source "$(dirname "$0")/../scripts/shell-helpers.sh"
toolchain=$1
cache=$(mktemp -d)
on_exit rm -rf "$cache"

output=$(VORTENO_CACHE=$cache VORTENO_JOBS=2 VORTENO_TOOLCHAIN_MINUTES=1 bash "$toolchain" --check-time 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "a limit of 1 minute: status $status, not 1"
[[ $output == *"on 2 cores here would take about "*" minutes, more than the 1 the test command allows it"* ]] ||
    fail "a limit of 1 minute: no sentence with the estimate: $output"

output=$(VORTENO_CACHE=$cache VORTENO_JOBS=2 VORTENO_TOOLCHAIN_MINUTES=100000 bash "$toolchain" --check-time 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "a limit of 100000 minutes: status $status: $output"
[[ $output == *"building it on 2 cores should take about "* ]] || fail "no estimate said: $output"

[ -z "$(ls -A "$cache")" ] || fail "the check wrote into the cache: $(ls -A "$cache")"
exit $((failures > 0))
