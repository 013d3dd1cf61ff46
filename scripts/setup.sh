# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh and test.sh: installs what is missing and builds.
# Sourced, not run.

set -euo pipefail

VORTENO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and testing need is listed once, as debian/control's
# Build-Depends; the packages only the tests use carry the nocheck profile.
# Running takes what the package recommends besides.

# The Windows resource compiler, for the Windows resource check.
WINDOWS_PACKAGES=(binutils-mingw-w64-x86-64)

say() { printf 'vorteno: %s\n' "$*" >&2; }

missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s\n' "$package"
        fi
    done
}

# as_root_apt_get <what is missing> <apt-get arguments...>: as root or
# through sudo; where it can do neither, it names what is missing and stops.
as_root_apt_get() {
    local missing=$1
    shift
    local apt=(apt-get -o DPkg::Lock::Timeout=600)
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null; then
            apt=(sudo "${apt[@]}")
        else
            say "missing Debian packages: $missing"
            say "run as root or install sudo, or install them: apt-get $*"
            exit 1
        fi
    fi
    say "installing $missing"
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" "$@" >/dev/null
}

install_packages() {
    if ! command -v dpkg-query >/dev/null; then
        say "this is not a Debian system; install by hand: $*"
        exit 1
    fi
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    as_root_apt_get "${missing[*]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# The packages debian/control's binary package recommends.
recommended_packages() {
    awk '/^#/ { next } /^[^ ]/ { listed = /^Recommends:/ } listed' "$VORTENO_ROOT/debian/control" \
        | sed 's/^Recommends://' | tr ',' '\n' | tr -d ' \t' | sed '/^$/d'
}

# install_build_dependencies [tests]: debian/control's Build-Depends, without
# the test-only ones unless asked for.
install_build_dependencies() {
    local profile=(-P nocheck)
    [ "${1:-}" != tests ] || profile=()
    if ! command -v dpkg-query >/dev/null; then
        say "this is not a Debian system; install by hand what debian/control's Build-Depends name"
        exit 1
    fi
    local unmet="dpkg-dev and the Build-Depends of debian/control"
    if command -v dpkg-checkbuilddeps >/dev/null; then
        if unmet=$(cd "$VORTENO_ROOT" && dpkg-checkbuilddeps "${profile[@]}" 2>&1); then
            return 0
        fi
        unmet=${unmet##*Unmet build dependencies: }
    fi
    as_root_apt_get "$unmet" build-dep -y -qq --no-install-recommends "${profile[@]}" "$VORTENO_ROOT"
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
