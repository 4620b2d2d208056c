#!/usr/bin/env bash
# Under a 256 KiB stack every transcript keeps its bytes, its report and its
# status, the estimates on one CPU (the single-thread path) and on every
# CPU (the parallel path) alike: no working storage lives on a stack.
source "$(dirname "$0")/common.sh"

stack_kib=256

for input in "$transcripts"/*.in; do
    case=${input%.in}
    name=$(basename "$case")
    for cpus in one all; do
        if [ "$cpus" = one ]; then
            pin=(taskset -c "$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')")
        else
            pin=()
        fi
        (ulimit -s "$stack_kib"; exec timeout "$run_limit" "${pin[@]}" "$binary") \
            <"$input" >"$work/out" 2>"$work/err"
        expect_run "$name, $cpus CPU(s), $stack_kib KiB stack" "$?" "$(cat "$case.status")" \
            "$case.out" "$case.err"
    done
done
finish
