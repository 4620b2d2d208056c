#!/usr/bin/env bash
# A table on a standard input in non-blocking mode, fed in pieces with
# pauses, and an output far larger than a pipe holds to a non-blocking pipe
# read slowly: reads wait for the rest and writes for room, so the bytes
# are those of a file run, with status 0 and nothing on standard error.
# Usage: nonblocking.sh BINARY
set -u
binary=$1
feeder="$(dirname "$0")/../support/nonblocking.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
    echo "label,chiastic,nonchiastic,r"
    for i in $(seq 20000); do echo "row $i,2 2 3,2,10"; done
} >"$work/table.csv"
"$binary" "$work/table.csv" >"$work/expected" || { echo "no run from the file"; exit 1; }
timeout 300 python3 "$feeder" --output --piece 4096 --pause 0.001 "$binary" \
    <"$work/table.csv" >"$work/out" 2>"$work/err"
status=$?
failed=0
[ "$status" -eq 0 ] || { echo "status $status"; failed=1; }
[ -s "$work/err" ] && { echo "standard error: $(head -c 300 "$work/err")"; failed=1; }
cmp -s "$work/expected" "$work/out" || { echo "the output differs from the file run's"; failed=1; }
exit "$failed"
