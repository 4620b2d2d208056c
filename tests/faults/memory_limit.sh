#!/usr/bin/env bash
# Under an address-space limit that leaves room for the program but not for
# a 64 MiB line, such a line ends the program with "Buffer allocation
# failed" at the question it answers: a character answer, an integer answer
# or the closing line. Under the same limit runs with short lines end
# normally, an estimate included, which may then get fewer worker threads
# than it asks for: the bytes stay the same.
source "$(dirname "$0")/common.sh"

limit_kib=32768
long=$((64 << 20))
base="$transcripts/acceptance"  # answers to the label, n, ... and the closing line
last_line=$(wc -l <"$base.in")

limited() { (ulimit -v "$limit_kib"; exec timeout "$run_limit" "$binary"); }

for case in acceptance road; do
    limited <"$transcripts/$case.in" >"$work/out" 2>"$work/err"
    expect_run "$case under the limit" "$?" "$(cat "$transcripts/$case.status")" \
        "$transcripts/$case.out" "$transcripts/$case.err"
done

run_failure_report "Buffer allocation failed" >"$work/expected_err"
# line number : the byte the long line is made of
for long_answer in 1:x 2:0 "$last_line:x"; do
    line=${long_answer%%:*}
    fill=${long_answer#*:}
    # Without the limit, the output up to the question that line answers.
    head -n $((line - 1)) "$base.in" | "$binary" >"$work/until_question" 2>/dev/null
    { head -n $((line - 1)) "$base.in"; head -c "$long" /dev/zero | tr '\0' "$fill"; printf '\n';
        tail -n +$((line + 1)) "$base.in"; } | limited >"$work/out" 2>"$work/err"
    expect_run "64 MiB line $line under the limit" "$?" 255 "$work/until_question" "$work/expected_err"
done
finish
