#!/usr/bin/env bash
# Runs the calculator with the arguments of CASE.args (one a line, so an
# empty line is an empty argument) and no input, and compares standard
# output, standard error and the exit status byte for byte with CASE.out,
# CASE.err and CASE.status. Where CASE.to names a file, standard output goes
# there instead, and CASE.out is what is left to capture: nothing.
# Usage: run_command.sh BINARY CASE   (CASE is the path without extension)
set -u

binary=$1
case_path=$2
actual=$(mktemp -d)
trap 'rm -rf "$actual"' EXIT

mapfile -t arguments <"$case_path.args"
target="$actual/out"
if [ -f "$case_path.to" ]; then
    target=$(cat "$case_path.to")
    : >"$actual/out"
fi
"$binary" "${arguments[@]}" </dev/null >"$target" 2>"$actual/err"
echo "$?" >"$actual/status"

failed=0
for part in out err status; do
    if ! cmp "$case_path.$part" "$actual/$part"; then
        diff -u --label "expected $part" --label "actual $part" \
            <(sed -n 'l 0' "$case_path.$part") <(sed -n 'l 0' "$actual/$part") | head -40
        failed=1
    fi
done
exit "$failed"
