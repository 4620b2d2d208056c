#!/usr/bin/env bash
# Under a 64 KiB stack, which threads started without a size of their own
# take as well, every golden table keeps its bytes, its report and its
# status, and rows that run alone on all cores, side by side and by exact
# count give what they give without the limit: no large buffer lives on a
# stack of chiasm-batch.
# Usage: small_stack.sh BINARY CASES_DIRECTORY [STACK_KIB]
set -u
binary=$1
cases=$2
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stack_kib=${3:-64}
failed=0

for status_file in "$cases"/*.status; do
    case=${status_file%.status}
    if ! (ulimit -s "$stack_kib"; exec bash "$here/run_case.sh" "$binary" "$case"); then
        echo "$(basename "$case"): differs under a $stack_kib KiB stack"
        failed=1
    fi
done

{
    echo "label,chiastic,nonchiastic,r,method"
    echo "alone,2 2 3,2,600000,"  # above 2^22 draws: alone on all cores
    for i in $(seq 40); do echo "side $i,2 2 3,2,2000,"; done
    echo "exact,2 2 2 2 2 2 3,,,exact"
    echo "deep,2 3 4 5 6 7 8 9,3 4,2000,"
} >"$work/table.csv"
"$binary" "$work/table.csv" >"$work/expected" 2>&1 || { echo "no run without a limit"; exit 1; }
(ulimit -s "$stack_kib"; exec timeout 300 "$binary" "$work/table.csv") >"$work/out" 2>&1
status=$?
if [ "$status" -ne 0 ] || ! cmp -s "$work/expected" "$work/out"; then
    echo "the table under a $stack_kib KiB stack: status $status: $(head -c 300 "$work/out")"
    failed=1
fi
exit "$failed"
