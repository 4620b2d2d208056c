#!/usr/bin/env bash
# The GNU parallel recipe of docs/parallel.md, its command as written there
# but for -N (4 rows a part, so that a small table makes many parts) and -j
# (the machine's cores are shared): the joined results have the bytes of
# the whole table in one run, as CSV (one header, CR LF kept) and as JSON
# Lines; cells with line breaks stay whole with --recend where records end
# in CR LF; a bad row fails the recipe and leaves no results.
# Skipped (77) where GNU parallel is not installed.
# Usage: parallel.sh BINARY
set -u
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
if ! parallel --version 2>/dev/null | grep -q '^GNU parallel'; then
    echo "SKIPPED: GNU parallel is not installed (Debian: apt-get install parallel)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# chiasm-batch on PATH, as the recipe expects it.
mkdir "$work/bin"
ln -s "$binary" "$work/bin/chiasm-batch"
PATH=$work/bin:$PATH
cd "$work" || exit 1
set -o pipefail

failed=0
fail() {
    echo "$1"
    failed=1
}
same() {  # WHOLE JOINED WHAT
    cmp "$1" "$2" || fail "$3: the joined results differ from the whole table"
}

bash "$here/shard_table.sh" >table.csv
chiasm-batch --progress never --exact-limit 1000000000 table.csv >whole.csv || fail "whole table"

parallel --will-cite --pipe --header : --keep-order -N 4 -j 4 --joblog parts.log \
        chiasm-batch --threads 1 --progress never --exact-limit 1000000000 \
        < table.csv |
    awk 'NR == 1 { header = $0 } NR == 1 || $0 != header' > results.tmp &&
    mv results.tmp results.csv || fail "CSV: the recipe failed"
same whole.csv results.csv CSV
# 30 rows of 4 a part: 8 parts, each of which ran and succeeded.
parts=$(awk 'NR > 1 && $7 == 0' parts.log | wc -l)
[ "$parts" -eq 8 ] || fail "CSV: $parts parts succeeded, not 8"

chiasm-batch --format jsonl --progress never --exact-limit 1000000000 table.csv >whole.jsonl ||
    fail "whole table, JSON Lines"
parallel --will-cite --pipe --header : --keep-order -N 4 -j 4 --joblog parts.log \
        chiasm-batch --format jsonl --threads 1 --progress never --exact-limit 1000000000 \
        < table.csv > results.tmp &&
    mv results.tmp results.jsonl || fail "JSON Lines: the recipe failed"
same whole.jsonl results.jsonl "JSON Lines"

# Records that end in CR LF, labels with bare line feeds, commas, quotes and
# letters beyond ASCII inside.
{
    printf 'label,chiastic,nonchiastic,r,N,M\r\n'
    for i in $(seq 1 24); do
        case $((i % 4)) in
            0) printf '"row %d\nof two lines",2 2 3,2,%d,20,3\r\n' "$i" $((i * 90)) ;;
            1) printf '"row %d, with a comma and ""quotes""",2 2 2,,%d,,\r\n' "$i" $((i * 40)) ;;
            2) printf '"ḥesed %d\n\nthree lines",2 3 2 2,2,%d,,\r\n' "$i" $((i * 70)) ;;
            3) printf 'row %d,2 2 2 2,,,,\r\n' "$i" ;;
        esac
    done
} >lines.csv
chiasm-batch --progress never --exact-limit 1000000000 lines.csv >whole_lines.csv ||
    fail "whole table of line breaks"
parallel --will-cite --pipe --header : --keep-order -N 4 -j 4 --recend '\r\n' --joblog parts.log \
        chiasm-batch --threads 1 --progress never --exact-limit 1000000000 \
        < lines.csv |
    awk 'NR == 1 { header = $0 } NR == 1 || $0 != header' > results.tmp &&
    mv results.tmp results_lines.csv || fail "line breaks: the recipe failed"
same whole_lines.csv results_lines.csv "line breaks in cells"

# A bad row in the first part and one in the last: every part runs, the
# recipe fails and keeps no results, and each fault names its part's line.
rm -f results.csv results.tmp
{ head -n 1 table.csv; echo "bad,2 1,,10,,,,"; tail -n +2 table.csv; echo "bad,2 2,,0,,,,"; } >bad.csv
parallel --will-cite --pipe --header : --keep-order -N 4 -j 4 --joblog parts.log \
        chiasm-batch --threads 1 --progress never --exact-limit 1000000000 \
        < bad.csv 2>bad.err |
    awk 'NR == 1 { header = $0 } NR == 1 || $0 != header' > results.tmp &&
    mv results.tmp results.csv && fail "bad rows: the recipe succeeded"
[ ! -e results.csv ] || fail "bad rows: results were kept"
# 32 rows of 4 a part: the first bad row is line 2 of part 1, the last
# (line 33 of the table) line 5 of part 8: (8 - 1) x 4 + 5.
grep -q '^<stdin>:2: chiastic: ' bad.err && grep -q '^<stdin>:5: r: ' bad.err ||
    fail "bad rows: not reported at their parts' lines: $(cat bad.err)"
[ "$(awk 'NR > 1 && $7 != 0 { print $1 }' parts.log | sort -n | tr '\n' ' ')" = "1 8 " ] ||
    fail "bad rows: the failed parts are not 1 and 8: $(cat parts.log)"
[ "$(awk 'NR > 1' parts.log | wc -l)" -eq 8 ] || fail "bad rows: not every part ran"
exit "$failed"
