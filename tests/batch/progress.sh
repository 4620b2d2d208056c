#!/usr/bin/env bash
# The progress line goes to standard error only when it is a terminal (or
# with --progress always), is cleared at the end, and never changes the
# bytes on standard output. The terminal is the pseudo-terminal of script(1).
# Where standard output is the same terminal, the line is cleared before
# each piece of output and drawn again after it: the screen that
# tests/support/terminal.py emulates shows the rows alone, and no line of
# it holds progress text, in every format.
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
# Both on one terminal: the screen holds the rows of a file run, line for
# line, though the terminal saw the progress line.
terminal="$(dirname "$0")/../support/terminal.py"
for format in csv jsonl table; do
    "$binary" --format "$format" "$work/table.csv" | tr -d '\r' >"$work/$format.expected"
    python3 "$terminal" --screen "$work/$format.screen" "$work/$format.raw" \
        "$binary" --format "$format" "$work/table.csv" </dev/null ||
        fail "$format on the terminal: status $?"
    grep -aq 'rows [0-9]*/3  row' "$work/$format.raw" ||
        fail "$format on the terminal: no progress line seen: $(cat -v "$work/$format.raw")"
    grep -q 'rows [0-9]*/3  row' "$work/$format.screen" &&
        fail "$format on the terminal: progress left among the rows: $(cat "$work/$format.screen")"
    # The screen ends with the empty line the cursor stands on.
    head -n -1 "$work/$format.screen" | cmp -s - "$work/$format.expected" ||
        fail "$format on the terminal: the screen is not the rows: $(cat "$work/$format.screen")"
done
exit "$failed"
