#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build, made on Debian: vorteno.exe and its tests with the
# static Qt that windows-toolchain.sh builds or finds in its cache, every
# suite run under Wine, and the zip and the installer, each checked under
# Wine.
#
#   bash scripts/windows.sh                 everything
#   bash scripts/windows.sh --install-only  only the Debian packages it needs
#   VORTENO_JOBS=2 bash scripts/windows.sh
#
# The build is build/windows; the toolchain's cache is
# ${XDG_CACHE_HOME:-~/.cache}/vorteno (VORTENO_CACHE to move it).
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# What the tests and the packages need besides the toolchain's own; the
# program carries witalian's word list. The installer's pages are driven
# on openbox and captured with ImageMagick, in locales made with localedef.
WINDOWS_TEST_PACKAGES=(wine wine64 fonts-wine xvfb xauth xdotool unzip nsis python3-pefile
                       qt6-translations-l10n fonts-liberation2 fonts-dejavu-core witalian
                       openbox x11-utils imagemagick locales)

jobs=${VORTENO_JOBS:-$(nproc)}
windows_build=$VORTENO_ROOT/build/windows

# vorteno.exe and the test programs, the tests run through Wine.
build_vorteno() {
    # CMake keeps a toolchain's paths in its cache: a build made with
    # another Qt (an older cache entry) starts again from nothing.
    if [ -f "$windows_build/CMakeCache.txt" ] &&
        ! { grep -qF "$WINDOWS_QT/" "$windows_build/CMakeCache.txt" &&
            grep -qF "$ICU_DATA_LIBRARY" "$windows_build/CMakeCache.txt"; }; then
        say "build/windows was made with another Qt: starting it again"
        rm -rf "$windows_build"
    fi
    say "vorteno.exe and its tests"
    cmake -S "$VORTENO_ROOT" -B "$windows_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_QT/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DICU_ROOT="$WINDOWS_QT" -DICU_DATA_LIBRARY_RELEASE="$ICU_DATA_LIBRARY" -DVORTENO_BENCHMARKS=OFF \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$VORTENO_ROOT/scripts/wine-run.sh;$windows_build/wine" >/dev/null
    cmake --build "$windows_build" --parallel "$jobs"
}

# One suite at a time: Wine's server serialises much of what they do, and
# side by side the window suites time each other out.
run_tests() {
    say "the tests under Wine"
    # Each suite once: a failure fails. Wine's child that now and then
    # reports no end is started again where a suite starts its children
    # (tests/ChildProcess.h); every such start is told here, also in a
    # suite that passed.
    local status=0
    (cd "$windows_build" && xvfb-run -a ctest --output-on-failure -j 1) || status=$?
    grep -h "starting it once more" "$windows_build/Testing/Temporary/LastTest.log" >&2 || true
    return "$status"
}

make_packages() {
    say "the zip and the installer"
    (cd "$windows_build" && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
    python3 "$VORTENO_ROOT/bench/windows_sizes.py" "$windows_build"
}

main() {
    install_packages "${WINDOWS_TEST_PACKAGES[@]}"
    if [ "${1:-}" = --install-only ]; then
        bash "$VORTENO_ROOT/scripts/windows-toolchain.sh" --install-only
        return 0
    fi
    local toolchain
    toolchain=$(bash "$VORTENO_ROOT/scripts/windows-toolchain.sh")
    { read -r WINDOWS_QT && read -r ICU_DATA_LIBRARY; } <<<"$toolchain"
    build_vorteno
    run_tests
    make_packages
}

main "$@"
