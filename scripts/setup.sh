# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh and test.sh: installs what is missing and builds.
# Sourced, not run.

set -euo pipefail

VORTENO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the program needs to build and run.
BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools libicu-dev libbenchmark-dev fonts-liberation2 fonts-dejavu-core)
# Further packages for the tests: an X server, a window manager, key
# injection, the accessibility bus, the Windows resource compiler, packaging,
# Unicode's conformance files.
TEST_PACKAGES=(xvfb xauth openbox xdotool wmctrl dbus at-spi2-core gir1.2-atspi-2.0 python3-gi
               binutils-mingw-w64-x86-64 dpkg-dev file desktop-file-utils x11-utils unicode-data)

say() { printf 'vorteno: %s\n' "$*" >&2; }

missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s\n' "$package"
        fi
    done
}

install_packages() {
    if ! command -v dpkg-query >/dev/null; then
        say "this is not a Debian system; install by hand: $*"
        exit 1
    fi
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0

    local apt=(apt-get)
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null; then
            apt=(sudo apt-get)
        else
            say "missing Debian packages: ${missing[*]}"
            say "run as root or install sudo, or install them: apt-get install ${missing[*]}"
            exit 1
        fi
    fi
    say "installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# configure <directory> [cmake options...]
configure() {
    local dir=$1
    shift
    cmake -S "$VORTENO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}

# build <directory> [cmake options...]: configures and builds everything
build() {
    configure "$@"
    cmake --build "$1"
}
