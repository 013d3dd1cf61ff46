#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The stress run: the Release and sanitizer suites, benchmarks and package
# checks aside, ROUNDS times side by side on every core while busy loops
# keep every core busy too. Each round has a seed of its own, printed at
# the start; the seeded suites take it. A failure's output is printed and
# kept in BUILD_DIR/stress/.
#
#   bash scripts/stress.sh [ROUNDS] [--build DIR]... [options of scripts/stress.py]
#
# ROUNDS is 10 unless given; the builds are build/release and build/sanitize
# unless given (test.sh makes both), each brought up to date first. The
# options: --jobs N (suites side by side), --load N and --nice N (the busy
# loops, one per core at nice 10 by default), --tests REGEX, --exclude REGEX.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

rounds=10
if [[ ${1:-} =~ ^[1-9][0-9]*$ ]]; then
    rounds=$1
    shift
fi
builds=()
options=()
while [ $# -gt 0 ]; do
    case $1 in
    --build)
        [ $# -ge 2 ] || { say "--build needs a directory"; exit 2; }
        builds+=("$2")
        shift 2
        ;;
    *)
        options+=("$1")
        shift
        ;;
    esac
done
[ ${#builds[@]} -gt 0 ] || builds=("$VORTENO_ROOT/build/release" "$VORTENO_ROOT/build/sanitize")

for dir in "${builds[@]}"; do
    if [ ! -f "$dir/CTestTestfile.cmake" ]; then
        say "$dir holds no build with tests: bash scripts/test.sh makes build/release and build/sanitize"
        exit 1
    fi
    cmake --build "$dir" >/dev/null
done
exec python3 "$VORTENO_ROOT/scripts/stress.py" "$rounds" "${builds[@]}" "${options[@]}"
