#!/usr/bin/env bash
# The limits of a field and a record, through chiasm-batch: a label of
# exactly 1 MiB is computed and written back whole, one byte more is
# refused with its line; a record of 128 fields is read (and refused only
# for not matching the header), one of 129 is refused for its length.
# Usage: field_limit.sh BINARY
set -u
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "$*"; failed=1; }

label() { head -c "$1" /dev/zero | tr '\0' 'x'; }
{ echo "label,chiastic"; printf '%s,2 2\n' "$(label 1048576)"; } >"$work/at.csv"
{ echo "label,chiastic"; printf '%s,2 2\n' "$(label 1048577)"; } >"$work/past.csv"

"$binary" "$work/at.csv" >"$work/at.out" 2>"$work/at.err"
status=$?
[ "$status" = 0 ] || fail "a label of 1048576 bytes: status $status: $(head -c 300 "$work/at.err")"
[ "$(tail -n 1 "$work/at.out" | cut -d, -f1 | wc -c)" = 1048577 ] ||
    fail "a label of 1048576 bytes is not written back whole"

"$binary" "$work/past.csv" >"$work/past.out" 2>"$work/past.err"
status=$?
[ "$status" = 1 ] || fail "a label of 1048577 bytes: status $status"
[ -s "$work/past.out" ] && fail "a label of 1048577 bytes: output written"
expected="$work/past.csv:2: row: a field of more than 1048576 bytes (1 MiB, the most a field may hold)"
[ "$(cat "$work/past.err")" = "$expected" ] ||
    fail "a label of 1048577 bytes: $(head -c 300 "$work/past.err")"

fields() { printf 'x%.0s,' $(seq 1 "$1") | sed 's/,$//'; }
{ echo "label,chiastic"; fields 128; echo; } >"$work/at128.csv"
{ echo "label,chiastic"; fields 129; echo; } >"$work/past128.csv"
"$binary" "$work/at128.csv" >/dev/null 2>"$work/at128.err"
[ "$(cat "$work/at128.err")" = "$work/at128.csv:2: row: 128 fields, but the header names 2" ] ||
    fail "a record of 128 fields: $(cat "$work/at128.err")"
"$binary" "$work/past128.csv" >/dev/null 2>"$work/past128.err"
[ "$(cat "$work/past128.err")" = "$work/past128.csv:2: row: more than 128 fields (the most a record may have, a result table's columns and those passed through)" ] ||
    fail "a record of 129 fields: $(cat "$work/past128.err")"
exit "$failed"
