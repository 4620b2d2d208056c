#!/usr/bin/env bash
# 4 MiB answers made of repeat counts: chains "2*2*...*2*v", where each
# count replaces the one before and v is the value, and runs of asterisks,
# where each pair is a count and what is left over is the value. Each ends
# exactly like the short answer of the same form, which is checked against
# the transcript first. The limit on each run catches a reader that does not
# take such a line in one pass.
source "$(dirname "$0")/common.sh"

long=$((4 << 20))
base="$transcripts/acceptance"  # the label, n = 1, one count of 2, m = 0, ...

# pattern PIECE SIZE: PIECE over and over, SIZE bytes in all.
pattern() { yes "$1" | tr -d '\n' | head -c "$2"; }

# answers LINE: the acceptance answers with line LINE taken from standard
# input.
answers() {
    head -n $(($1 - 1)) "$base.in"
    cat
    printf '\n'
    tail -n +$(($1 + 1)) "$base.in"
}

run() { timeout "$run_limit" "$binary" >"$work/out" 2>"$work/err"; }

# The output up to the question for n, then the report of an illegal
# character.
head -n 1 "$base.in" | "$binary" >"$work/until_n" 2>/dev/null
run_failure_report "Illegal character in numeric input" >"$work/illegal"
printf '255\n' >"$work/illegal.status"
cp "$work/until_n" "$work/illegal.out"
cp "$work/illegal" "$work/illegal.err"

# check WHAT LINE EXPECTED SHORT LONG...: the short answer to line LINE
# ends as EXPECTED (.status, .out, .err); the 4 MiB answer printed by the
# command LONG... ends as the short one did.
check() {
    local what=$1 line=$2 expected=$3 short=$4
    shift 4
    printf '%s' "$short" | answers "$line" | run
    expect_run "$what, short: $short" "$?" "$(cat "$expected.status")" "$expected.out" "$expected.err"
    mv "$work/out" "$work/short_out"
    mv "$work/err" "$work/short_err"
    "$@" | answers "$line" | run
    expect_run "$what, 4 MiB" "$?" "$(cat "$expected.status")" "$work/short_out" "$work/short_err"
}

long_chain() { pattern '2*' $((long - 2)); printf '%s' "$1"; }
long_stars() { pattern '*' "$1"; printf '%s' "${2-}"; }

check "chain for n" 2 "$base" "2*2*1" long_chain 1
check "chain for the count" 3 "$base" "2*2*2" long_chain 2
check "chain for the label" 1 "$base" "2*2*A" long_chain A
check "odd run of asterisks for the label" 1 "$base" "***" long_stars $((long - 1))
check "even run of asterisks, then n" 2 "$base" "**1" long_stars $((long - 2)) 1
check "odd run of asterisks for n" 2 "$work/illegal" "***" long_stars $((long - 1))
check "chain for n, then an asterisk" 2 "$work/illegal" "2*2**1" long_chain '*1'
finish
