#!/usr/bin/env bash
# Every byte prefix of every transcript that ends normally: input that stops
# anywhere short of the last line feed ends the program with the end-of-input
# report and status 255, after output that the full run also begins with.
source "$(dirname "$0")/common.sh"

run_failure_report "Attempt to read past end of file" >"$work/expected_err"
checked=0
for status_file in "$transcripts"/*.status; do
    [ "$(cat "$status_file")" = 0 ] || continue
    case=${status_file%.status}
    name=$(basename "$case")
    size=$(stat -c %s "$case.in")
    for ((length = 0; length < size; ++length)); do
        head -c "$length" "$case.in" >"$work/in"
        timeout "$run_limit" "$binary" <"$work/in" >"$work/out" 2>"$work/err"
        status=$?
        what="$name cut to $length bytes"
        [ "$status" -eq 255 ] || fail "$what: status $status"
        cmp -s "$work/err" "$work/expected_err" || fail "$what: $(head -c 200 "$work/err")"
        out_size=$(stat -c %s "$work/out")
        { [ "$out_size" -le "$(stat -c %s "$case.out")" ] &&
            cmp -s -n "$out_size" "$work/out" "$case.out"; } ||
            fail "$what: output is not the start of $name.out"
        checked=$((checked + 1))
    done
done
[ "$checked" -gt 0 ] || fail "no transcript that ends normally"
finish
