#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: once in a Release
# build, once with AddressSanitizer and UndefinedBehaviorSanitizer, the
# fuzzers for a short while each, and once in the Windows build under Wine.
#
# The stages overlap where they do not wait for each other: the Windows
# toolchain, when the cache lacks it, builds from the start beside the
# Linux stages, and the sanitizer stage runs beside the Wine suites, which
# take one suite at a time. Each stage's time goes to build/stage-times.tsv.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$VORTENO_ROOT/scripts/stages.sh"

install_everything() {
    install_build_dependencies tests
    install_packages "${WINDOWS_PACKAGES[@]}"
    bash "$VORTENO_ROOT/scripts/windows.sh" --install-only
}

start_stage_times
stage install install_everything
# Refuses at once, before any stage, when the toolchain cannot be built in time here.
bash "$VORTENO_ROOT/scripts/windows-toolchain.sh" --check-time
in_background windows-toolchain bash "$VORTENO_ROOT/scripts/windows-toolchain.sh"

jobs=$(nproc)
stage release build "$VORTENO_ROOT/build/release" -DVORTENO_BENCHMARKS=ON
stage release-tests ctest --test-dir "$VORTENO_ROOT/build/release" --output-on-failure -j "$jobs"

# The same suites, benchmarks and package checks aside, three rounds side by
# side on busy cores: a race that a quiet run lets pass shows here. The
# comparison with an, three quarters of the suites' CPU time and no timing
# in it, has run once above.
stage stress bash "$VORTENO_ROOT/scripts/stress.sh" 3 --build "$VORTENO_ROOT/build/release" \
    --exclude '^phrases_against_an$'

# Every change meets the fuzzers: 30 s each, side by side (fuzz.sh --forever
# runs them for as long as one likes).
stage fuzz bash "$VORTENO_ROOT/scripts/fuzz.sh" --seconds 30

finish_background windows-toolchain
sanitizer_stage() {
    build "$VORTENO_ROOT/build/sanitize" -DVORTENO_SANITIZE=ON -DVORTENO_BENCHMARKS=OFF
    ctest --test-dir "$VORTENO_ROOT/build/sanitize" --output-on-failure -j "$jobs"
}
in_background sanitize sanitizer_stage
# The Windows build: vorteno.exe, its tests under Wine, the zip and the installer.
stage windows bash "$VORTENO_ROOT/scripts/windows.sh"
finish_background sanitize
report_stage_times
