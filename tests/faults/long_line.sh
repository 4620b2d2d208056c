#!/usr/bin/env bash
# A 64 MiB input line is read like any other: as the label, as the digits of
# an integer answer, and as a line of blanks that is passed over.
source "$(dirname "$0")/common.sh"

long=$((64 << 20))
base="$transcripts/acceptance"  # label, then n = 1 on the second line

# repeat CHAR COUNT: COUNT copies of CHAR on standard output.
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }

{ printf 'A'; repeat x $((long - 1)); printf '\n'; tail -n +2 "$base.in"; } |
    timeout "$run_limit" "$binary" >"$work/out" 2>"$work/err"
expect_run "64 MiB label" "$?" "$(cat "$base.status")" "$base.out" "$base.err"

{ head -n 1 "$base.in"; repeat 0 $((long - 1)); printf '1\n'; tail -n +3 "$base.in"; } |
    timeout "$run_limit" "$binary" >"$work/out" 2>"$work/err"
expect_run "64 MiB integer" "$?" "$(cat "$base.status")" "$base.out" "$base.err"

{ head -n 1 "$base.in"; repeat ' ' "$long"; printf '\n'; tail -n +2 "$base.in"; } |
    timeout "$run_limit" "$binary" >"$work/out" 2>"$work/err"
expect_run "64 MiB of blanks" "$?" "$(cat "$base.status")" "$base.out" "$base.err"
finish
