#!/usr/bin/env bash
# Too little memory ends chiasm-batch with a report and status 4, never a
# signal: under any address-space limit a run either writes every row as
# without the limit, or the rows before the one it found no memory for,
# then the report, which names that row; with --keep-going every row, some
# perhaps set apart for want of memory.
# Usage: memory_limits.sh BINARY
set -u
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail() { echo "$*"; failed=1; }

# Rows small enough to run side by side on the cores, then one that runs alone.
{
    echo "label,chiastic,nonchiastic,r"
    for i in $(seq 300); do echo "row $i,2 2 3,2,2000"; done
    echo "large,2 2 3 3 4,2 2,200000"
} >"$work/rows.csv"
"$binary" "$work/rows.csv" >"$work/expected" || fail "no run without a limit"
for kib in 12288 16384 24576 32768 49152 65536 131072 262144; do
    (ulimit -v "$kib"; exec timeout 300 "$binary" "$work/rows.csv") >"$work/out" 2>"$work/err"
    status=$?
    case $status in
    0)
        cmp -s "$work/out" "$work/expected" || fail "$kib KiB: status 0 with other rows"
        [ -s "$work/err" ] && fail "$kib KiB: status 0 with: $(cat "$work/err")" ;;
    4)
        grep -qx 'chiasm-batch: \(.*/rows.csv:[0-9]*: no memory for the working storage\|out of memory\)' \
            "$work/err" || fail "$kib KiB: status 4 with: $(cat "$work/err")"
        cmp -s "$work/out" <(head -c "$(wc -c <"$work/out")" "$work/expected") ||
            fail "$kib KiB: the rows written are not the first rows" ;;
    *)
        fail "$kib KiB: status $status: $(head -c 300 "$work/err")" ;;
    esac
done

# With --keep-going every row is written under any limit: as without the
# limit, or set apart for want of memory; never a row of made-up values.
"$binary" --keep-going "$work/rows.csv" >"$work/expected" || fail "--keep-going: no run without a limit"
no_memory='no memory for the working storage'
for kib in 12288 16384 24576 32768 49152 65536 131072 262144; do
    (ulimit -v "$kib"; exec timeout 300 "$binary" --keep-going "$work/rows.csv") >"$work/out" 2>"$work/err"
    status=$?
    case $status in
    0 | 5)
        [ "$(wc -l <"$work/out")" = "$(wc -l <"$work/expected")" ] ||
            fail "--keep-going, $kib KiB: $(wc -l <"$work/out") lines"
        # Each line as without the limit, or its row's inputs (the first 7
        # columns, and r) with no results and the status.
        paste -d '\n' "$work/expected" "$work/out" | while IFS= read -r want && IFS= read -r got; do
            [ "$got" = "$want" ] && continue
            [ "$(cut -d, -f1-7,11 <<<"$want")" = "$(cut -d, -f1-7,11 <<<"$got")" ] &&
                [ "$(cut -d, -f8-10,12-22 <<<"$got")" = ",,,,,,,,,,,,," ] &&
                [ "$(cut -d, -f23 <<<"$got")" = "$no_memory" ] && continue
            echo "--keep-going, $kib KiB: $got"
        done >"$work/odd"
        [ -s "$work/odd" ] && fail "$(head -n 3 "$work/odd")"
        if [ "$status" = 5 ]; then
            grep -q "$no_memory" "$work/out" || fail "--keep-going, $kib KiB: status 5, no row set apart"
        fi ;;
    4)
        # Too little to hold the input itself.
        grep -qx 'chiasm-batch: out of memory' "$work/err" ||
            fail "--keep-going, $kib KiB: status 4 with: $(cat "$work/err")" ;;
    *)
        fail "--keep-going, $kib KiB: status $status: $(head -c 300 "$work/err")" ;;
    esac
done

# A table is held as its text alone: 100,000 rows (2.4 MB) run under a
# 64 MiB limit and give every row as without it.
{
    echo "label,chiastic,nonchiastic,r"
    for i in $(seq 100000); do echo "row $i,2 2 3,2,20"; done
} >"$work/many.csv"
"$binary" "$work/many.csv" >"$work/many.expected" || fail "100,000 rows: no run without a limit"
(ulimit -v 65536; exec timeout 300 "$binary" "$work/many.csv") >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "100,000 rows under 64 MiB: status $status: $(head -c 300 "$work/err")"
cmp -s "$work/out" "$work/many.expected" || fail "100,000 rows under 64 MiB: other rows"
exit "$failed"
