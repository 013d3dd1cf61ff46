#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets of fuzz/ with clang in build/fuzz and runs
# each over a copy of its seeds for a bounded time. Exits non-zero when a
# target finds a crash, whose input it leaves under build/fuzz/crashes/.
#
#   bash scripts/fuzz.sh [--seconds N | --forever] [--target NAME]...
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

all_targets=(fuzz_text fuzz_engine fuzz_commandline fuzz_dictionary)
seconds=30
targets=()

usage() {
    say "usage: fuzz.sh [--seconds N | --forever] [--target NAME]... (targets: ${all_targets[*]})"
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
    --seconds)
        [ $# -ge 2 ] && [[ $2 =~ ^[1-9][0-9]*$ ]] || usage
        seconds=$2
        shift 2
        ;;
    --forever)
        # libFuzzer's "no limit".
        seconds=0
        shift
        ;;
    --target)
        [ $# -ge 2 ] && [[ " ${all_targets[*]} " == *" $2 "* ]] || usage
        [[ " ${targets[*]} " == *" $2 "* ]] || targets+=("$2")
        shift 2
        ;;
    *)
        usage
        ;;
    esac
done
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

# clang and its libFuzzer runtime are Build-Depends of the tests.
install_build_dependencies tests
if ! command -v clang++ >/dev/null; then
    say "clang++ not found: install the Debian package clang"
    exit 1
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n' >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>"$probe/errors"; then
    say "clang++ cannot link a libFuzzer target: install the Debian package libclang-rt-dev"
    cat "$probe/errors" >&2
    exit 1
fi

build_dir=$VORTENO_ROOT/build/fuzz
CC=clang CXX=clang++ cmake -S "$VORTENO_ROOT" -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTENO_FUZZERS=ON -DVORTENO_SANITIZE=ON \
    -DBUILD_TESTING=OFF -DVORTENO_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --target "${targets[@]}"

if [ "$seconds" -eq 0 ]; then
    say "fuzzing ${targets[*]} until stopped"
else
    say "fuzzing ${targets[*]} for $seconds s each, side by side"
fi

# run_target <name>: its log in build/fuzz/logs/<name>.log. The tracked
# seeds are copied, never written: what libFuzzer adds goes to the copy.
run_target() {
    local target=$1
    local corpus=$build_dir/corpus/$target crashes=$build_dir/crashes/$target
    local dictionary=$VORTENO_ROOT/fuzz/$target.dict options=()
    mkdir -p "$corpus" "$crashes"
    cp -n "$VORTENO_ROOT/fuzz/corpus/$target/"* "$corpus/"
    [ ! -f "$dictionary" ] || options+=("-dict=$dictionary")
    UBSAN_OPTIONS=print_stacktrace=1 "$build_dir/fuzz/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$crashes/" "${options[@]}" "$corpus" >"$build_dir/logs/$target.log" 2>&1
}

mkdir -p "$build_dir/logs"
pids=()
end_targets() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap 'end_targets; exit 130' INT TERM
for target in "${targets[@]}"; do
    run_target "$target" &
    pids+=($!)
done

failed=0
for index in "${!targets[@]}"; do
    target=${targets[$index]}
    log=$build_dir/logs/$target.log
    status=0
    wait "${pids[$index]}" || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ "$status" -eq 0 ]; then
        say "$target: $(grep '^Done [0-9]* runs' "$log" | tail -n 1 || echo "${runs:-?} runs"), nothing found"
    else
        failed=1
        say "$target: FOUND a failure after ${runs:-?} runs (status $status); the report:"
        sed -n '/^==[0-9]*==\|^fuzz: broken\|runtime error\|^SUMMARY/,$p' "$log" | head -n 60 >&2
        say "$target: the input is kept in $build_dir/crashes/$target/; the whole log is $log"
    fi
done
exit "$failed"
