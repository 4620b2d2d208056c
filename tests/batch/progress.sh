#!/usr/bin/env bash
# The progress line goes to standard error only when it is a terminal (or
# with --progress always), is cleared at the end, and never changes the
# bytes on standard output. The terminal is the pseudo-terminal of script(1).
# Usage: progress.sh BINARY
set -u
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v script >/dev/null || { echo "script(1) is not installed (util-linux)"; exit 1; }

{
    echo "label,chiastic,nonchiastic,r,method"
    echo "many,2 2 3,2,2000000,"  # alone on all cores: the row's share moves
    echo "small,2 2 3,2,1000,"
    echo "exact,2 2 3,2,,exact"
} >"$work/table.csv"
"$binary" "$work/table.csv" >"$work/plain.csv" 2>"$work/plain.err" || { echo "the plain run failed"; exit 1; }

failed=0
fail() { echo "$*"; failed=1; }
[ ! -s "$work/plain.err" ] || fail "progress written to a file by default: $(cat -v "$work/plain.err")"

# CASE ARGS: runs with standard error on a terminal, standard output to a
# file; the terminal's bytes land in CASE.tty.
on_terminal() {
    local name=$1
    shift
    script -qec "'$binary' $* '$work/table.csv' >'$work/$name.csv'" /dev/null >"$work/$name.tty" </dev/null
    cmp -s "$work/plain.csv" "$work/$name.csv" || fail "$name: standard output differs from the plain run"
}
shown() {  # FILE: a progress line, and the line cleared at the end
    grep -aq $'\rrows [0-9]*/3  row  *[0-9]*%  [0-9.]* [kMG]*/s  left [0-9:-]*' "$1" &&
        [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\r' ]
}

on_terminal automatic
shown "$work/automatic.tty" || fail "no progress line on a terminal: $(cat -v "$work/automatic.tty")"
on_terminal never --progress never
[ ! -s "$work/never.tty" ] || fail "--progress never wrote: $(cat -v "$work/never.tty")"

"$binary" --progress always "$work/table.csv" >"$work/always.csv" 2>"$work/always.err"
cmp -s "$work/plain.csv" "$work/always.csv" || fail "--progress always: standard output differs"
shown "$work/always.err" || fail "--progress always: no progress line: $(cat -v "$work/always.err")"
exit "$failed"
