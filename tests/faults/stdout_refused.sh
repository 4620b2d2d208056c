#!/usr/bin/env bash
# Standard output that refuses every write (/dev/full): the first piece is
# refused, and the report names the system error in the platform's words.
source "$(dirname "$0")/common.sh"

system_failure_report "$(platform_text ENOSPC)" >"$work/expected_err"
for case in road validation eof_at_prompt; do
    timeout "$run_limit" "$binary" <"$transcripts/$case.in" >/dev/full 2>"$work/err"
    status=$?
    [ "$status" -eq 255 ] || fail "$case to /dev/full: status $status"
    cmp -s "$work/err" "$work/expected_err" || fail "$case to /dev/full: $(head -c 200 "$work/err")"
done
finish
