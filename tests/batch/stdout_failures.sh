#!/usr/bin/env bash
# A refused write to standard output is reported on standard error with
# status 3, never taken for success: a full device and a closed descriptor;
# the rows of a table, and the texts of --help and --version alike. A pipe
# whose reader has gone ends the program quietly, of SIGPIPE (status 141),
# as the shell expects of a pipeline's writer, also where it was started
# with SIGPIPE ignored.
# Usage: stdout_failures.sh BINARY [keep-closed]
# "keep-closed" leaves out the closed descriptor: a coverage build's profile
# runtime opens its file at start-up and is given descriptor 1 then.
set -u
binary=$1
skip_closed=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

expect() {  # NAME STATUS ERR_FILE EXPECTED_LINE
    if [ "$2" -ne 3 ] || [ "$(cat "$3")" != "$4" ]; then
        echo "$1: status $2, standard error:"
        cat "$3"
        failed=1
    fi
}

table() {
    echo "label,chiastic,r"
    for i in $(seq 1 "$1"); do echo "row $i,2 2 3,10"; done
}

table 3 >"$work/small.csv"
for run in "$work/small.csv" --help --version; do
    if [ -w /dev/full ]; then
        "$binary" "$run" >/dev/full 2>"$work/err"
        expect "$run to /dev/full" $? "$work/err" \
            "chiasm-batch: standard output: No space left on device"
    fi
    if [ "$skip_closed" != keep-closed ]; then
        "$binary" "$run" >&- 2>"$work/err"
        expect "$run to a closed descriptor" $? "$work/err" \
            "chiasm-batch: standard output: Bad file descriptor"
    fi
done

sigpipe_status=$((128 + $(kill -l PIPE)))
expect_quiet() {  # NAME STATUS ERR_FILE
    if [ "$2" -ne "$sigpipe_status" ] || [ -s "$3" ]; then
        echo "$1: status $2 (not $sigpipe_status), standard error:"
        cat "$3"
        failed=1
    fi
}

# 20,000 rows are far more than a pipe holds; the reader takes one line.
table 20000 >"$work/large.csv"
"$binary" "$work/large.csv" 2>"$work/err" | head -n 1 >"$work/first"
expect_quiet "closed pipe" "${PIPESTATUS[0]}" "$work/err"
[ "$(wc -l <"$work/first")" -eq 1 ] || { echo "closed pipe: not one line read"; failed=1; }

# A pipe that nobody reads, made without a race: open both ends of a FIFO
# through one read-write descriptor, take a second write end, then close the
# only reader. Every run's first write meets it.
mkfifo "$work/pipe"
exec 3<>"$work/pipe"
exec 4>"$work/pipe"
exec 3<&-
for run in "$work/small.csv" --help --version; do
    "$binary" "$run" >&4 2>"$work/err"
    expect_quiet "$run to a pipe without a reader" $? "$work/err"
    (trap '' PIPE && exec "$binary" "$run" >&4 2>"$work/err")
    expect_quiet "$run to a pipe without a reader, SIGPIPE ignored" $? "$work/err"
done
exec 4>&-
exit "$failed"
