#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds a Release and starts Vorteno.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_build_dependencies
mapfile -t recommended < <(recommended_packages)
install_packages "${recommended[@]}"
# The benchmarks are built by the test command, which installs what they need.
configure "$VORTENO_ROOT/build/release" -DVORTENO_BENCHMARKS=OFF
cmake --build "$VORTENO_ROOT/build/release" --target vorteno

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    say "no display to open the window on; start it under one, e.g. xvfb-run -a bash scripts/run.sh"
    exit 1
fi
exec "$VORTENO_ROOT/build/release/program/vorteno"
