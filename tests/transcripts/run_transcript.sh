#!/usr/bin/env bash
# Runs the calculator on CASE.in and compares standard output, standard error
# and the exit status byte for byte with CASE.out, CASE.err and CASE.status.
# Usage: run_transcript.sh BINARY CASE   (CASE is the path without extension)
set -u

binary=$1
case_path=$2
actual=$(mktemp -d)
trap 'rm -rf "$actual"' EXIT

"$binary" <"$case_path.in" >"$actual/out" 2>"$actual/err"
echo "$?" >"$actual/status"

# `sed -n 'l 0'` shows every byte, so a missing CR or a trailing blank is
# visible in the hint; the comparison itself is cmp.
hint() {
    diff -u --label "expected $1" --label "actual $1" \
        <(sed -n 'l 0' "$2") <(sed -n 'l 0' "$3") | head -40
}

failed=0
for part in out err status; do
    if ! cmp "$case_path.$part" "$actual/$part"; then
        hint "$(basename "$case_path").$part" "$case_path.$part" "$actual/$part"
        failed=1
    fi
done
exit "$failed"
