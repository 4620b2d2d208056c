#!/usr/bin/env bash
# Rows are independent: a table split into shards, each run on its own and
# the results concatenated without the repeated header, gives the bytes of
# the whole table in one run; so do the rows in reverse order, row for row,
# and one thread per row instead of all cores.
# Usage: shards.sh BINARY
set -u
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
    echo "label,chiastic,nonchiastic,r,d,N,M,method"
    for i in $(seq 1 30); do
        case $((i % 6)) in
            0) echo "row $i,2 2 3,2,$((i * 700)),0,20,3," ;;
            1) echo "row $i,2 2 2 $((4 + i % 3)),,$((i * 13)),1,$i,2," ;;
            2) echo "row $i,2 2 2 2,,,,5,1," ;;
            3) echo "row $i,2 2 3,2,,,,,exact" ;;
            4) echo "row $i,2 2 3,2,$((500000 + i)),,40,9," ;;  # runs alone, on all cores
            5) echo "row $i,$(printf '2 %.0s' $(seq 1 $((1 + i % 7)))),,$((i * 111)),,,," ;;
        esac
    done
} >"$work/table.csv"

failed=0
for format in csv jsonl table; do
    "$binary" --format "$format" "$work/table.csv" >"$work/whole.$format" || failed=1
    head -n 1 "$work/table.csv" >"$work/header"
    : >"$work/joined.$format"
    # Three shards of 10 rows, each with the header.
    for first in 2 12 22; do
        { cat "$work/header"; sed -n "${first},$((first + 9))p" "$work/table.csv"; } >"$work/shard.csv"
        "$binary" --format "$format" "$work/shard.csv" >"$work/shard.out" || failed=1
        if [ "$first" -eq 2 ] || [ "$format" = jsonl ]; then
            cat "$work/shard.out" >>"$work/joined.$format"
        else
            tail -n +2 "$work/shard.out" >>"$work/joined.$format"
        fi
    done
    if ! cmp "$work/whole.$format" "$work/joined.$format"; then
        echo "$format: the shards joined differ from the whole table"
        diff "$work/whole.$format" "$work/joined.$format" | head -10
        failed=1
    fi
done

# Reversed rows give the same result rows; one thread per row the same bytes.
{ head -n 1 "$work/table.csv"; tail -n +2 "$work/table.csv" | tac; } >"$work/reversed.csv"
"$binary" --format jsonl "$work/reversed.csv" | tac >"$work/reversed.jsonl" || failed=1
if ! cmp "$work/whole.jsonl" "$work/reversed.jsonl"; then
    echo "rows in reverse order give other results"
    failed=1
fi
"$binary" --threads 1 "$work/table.csv" >"$work/one_thread.csv" || failed=1
if ! cmp "$work/whole.csv" "$work/one_thread.csv"; then
    echo "one thread per row gives other bytes"
    failed=1
fi
exit "$failed"
