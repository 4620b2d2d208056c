#!/usr/bin/env bash
# --timing adds each row's seconds (after the version in CSV and JSON
# Lines, after P's columns in the table) and changes nothing else; without it no
# time is written, so that the same table gives the same bytes.
# Usage: timing.sh BINARY
set -u
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
    echo "label,chiastic,nonchiastic,r,N,M,method"
    echo "road,2 2 3,2,10000,20,3,"
    echo "simple,2 2 2,,,,,"
    echo "exact,2 2 3,2,,,,exact"
} >"$work/table.csv"

failed=0
fail() { echo "$*"; failed=1; }
seconds='[0-9]+(\.[0-9]+)?(e-?[0-9]+)?'
for format in csv jsonl table; do
    "$binary" --format "$format" "$work/table.csv" >"$work/plain.$format" || fail "$format: plain run failed"
    "$binary" --format "$format" "$work/table.csv" >"$work/again.$format" || fail "$format: second run failed"
    cmp -s "$work/plain.$format" "$work/again.$format" || fail "$format: two runs without --timing differ"
    grep -q seconds "$work/plain.$format" && fail "$format: seconds without --timing"
    "$binary" --format "$format" --timing "$work/table.csv" >"$work/timed.$format" ||
        fail "$format: --timing run failed"
    [ "$(wc -l <"$work/timed.$format")" = "$(wc -l <"$work/plain.$format")" ] || fail "$format: line count"
    # Each timed line with its time taken out must be the plain line. The
    # seconds follow the version (CSV, JSON Lines) or P's columns (the table), where
    # the header has them.
    case $format in
    csv) perl -pe 's/\r\n$//; if (/^label,/) { @h = split /,/; ($at) = grep { $h[$_] eq "seconds" } 0..$#h;
                   defined $at or die } @f = split /,/, $_, -1; splice(@f, $at, 1) or die;
                   $_ = join(",", @f) . "\r\n"' ;;
    jsonl) perl -pe 's/,"seconds":'"$seconds"'(?=[,}])// or die' ;;
    table) perl -pe 'if (/^label/) { $at = index($_, "   seconds"); $at >= 0 or die;
                     substr($_, $at, 10) = "" } elsif (!/^ /) { substr($_, $at, 10) =~ /^ +[0-9]+\.[0-9]{3}$/ or die;
                     substr($_, $at, 10) = "" }' ;;  # "  L = 29/84" below
    esac <"$work/timed.$format" >"$work/stripped.$format" 2>/dev/null ||
        fail "$format: a line without its seconds: $(head -n 3 "$work/timed.$format")"
    # The table pads columns, so only its untimed lines' text is compared.
    if [ "$format" = table ]; then
        sed 's/ *$//' "$work/plain.table" >"$work/plain.table.trimmed"
        sed 's/ *$//' "$work/stripped.table" | cmp -s - "$work/plain.table.trimmed" ||
            fail "table: --timing changed more than the seconds column"
    else
        cmp -s "$work/plain.$format" "$work/stripped.$format" ||
            fail "$format: --timing changed more than the seconds"
    fi
done
exit "$failed"
