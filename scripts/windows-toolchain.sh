#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The toolchain of the Windows build, made on Debian: a static Qt with ICU
# for MinGW-w64, built once from Debian's own sources and kept in a cache
# outside the clone. Prints two lines, the only ones it writes to standard
# output: Qt's prefix and the ICU data library that the program links;
# what it does goes to standard error. Of ICU's data the program
# carries only the items cmake/icu-data-items.txt lists.
#
#   bash scripts/windows-toolchain.sh
#   VORTENO_JOBS=2 bash scripts/windows-toolchain.sh
#
# The cache is ${XDG_CACHE_HOME:-~/.cache}/vorteno (VORTENO_CACHE to move it).
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# What the built toolchain depends on besides the sources: the compiler and
# the runtime it links into every program.
MINGW_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev)
WINDOWS_TOOLCHAIN_PACKAGES=(g++ make cmake ninja-build perl dpkg-dev qt6-base-dev qt6-base-dev-tools
                            libicu-dev icu-devtools "${MINGW_PACKAGES[@]}")

jobs=${VORTENO_JOBS:-$(nproc)}
cache=${VORTENO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vorteno}

# What Qt for Windows is built with. Changing any of it, or the versions of
# Qt, ICU and the compiler, names a new cache entry, so an old build is never
# taken for a new one. Built for size and without what Vorteno never shows:
# a static program still carries every widget that the widgets'
# accessibility names, and what Qt's dialogs and dates could reach (time
# zones, MIME types, JPEG). Direct2D stays: Qt builds its DirectWrite font
# engine only with it.
QT_OPTIONS=(-release -static -static-runtime -xplatform win32-g++
            -nomake examples -nomake tests -optimize-size
            -icu -no-opengl -no-dbus -no-zstd -no-ico
            -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml
            -no-feature-printsupport -no-feature-vulkan -no-feature-tabletevent
            -qt-zlib -qt-pcre -qt-libpng -no-libjpeg -qt-harfbuzz -qt-freetype
            -no-feature-timezone -no-feature-mimetype -no-feature-xmlstream -no-feature-pdf
            -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
            -no-feature-sessionmanager -no-feature-gestures -no-feature-scroller
            -no-feature-graphicsview -no-feature-style-stylesheet -no-feature-mdiarea
            -no-feature-calendarwidget -no-feature-undocommand -no-feature-colordialog
            -no-feature-fontdialog -no-feature-wizard -no-feature-splashscreen -no-feature-lcdnumber
            -no-feature-dial -no-feature-toolbox -no-feature-syntaxhighlighter
            -no-feature-fontcombobox -no-feature-keysequenceedit
            -no-feature-islamiccivilcalendar -no-feature-jalalicalendar -no-feature-itemmodeltester)
ICU_COMMON_OPTIONS=(--disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex)
ICU_OPTIONS=(--enable-static --disable-shared --disable-tools "${ICU_COMMON_OPTIONS[@]}")
TOOLCHAIN=$VORTENO_ROOT/cmake/mingw-w64-x86_64.cmake
# What building the toolchain cost when it was last measured.
TOOLCHAIN_COST=$VORTENO_ROOT/cmake/windows-toolchain-cost.txt
ICU_DATA_ITEMS=$VORTENO_ROOT/cmake/icu-data-items.txt
# Qt's host tools, for moc, uic and rcc: a cross build has no library
# architecture of its own to find them by.
HOST_QT_CMAKE_DIR=/usr/lib/$(gcc -dumpmachine 2>/dev/null || echo x86_64-linux-gnu)/cmake

run_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# apt-get source needs deb-src entries: the same archives the machine already
# uses, read from its own configuration.
enable_source_packages() {
    local sources=/etc/apt/sources.list.d/debian.sources
    local entry=/etc/apt/sources.list.d/vorteno-deb-src.sources
    [ -f "$entry" ] && return 0
    if [ ! -f "$sources" ]; then
        say "no $sources: add deb-src entries for qt6-base and icu by hand"
        exit 1
    fi
    say "adding deb-src entries derived from $sources"
    sed 's/^Types:.*/Types: deb-src/' "$sources" | run_as_root tee "$entry" >/dev/null
    run_as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
}

# source_tree <package> <version>: prints the unpacked, patched source tree
source_tree() {
    local package=$1 version=$2 dir
    mkdir -p "$cache/src"
    dir=$(find "$cache/src" -maxdepth 1 -type d -name "$package-$version*" | head -n 1)
    if [ -z "$dir" ]; then
        enable_source_packages
        (cd "$cache/src" && apt-get source -qq "$package=$(source_package_version "$package")" >/dev/null 2>&1 ||
            apt-get source -qq "$package" >/dev/null)
        dir=$(find "$cache/src" -maxdepth 1 -type d -name "$package-$version*" | head -n 1)
    fi
    [ -n "$dir" ] || { say "no source of $package $version"; exit 1; }
    printf '%s\n' "$dir"
}

# The Debian version of the installed package built from <source package>.
source_package_version() {
    case $1 in
        qt6-base) dpkg-query -W -f='${Version}' qt6-base-dev-tools ;;
        icu) dpkg-query -W -f='${Version}' libicu-dev 2>/dev/null || dpkg-query -W -f='${Version}' icu-devtools ;;
    esac
}

# ICU's cross build runs tools built for this machine from a native build.
# They only package the data, so they are built without optimisation, which
# halves their compile.
build_icu() {
    local prefix=$1 source work
    source=$(source_tree icu "$ICU_VERSION")/source
    work=$cache/work/icu-$ICU_VERSION
    if [ ! -f "$work/native/.complete" ]; then
        say "ICU $ICU_VERSION: native tools"
        rm -rf "$work/native"
        mkdir -p "$work/native"
        (cd "$work/native" &&
            "$source/configure" "${ICU_COMMON_OPTIONS[@]}" CFLAGS=-O0 CXXFLAGS=-O0 >configure.log &&
            make -j "$jobs" >build.log 2>&1 && touch .complete) || { tail -n 30 "$work/native/build.log"; exit 1; }
    fi
    say "ICU $ICU_VERSION: static libraries for Windows"
    rm -rf "$work/cross"
    mkdir -p "$work/cross"
    (cd "$work/cross" &&
        "$source/configure" --host=x86_64-w64-mingw32 --with-cross-build="$work/native" --prefix="$prefix" \
            CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix "${ICU_OPTIONS[@]}" >configure.log &&
        make -j "$jobs" >build.log 2>&1) || { tail -n 30 "$work/cross/build.log"; exit 1; }
    mkdir -p "$prefix/bin"
    (cd "$work/cross" && make install >install.log 2>&1) || { tail -n 30 "$work/cross/install.log"; exit 1; }
    # ICU names its static libraries for MinGW with an "s" that CMake's
    # FindICU expects of MSVC only, and installs the data library into bin/.
    # Qt links against this full data; the program links the kept items.
    mv "$prefix/bin/sicudt.a" "$prefix/lib/libicudt.a"
    mv "$prefix/lib/libsicuuc.a" "$prefix/lib/libicuuc.a"
    mv "$prefix/lib/libsicuin.a" "$prefix/lib/libicuin.a"
    rm -rf "$work"
}

build_qt() {
    local prefix=$1 source work
    source=$(source_tree qt6-base "$QT_VERSION")
    work=$cache/work/qt
    rm -rf "$work"
    mkdir -p "$work"
    say "Qt $QT_VERSION for Windows: configuring"
    (cd "$work" && "$source/configure" -prefix "$prefix" -qt-host-path /usr "${QT_OPTIONS[@]}" -- \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" -DICU_ROOT="$prefix" \
        -DQT_HOST_PATH_CMAKE_DIR="$HOST_QT_CMAKE_DIR" >"$work/configure.log" 2>&1) ||
        { tail -n 40 "$work/configure.log"; exit 1; }
    say "Qt $QT_VERSION for Windows: building on $jobs cores"
    (cd "$work" && cmake --build . --parallel "$jobs" >"$work/build.log" 2>&1) ||
        { grep -m 20 -B 5 -A 20 'error' "$work/build.log"; exit 1; }
    (cd "$work" && cmake --install . >/dev/null)
    rm -rf "$work"
}

# What the toolchain is made of: the sources' Debian versions, the options,
# the compiler, the MinGW runtime it links in, and the toolchain file.
toolchain_inputs() {
    printf '%s\n' "qt6-base $(source_package_version qt6-base)" "icu $(source_package_version icu)" \
        "${QT_OPTIONS[*]}" "${ICU_OPTIONS[*]}"
    dpkg-query -W -f='${Package} ${Version}\n' "${MINGW_PACKAGES[@]}"
    cat "$TOOLCHAIN"
}

# The cache entry of the static Qt and ICU for Windows.
find_windows_qt() {
    ICU_VERSION=$(source_package_version icu | sed 's/-.*//')
    WINDOWS_QT=$cache/qt-$QT_VERSION-icu-$ICU_VERSION-mingw64-$(toolchain_inputs | sha256sum | cut -c1-12)
}

# The static Qt and ICU for Windows, from the cache or built into it.
windows_qt() {
    if [ -f "$WINDOWS_QT/.complete" ]; then
        say "Qt for Windows from the cache: $WINDOWS_QT"
        return 0
    fi
    local started=$SECONDS
    if [ ! -f "$WINDOWS_QT/.icu-complete" ]; then
        rm -rf "$WINDOWS_QT"
        mkdir -p "$WINDOWS_QT"
        # Qt's own toolchain file loads this one by its path: it lives with Qt.
        cp "$TOOLCHAIN" "$WINDOWS_QT/mingw-w64-x86_64.cmake"
        build_icu "$WINDOWS_QT"
        touch "$WINDOWS_QT/.icu-complete"
    fi
    build_qt "$WINDOWS_QT"
    # What the build cost, for the time check (scripts/measure-test-command.py
    # records it in the tree): the processor time of this shell's children.
    # (times must run in this shell, not in a command substitution's.)
    local usage cpu
    usage=$(mktemp)
    times >"$usage"
    cpu=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } printf "%d", s }' "$usage")
    rm -f "$usage"
    printf 'cpu_seconds %s\nreference_seconds %s\nwall_seconds %s\ncores %s\n' \
        "$cpu" "$(reference_compile_seconds)" $((SECONDS - started)) "$jobs" >"$WINDOWS_QT/build-cost"
    touch "$WINDOWS_QT/.complete"
}

# The processor time of one compile that stands for the toolchain's: the
# standard library's headers, built with the cross compiler as Qt is.
# The faster of two, as a busy machine slows the first.
reference_compile_seconds() {
    local TIMEFORMAT=%3U+%3S
    {
        time printf '#include <bits/stdc++.h>\n' |
            x86_64-w64-mingw32-g++-posix -std=c++17 -Os -x c++ -c -o /dev/null - 2>/dev/null
        time printf '#include <bits/stdc++.h>\n' |
            x86_64-w64-mingw32-g++-posix -std=c++17 -Os -x c++ -c -o /dev/null - 2>/dev/null
    } 2>&1 | awk -F+ 'NR == 1 || $1 + $2 < best { best = $1 + $2 } END { print best }'
}

# Refuses at once when the cache lacks the toolchain and building it on
# this machine's cores would take longer than the test command allows it
# (VORTENO_TOOLCHAIN_MINUTES, 60 by default: CI allows the whole command
# 90, and the Linux stages run beside the toolchain; 0 allows any time).
# The cost comes from the last measured build, scaled by a reference
# compile here.
check_time() {
    find_windows_qt
    if [ -f "$WINDOWS_QT/.complete" ]; then
        return 0
    fi
    local limit=${VORTENO_TOOLCHAIN_MINUTES:-60} cpu reference here minutes
    [ "$limit" -gt 0 ] || return 0
    cpu=$(awk '$1 == "cpu_seconds" { print $2 }' "$TOOLCHAIN_COST")
    reference=$(awk '$1 == "reference_seconds" { print $2 }' "$TOOLCHAIN_COST")
    here=$(reference_compile_seconds)
    minutes=$(awk -v cpu="$cpu" -v here="$here" -v reference="$reference" -v jobs="$jobs" \
        'BEGIN { printf "%d", cpu * here / reference / jobs / 60 + 1 }')
    if [ "$minutes" -gt "$limit" ]; then
        say "the Windows toolchain is not in the cache ($cache), and building it on $jobs cores here would take" \
            "about $minutes minutes, more than the $limit the test command allows it"
        say "build it once beforehand (bash scripts/windows-toolchain.sh), or run on a machine with more cores"
        exit 1
    fi
    say "the Windows toolchain is not in the cache: building it on $jobs cores should take about $minutes minutes"
}

# The items the list keeps, without its comments.
kept_icu_items() {
    sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$ICU_DATA_ITEMS" | LC_ALL=C sort -u
}

# make_icu_data_library <libicudt.a> <work folder>: ICU's static data
# library holding only the kept items of the data Debian's source carries
# prebuilt (ICU's data filter needs the data's sources, which it lacks).
# Debian's icupkg and genccode are those of the same ICU.
make_icu_data_library() {
    local library=$1 work=$2 source full package missing
    source=$(source_tree icu "$ICU_VERSION")/source
    full=$(find "$source/data/in" -maxdepth 1 -name 'icudt*.dat' | head -n 1)
    [ -n "$full" ] || { say "no prebuilt data in $source/data/in"; exit 1; }
    package=$(basename "$full" .dat)
    mkdir -p "$work/kept"
    icupkg -l "$full" | LC_ALL=C sort >"$work/all.txt"
    kept_icu_items >"$work/kept.txt"
    missing=$(LC_ALL=C comm -13 "$work/all.txt" "$work/kept.txt")
    if [ -n "$missing" ]; then
        say "$(basename "$ICU_DATA_ITEMS") names what ICU $ICU_VERSION's data does not hold:" $missing
        exit 1
    fi
    LC_ALL=C comm -23 "$work/all.txt" "$work/kept.txt" >"$work/removed.txt"
    # The root's break rules name every kind of break, kept or not: what
    # is used is tests/tst_icudata's to check.
    icupkg --ignore-deps -r "$work/removed.txt" "$full" "$work/kept/$package.dat" >"$work/icupkg.log" 2>&1 ||
        { cat "$work/icupkg.log"; exit 1; }
    if ! icupkg --ignore-deps -l "$work/kept/$package.dat" | LC_ALL=C sort | cmp -s - "$work/kept.txt"; then
        say "$package.dat does not hold the items kept"
        exit 1
    fi
    # The symbol ICU's code looks its data up by, icudt72_dat: the data's
    # name without its endianness letter.
    genccode -q -a gcc-mingw64 -e "${package%?}" -d "$work" "$work/kept/$package.dat" >/dev/null
    x86_64-w64-mingw32-gcc-posix -c "$work/${package}_dat.S" -o "$work/${package}_dat.o"
    rm -f "$library"
    x86_64-w64-mingw32-ar rcs "$library" "$work/${package}_dat.o"
    say "ICU's data: $(wc -l <"$work/kept.txt") of $(wc -l <"$work/all.txt") items," \
        "$(stat -c %s "$work/kept/$package.dat") of $(stat -c %s "$full") bytes"
}

# ICU's data library holding only the kept items, in a cache entry of its
# own beside the Qt: a new list makes a new data library and never a new Qt.
kept_icu_data() {
    local key entry
    key=$(kept_icu_items | cat - <(printf '%s\n' "$ICU_VERSION" "$(dpkg-query -W -f='${Version}' icu-devtools)" \
                                       "$(dpkg-query -W -f='${Package} ${Version}\n' "${MINGW_PACKAGES[@]}")") | sha256sum | cut -c1-12)
    entry=$cache/icu-$ICU_VERSION-data-$key
    ICU_DATA_LIBRARY=$entry/libicudt.a
    if [ -f "$entry/.complete" ]; then
        say "ICU's reduced data from the cache: $entry"
        return 0
    fi
    say "ICU's data reduced to $(basename "$ICU_DATA_ITEMS"): $entry"
    rm -rf "$entry"
    mkdir -p "$entry/work"
    make_icu_data_library "$ICU_DATA_LIBRARY" "$entry/work"
    rm -rf "$entry/work"
    touch "$entry/.complete"
}

usage() {
    say "usage: windows-toolchain.sh [--install-only | --check-time]"
    exit 2
}

main() {
    # Only the two lines on standard output, for the caller to read.
    exec 3>&1 1>&2
    [ $# -le 1 ] || usage
    install_packages "${WINDOWS_TOOLCHAIN_PACKAGES[@]}"
    # The same Qt as the host tools that build it: 6.4.2+dfsg gives 6.4.2.
    QT_VERSION=$(dpkg-query -W -f='${source:Upstream-Version}' qt6-base-dev-tools)
    QT_VERSION=${QT_VERSION%%+*}
    case ${1:-} in
    --install-only) return 0 ;;
    --check-time) check_time; return 0 ;;
    '') ;;
    *) usage ;;
    esac
    # Two clones building at once would share the cache's work folders: one
    # builds, the other waits and then takes the finished entry.
    mkdir -p "$cache"
    exec 9>"$cache/.lock"
    flock 9
    find_windows_qt
    windows_qt
    kept_icu_data
    printf '%s\n' "$WINDOWS_QT" "$ICU_DATA_LIBRARY" >&3
}

main "$@"
