#!/usr/bin/env bash
# Standard input a pipe in non-blocking mode, as a program that shares the
# descriptor may leave it, fed in small pieces with pauses: a read that
# finds nothing yet waits for more, so every transcript keeps its bytes, its
# report and its status; its output, too, to a non-blocking pipe.
source "$(dirname "$0")/common.sh"
feeder="$(dirname "$0")/../support/nonblocking.py"

for input in "$transcripts"/*.in; do
    case=${input%.in}
    name=$(basename "$case")
    timeout "$run_limit" python3 "$feeder" --output "$binary" <"$input" >"$work/out" 2>"$work/err"
    expect_run "$name, non-blocking input" "$?" "$(cat "$case.status")" "$case.out" "$case.err"
done
finish
