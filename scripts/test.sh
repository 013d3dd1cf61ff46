#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: once in a Release
# build, once with AddressSanitizer and UndefinedBehaviorSanitizer, the
# fuzzers for a short while each, and once in the Windows build under Wine.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_build_dependencies tests
install_packages "${WINDOWS_PACKAGES[@]}"

jobs=$(nproc)
build "$VORTENO_ROOT/build/release" -DVORTENO_BENCHMARKS=ON
(cd "$VORTENO_ROOT/build/release" && ctest --output-on-failure -j "$jobs")

build "$VORTENO_ROOT/build/sanitize" -DVORTENO_SANITIZE=ON -DVORTENO_BENCHMARKS=OFF
(cd "$VORTENO_ROOT/build/sanitize" && ctest --output-on-failure -j "$jobs")

# Every change meets the fuzzers: 30 s each, side by side (fuzz.sh --forever
# runs them for as long as one likes).
bash "$VORTENO_ROOT/scripts/fuzz.sh" --seconds 30

# The Windows build: vorteno.exe, its tests under Wine, the zip and the installer.
bash "$VORTENO_ROOT/scripts/windows.sh"
