#!/usr/bin/env bash
# Standard output a pipe whose reader has gone. With the platform's default
# the first write ends the process by SIGPIPE; with SIGPIPE ignored the write
# is refused (EPIPE) and reported. Either way the process ends, and the
# limit on each run would catch a hang.
source "$(dirname "$0")/common.sh"

# A pipe that nobody reads, made without a race: open both ends of a FIFO
# through one read-write descriptor, take a second write end, then close the
# only reader.
mkfifo "$work/pipe"
exec 3<>"$work/pipe"
exec 4>"$work/pipe"
exec 3<&-

system_failure_report "$(platform_text EPIPE)" >"$work/reported"
: >"$work/nothing"
: >"$work/out"
sigpipe_status=$((128 + $(kill -l PIPE)))

timeout "$run_limit" "$binary" <"$transcripts/road.in" >&4 2>"$work/err"
status=$?
# A shell that was started with SIGPIPE ignored passes that on: then the
# report is the right end here too.
if [ "$status" -eq "$sigpipe_status" ]; then
    cmp -s "$work/err" "$work/nothing" || fail "default SIGPIPE: a report after the signal"
else
    expect_run "default SIGPIPE" "$status" 255 "$work/nothing" "$work/reported"
fi

(trap '' PIPE; exec timeout "$run_limit" "$binary" <"$transcripts/road.in" >&4 2>"$work/err")
expect_run "SIGPIPE ignored" "$?" 255 "$work/nothing" "$work/reported"
finish
