# SPDX-License-Identifier: GPL-3.0-or-later
# The test command's stages: each one timed into build/stage-times.tsv
# (name, start and end in seconds from the first stage), some run in the
# background with their output held in a log until they are waited for.
# Sourced after setup.sh.

stage_times=$VORTENO_ROOT/build/stage-times.tsv
stage_logs=$VORTENO_ROOT/build/stage-logs
declare -A background_stages=()

start_stage_times() {
    mkdir -p "$stage_logs"
    printf 'stage\tstart\tend\n' >"$stage_times"
    stages_start=$SECONDS
    # A stage that fails ends the command: those in the background end with it.
    trap end_background_stages EXIT
}

record_stage() {
    printf '%s\t%d\t%d\n' "$1" $(($2 - stages_start)) $((SECONDS - stages_start)) >>"$stage_times"
}

# stage <name> <command...>
stage() {
    local name=$1 start=$SECONDS
    shift
    say "stage $name"
    "$@"
    record_stage "$name" "$start"
    say "stage $name: $((SECONDS - start)) s"
}

# in_background <name> <command...>: a stage in a process group of its own.
in_background() {
    local name=$1
    shift
    say "stage $name, in the background"
    set -m
    (
        start=$SECONDS
        status=0
        "$@" >"$stage_logs/$name.log" 2>&1 </dev/null || status=$?
        [ "$status" -ne 0 ] || record_stage "$name" "$start"
        exit "$status"
    ) &
    set +m
    background_stages[$name]=$!
}

# finish_background <name>: waits for it, shows what it wrote, and fails
# as it failed.
finish_background() {
    local name=$1 status=0
    wait "${background_stages[$name]}" || status=$?
    unset "background_stages[$name]"
    cat "$stage_logs/$name.log" >&2
    if [ "$status" -ne 0 ]; then
        say "stage $name failed (status $status)"
        exit "$status"
    fi
    say "stage $name: $(awk -F'\t' -v n="$name" '$1 == n { print $3 - $2 }' "$stage_times") s"
}

end_background_stages() {
    local pid
    for pid in "${background_stages[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null || true
    done
}

report_stage_times() {
    say "every stage passed in $((SECONDS - stages_start)) s:"
    awk -F'\t' 'NR > 1 { printf "  %-20s %6d s  (from %d s to %d s)\n", $1, $3 - $2, $2, $3 }' "$stage_times" >&2
}
