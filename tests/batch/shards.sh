#!/usr/bin/env bash
# Rows are independent: a table split into shards, each run on its own and
# the results concatenated without the repeated header, gives the bytes of
# the whole table in one run; so do the rows in reverse order, row for row,
# and one thread per row instead of all cores; and so does the job array of
# docs/parallel.md, as CSV and as JSON Lines.
# Usage: shards.sh BINARY
set -u
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$(dirname "$0")/shard_table.sh" >"$work/table.csv"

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

# The job array of docs/parallel.md, its commands as written there: the
# table split into parts with the header, one task per index (given as
# either scheduler names it), the results joined in order. chiasm-batch is
# on PATH as the recipe expects it.
mkdir "$work/bin" "$work/array"
ln -s "$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")" "$work/bin/chiasm-batch"
cp "$work/table.csv" "$work/array/table.csv"
cat >"$work/array/task.sh" <<'TASK'
#!/bin/sh
index=${SLURM_ARRAY_TASK_ID:-${PBS_ARRAY_INDEX:?no array index}}
part=$(printf 'part-%04d' "$index")
chiasm-batch --progress never --exact-limit 1000000000 "$part.csv" > "$part.tmp" &&
    mv "$part.tmp" "$part.out"
TASK
(
    cd "$work/array" || exit 1
    PATH=$work/bin:$PATH
    chiasm-batch --progress never --exact-limit 1000000000 table.csv >whole.csv || exit 1
    # 7 rows a part, so that the last part is short.
    tail -n +2 table.csv |
        split -l 7 -d -a 4 --additional-suffix=.csv \
            --filter='{ head -n 1 table.csv; cat; } > "$FILE"' - part- || exit 1
    parts=$(ls part-*.csv | wc -l)
    [ "$parts" -eq 5 ] || { echo "job array: $parts parts of 30 rows, not 5"; exit 1; }
    for index in $(seq 0 $((parts - 1))); do
        if [ $((index % 2)) = 0 ]; then
            SLURM_ARRAY_TASK_ID=$index sh task.sh
        else
            PBS_ARRAY_INDEX=$index sh task.sh
        fi || { echo "job array: task $index failed"; exit 1; }
    done
    set -- part-*.out
    if [ "$#" -eq "$(ls part-*.csv | wc -l)" ]; then
        { head -n 1 "$1"; for result in "$@"; do tail -n +2 "$result"; done; } > results.csv
    else
        echo "only $# of the parts have a result" >&2
    fi
    cmp whole.csv results.csv || { echo "job array: the joined CSV differs from the whole table"; exit 1; }
    # JSON Lines have no header: the results are concatenated.
    chiasm-batch --format jsonl --progress never --exact-limit 1000000000 table.csv >whole.jsonl || exit 1
    for part in part-*.csv; do
        chiasm-batch --format jsonl --progress never --exact-limit 1000000000 "$part" || exit 1
    done >results.jsonl
    cmp whole.jsonl results.jsonl || { echo "job array: the joined JSON Lines differ from the whole table"; exit 1; }
) || failed=1
exit "$failed"
