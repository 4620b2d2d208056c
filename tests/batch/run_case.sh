#!/usr/bin/env bash
# Runs chiasm-batch in the cases directory with the arguments of CASE.args
# (one a line) and CASE.csv, where there is one, on standard input, and
# compares standard output, standard error and the exit status byte for
# byte with CASE.out, CASE.err and CASE.status.
# Usage: run_case.sh BINARY CASE   (CASE is the path without extension)
set -u

binary=$1
case_path=$2
actual=$(mktemp -d)
trap 'rm -rf "$actual"' EXIT

args=()
if [ -f "$case_path.args" ]; then
    mapfile -t args <"$case_path.args"
fi
input=/dev/null
if [ -f "$case_path.csv" ]; then
    input=$case_path.csv
fi
cd "$(dirname "$case_path")" || exit 1
"$binary" "${args[@]}" <"$input" >"$actual/out" 2>"$actual/err"
echo "$?" >"$actual/status"

hint() {
    diff -u --label "expected $1" --label "actual $1" \
        <(sed -n 'l 0' "$2") <(sed -n 'l 0' "$3") | head -40
}

failed=0
for part in out err status; do
    expected=$case_path.$part
    [ -f "$expected" ] || expected=/dev/null
    if ! cmp -s "$expected" "$actual/$part"; then
        hint "$(basename "$case_path").$part" "$expected" "$actual/$part"
        failed=1
    fi
done
exit "$failed"
