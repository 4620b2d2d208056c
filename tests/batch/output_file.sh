#!/usr/bin/env bash
# --output FILE: the rows reach FILE only when every one is written. A new
# file gets the mode a redirection gives, an old one keeps its own; a bad
# table, a refused write (a file size limit, with SIGXFSZ ignored, so the
# write fails with EFBIG as on a full device) and a signal mid-run leave
# FILE's old bytes (or no FILE) and no temporary; a signal ends the
# program by itself (status 128 + its number). Links are followed, and
# what is no regular file is refused.
# Usage: output_file.sh BINARY
set -u
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "$*"; failed=1; }

table() {  # ROWS R
    echo "label,chiastic,r"
    for i in $(seq 1 "$1"); do echo "row $i,2 2 3 3 4,$2"; done
}

# NAME DIR NAMES...: DIR holds exactly NAMES (no temporary among them).
expect_names() {
    local name=$1 dir=$2
    shift 2
    local found expected
    found=$(cd "$dir" && ls -A | tr '\n' ' ')
    expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$found" = "$expected" ] || fail "$name: the folder holds $found, not $expected"
}

# NAME STATUS EXPECTED_STATUS ERR_FILE EXPECTED_ERR
expect_run() {
    [ "$2" -eq "$3" ] || fail "$1: status $2, not $3"
    [ "$(cat "$4")" = "$5" ] || fail "$1: standard error: $(cat -v "$4"), not: $5"
}

table 3 100 >"$work/small.csv"
printf 'label,chiastic\nx,1\n' >"$work/bad.csv"
"$binary" "$work/small.csv" >"$work/expected.csv" || fail "the plain run failed"

# A new file: the rows, nothing on standard output, the mode 0666 less the
# umask.
mkdir "$work/new"
(umask 027 && exec "$binary" -o "$work/new/out.csv" "$work/small.csv" >"$work/out" 2>"$work/err")
expect_run "new file" $? 0 "$work/err" ""
cmp -s "$work/new/out.csv" "$work/expected.csv" || fail "new file: not the rows of standard output"
[ ! -s "$work/out" ] || fail "new file: standard output written"
[ "$(stat -c %a "$work/new/out.csv")" = 640 ] || fail "new file: mode $(stat -c %a "$work/new/out.csv")"
expect_names "new file" "$work/new" out.csv
# Started without standard error, the program's file is not descriptor 2:
# the progress line written there does not land in it. (A coverage build's
# profile runtime takes descriptor 2 itself and gets the line: its file
# goes here, not among the profiles to be merged.)
LLVM_PROFILE_FILE="$work/closed-%p.profraw" \
    "$binary" -o "$work/new/closed.csv" --progress always "$work/small.csv" 2>&-
[ "$?" -eq 0 ] || fail "standard error closed: status not 0"
cmp -s "$work/new/closed.csv" "$work/expected.csv" || fail "standard error closed: not the rows alone"
rm "$work/new/closed.csv"

# Over an old file: its mode kept. The input itself may be the output: it
# is read whole before anything is written.
mkdir "$work/old"
echo "old bytes" >"$work/old/out.csv"
chmod 604 "$work/old/out.csv"
"$binary" --output "$work/old/out.csv" "$work/small.csv" 2>"$work/err"
expect_run "old file" $? 0 "$work/err" ""
cmp -s "$work/old/out.csv" "$work/expected.csv" || fail "old file: not replaced by the rows"
[ "$(stat -c %a "$work/old/out.csv")" = 604 ] || fail "old file: mode $(stat -c %a "$work/old/out.csv")"
cp "$work/small.csv" "$work/old/same.csv"
"$binary" -o "$work/old/same.csv" "$work/old/same.csv" 2>"$work/err"
expect_run "input as output" $? 0 "$work/err" ""
cmp -s "$work/old/same.csv" "$work/expected.csv" || fail "input as output: not the rows"
expect_names "old file" "$work/old" out.csv same.csv

# A bad table: the old bytes stay, a new file is not made.
mkdir "$work/bad"
echo "old bytes" >"$work/bad/out.csv"
"$binary" -o "$work/bad/out.csv" "$work/bad.csv" 2>"$work/err"
expect_run "bad table over a file" $? 1 "$work/err" \
    "$work/bad.csv:2: chiastic: the 1st count is 1, below 2 (every element appears at least twice)"
"$binary" -o "$work/bad/new.csv" "$work/bad.csv" 2>/dev/null
[ "$?" -eq 1 ] || fail "bad table, new file: status not 1"
[ "$(cat "$work/bad/out.csv")" = "old bytes" ] || fail "bad table: the old bytes changed"
expect_names "bad table" "$work/bad" out.csv

# A refused write: at most 1 KiB per file (ulimit -f counts KiB), with
# SIGXFSZ ignored, so that the write of the rows fails with EFBIG; the
# message of some 40 bytes fits.
table 100 10 >"$work/wide.csv"
mkdir "$work/full"
echo "old bytes" >"$work/full/out.csv"
for target in out.csv new.csv; do
    # A coverage build's profile runtime writes its own file at the exit,
    # under the same limit: cut short, it goes here, not among the
    # profiles to be merged, and what the runtime says of it is left out.
    (ulimit -f 1 && trap '' XFSZ && LLVM_PROFILE_FILE="$work/limited-%p.profraw" \
        exec "$binary" -o "$work/full/$target" "$work/wide.csv" 2>"$work/err")
    status=$?
    sed -i '/^LLVM Profile Error: /d' "$work/err"
    expect_run "refused write, $target" "$status" 3 "$work/err" \
        "chiasm-batch: $work/full/$target: File too large"
done
[ "$(cat "$work/full/out.csv")" = "old bytes" ] || fail "refused write: the old bytes changed"
expect_names "refused write" "$work/full" out.csv

# A signal mid-run, once the temporary holds rows: the old bytes stay, the
# temporary goes, and the program dies of the signal. Groups of 64 rows on
# one thread are written as they are done, a few tenths of a second apart;
# the whole run would take seconds. Job control (set -m) keeps SIGINT as it
# is in the background jobs.
table 640 20000 >"$work/long.csv"
# DIR: waits until the temporary in DIR holds the header and a row; false
# after a minute without.
rows_written() {
    local tries
    for tries in $(seq 1 1200); do
        for temporary in "$1"/.out.csv.chiasm-batch-*; do
            if [ -f "$temporary" ] && [ "$(wc -l <"$temporary")" -ge 2 ]; then
                return 0
            fi
        done
        sleep 0.05
    done
    return 1
}
# The shell's notices of the jobs' ends are not the test's output.
exec 3>&2 2>/dev/null
set -m
for signal in TERM INT HUP; do
    dir=$work/signal-$signal
    mkdir "$dir"
    echo "old bytes" >"$dir/out.csv"
    "$binary" --threads 1 -o "$dir/out.csv" "$work/long.csv" 2>"$work/err" &
    pid=$!
    rows_written "$dir" || fail "SIG$signal: no rows in the temporary"
    kill -s "$signal" "$pid"
    wait "$pid"
    expect_run "SIG$signal" $? $((128 + $(kill -l "$signal"))) "$work/err" ""
    [ "$(cat "$dir/out.csv")" = "old bytes" ] || fail "SIG$signal: the old bytes changed"
    expect_names "SIG$signal" "$dir" out.csv
done
set +m
exec 2>&3 3>&-

# Without job control a background job starts with SIGINT ignored: it stays
# so, and the run ends as if none had come.
table 256 20000 >"$work/longer.csv"
dir=$work/ignored
mkdir "$dir"
"$binary" --threads 1 -o "$dir/out.csv" "$work/longer.csv" >"$work/out" 2>"$work/err" &
pid=$!
rows_written "$dir" || fail "ignored SIGINT: no rows in the temporary"
kill -s INT "$pid"
wait "$pid"
expect_run "ignored SIGINT" $? 0 "$work/err" ""
"$binary" --threads 1 "$work/longer.csv" >"$work/expected-longer.csv"
cmp -s "$dir/out.csv" "$work/expected-longer.csv" || fail "ignored SIGINT: not every row"
expect_names "ignored SIGINT" "$dir" out.csv

# Links: the link stays and the file it names is replaced (a dangling one's
# is made); a link to a device, a device and a folder are refused, untouched.
dir=$work/links
mkdir "$dir" "$dir/data"
echo "old bytes" >"$dir/data/real.csv"
ln -s data/real.csv "$dir/link"
ln -s data/absent.csv "$dir/dangling"
ln -s /dev/null "$dir/null"
for link in link dangling; do
    "$binary" -o "$dir/$link" "$work/small.csv" 2>"$work/err"
    expect_run "through $link" $? 0 "$work/err" ""
    [ -L "$dir/$link" ] || fail "through $link: the link was replaced"
    cmp -s "$dir/$link" "$work/expected.csv" || fail "through $link: not the rows"
done
for refused in "$dir/null|not a regular file" "/dev/null|not a regular file" \
    "$dir/data|Is a directory"; do
    path=${refused%%|*}
    "$binary" -o "$path" "$work/small.csv" 2>"$work/err"
    expect_run "$path" $? 3 "$work/err" "chiasm-batch: $path: ${refused#*|}"
done
[ -c /dev/null ] || fail "/dev/null is no longer a device"
expect_names "links" "$dir" data dangling link null
expect_names "links' folder" "$dir/data" absent.csv real.csv

# A folder the user may not write to (root may write to any).
if [ "$(id -u)" -ne 0 ]; then
    mkdir "$work/locked"
    chmod 555 "$work/locked"
    "$binary" -o "$work/locked/out.csv" "$work/small.csv" 2>"$work/err"
    expect_run "locked folder" $? 3 "$work/err" \
        "chiasm-batch: $work/locked/out.csv: Permission denied"
    chmod 755 "$work/locked"
fi

# An empty name is a usage error.
"$binary" -o "" "$work/small.csv" 2>"$work/err"
[ "$?" -eq 2 ] || fail "empty name: status not 2"
[ "$(head -n 1 "$work/err")" = "chiasm-batch: --output: an empty file name" ] ||
    fail "empty name: $(cat "$work/err")"
exit "$failed"
