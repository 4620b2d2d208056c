#!/usr/bin/env bash
# A table is held as its text, never as its rows: 10^6 rows of a closed
# form, from a file and from a pipe, run in little more than the text's
# size. The bound is generous (three times the text and 128 MiB, where a
# run needs about one time and a few MiB), and far below what holding the
# rows takes (1.4 KB a row, 1.3 GiB here).
# Usage: table_memory.sh BINARY
set -u
binary=$1
measure="$(dirname "$0")/../support/peak_memory.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=1000000

awk -v rows="$rows" 'BEGIN {
    print "label,chiastic,nonchiastic,r"
    for (i = 0; i < rows; ++i) printf "row %d,2 2 2,,\n", i
}' >"$work/table.csv"
bytes=$(wc -c <"$work/table.csv")
bound_kib=$((3 * bytes / 1024 + 128 * 1024))

failed=0
for input in file pipe; do
    if [ "$input" = file ]; then
        python3 "$measure" "$binary" --progress never "$work/table.csv" </dev/null >"$work/measured"
    else
        python3 "$measure" "$binary" --progress never <"$work/table.csv" >"$work/measured"
    fi
    { read -r status; read -r lines; read -r peak_kib; } <"$work/measured"
    if [ "$status" != 0 ] || [ "$lines" != $((rows + 1)) ]; then
        echo "$input: status $status, $lines lines"
        failed=1
    elif [ "$peak_kib" -gt "$bound_kib" ]; then
        echo "$input: peak $peak_kib KiB for a table of $bytes bytes, above $bound_kib KiB"
        failed=1
    fi
done
exit "$failed"
