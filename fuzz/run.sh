#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each, starting from the
# transcript inputs and from what earlier runs kept, and sums up what each
# run did. Exits non-zero when a target found anything; the input that shows
# it lands in BUILD_DIR/findings, and the target run on that file alone
# repeats it (a dialogue input is plain standard input for the calculator).
#
# The answer reader's seconds are split between two runs: short inputs, for
# the grammar's corners, and inputs up to 1 MiB under a per-input time limit
# far above what reading them in one pass takes, so that an answer whose
# time grows faster than its length (a chain of repeat counts, a run of
# asterisks, many tokens before one asterisk) is a finding.
# Usage: run.sh BUILD_DIR SECONDS
set -u
build=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)

seeds="$build/fuzz-seeds"
long_seeds="$build/fuzz-seeds-long"
mkdir -p "$seeds" "$long_seeds" "$build/findings"
cp "$source_dir"/tests/transcripts/*.in "$seeds/"

# long_seed NAME PIECE COUNT LINE_END CHOICES: PIECE COUNT times, then
# LINE_END, as standard input; behind it the fuzz target's choices, which it
# takes from the back: the reads (byte 200: as much as fits) and, last in
# the file, the operation (0 an integer, 1 a list with a count byte before
# it, 2 a character).
long_seed() {
    local name=$1 piece=$2 count=$3 line_end=$4 choices=$5
    {
        yes "$piece" | head -n "$count" | tr -d '\n'
        printf '%b' "$line_end"
        printf '\310%.0s' 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16
        printf '%b' "$choices"
    } >"$long_seeds/$name"
}
long_seed chain '2*' 100000 '3\n' '\000'
long_seed asterisks '*' 200001 '\n' '\002'
long_seed tokens '1 ' 100000 '2*3\n' '\061\001'

status=0
# fuzz NAME TARGET SECONDS MAX_LEN TIMEOUT SEED_DIR: one libFuzzer run,
# summed up; -timeout turns an input that runs that many seconds into a
# finding.
fuzz() {
    local name=$1 target=$2 run_seconds=$3 max_len=$4 timeout=$5 seed_dir=$6
    local corpus="$build/corpus/$name"
    local log="$build/fuzz_$name.log"
    mkdir -p "$corpus"
    "$build/fuzz/fuzz_$target" -max_total_time="$run_seconds" -timeout="$timeout" \
        -max_len="$max_len" -dict="$source_dir/fuzz/answers.dict" -print_final_stats=1 \
        -artifact_prefix="$build/findings/$name-" "$corpus" "$seed_dir" >"$log" 2>&1
    local result=$?
    local runs coverage kept
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    coverage=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
    kept=$(find "$corpus" -type f | wc -l)
    if [ "$result" -eq 0 ]; then
        echo "fuzz_$name: ${runs:-?} executions in ${run_seconds} s, $coverage, corpus $kept inputs, no findings"
    else
        echo "fuzz_$name: FINDING (status $result) after ${runs:-?} executions; see $log"
        grep -E '(ERROR|SUMMARY|property broken|Assertion|runtime error|Test unit written|timeout)' \
            "$log" | head -n 20
        status=1
    fi
}

long_seconds=$((seconds / 3))
[ "$long_seconds" -ge 1 ] || long_seconds=1
short_seconds=$((seconds - long_seconds))
[ "$short_seconds" -ge 1 ] || short_seconds=1

fuzz answer_reader answer_reader "$short_seconds" 4096 10 "$seeds"
fuzz answer_reader_long answer_reader "$long_seconds" 1048576 5 "$long_seeds"
fuzz dialogue dialogue "$seconds" 4096 10 "$seeds"

# The estimate over the whole range of r, from a few byte strings; the
# target reads its choices from both ends (FuzzedDataProvider).
estimate_seeds="$build/fuzz-seeds-estimate"
mkdir -p "$estimate_seeds"
printf '\000\000\000\000\001\377\377\377\177\000\000\004' >"$estimate_seeds/one-largest-r"
printf '\003\002\000\001\000\000\000\020\047\000\000\000\000\000\010' >"$estimate_seeds/road"
printf '\001\000\002\002\000\000\377\377\377\177\001\001\003' >"$estimate_seeds/two-reference"
fuzz estimate estimate "$seconds" 256 10 "$estimate_seeds"

# chiasm-batch, where the fuzz build has it: the CSV reader on the golden
# tables, and the whole program on them behind a first byte that picks the
# output format (0 CSV, 1 JSON Lines, 6 the table with its chart).
if [ -x "$build/fuzz/fuzz_batch" ]; then
    csv_seeds="$build/fuzz-seeds-csv"
    batch_seeds="$build/fuzz-seeds-batch"
    mkdir -p "$csv_seeds" "$batch_seeds"
    for table in "$source_dir"/tests/batch/cases/*.csv; do
        name=$(basename "$table" .csv)
        cp "$table" "$csv_seeds/"
        for format in 0 1 6; do
            { printf "\\$format"; cat "$table"; } >"$batch_seeds/$name-$format"
        done
    done
    fuzz csv_reader csv_reader "$seconds" 4096 10 "$csv_seeds"
    fuzz batch batch "$seconds" 4096 10 "$batch_seeds"
fi
# The calculation API, where the fuzz build has it, from nothing.
if [ -x "$build/fuzz/fuzz_calculation" ]; then
    mkdir -p "$build/fuzz-seeds-calculation"
    fuzz calculation calculation "$seconds" 512 10 "$build/fuzz-seeds-calculation"
fi
# Passages, from a few outlines: d 0 (byte 2), none named, then the text;
# the last names two labels after NUL bytes.
if [ -x "$build/fuzz/fuzz_passage" ]; then
    passage_seeds="$build/fuzz-seeds-passage"
    mkdir -p "$passage_seeds"
    printf '\002\000A B C X C\342\200\262 B\342\200\262 A\342\200\262' >"$passage_seeds/centre"
    printf '\003\000A B A A B A' >"$passage_seeds/reuse"
    printf '\002\001\327\220,\316\261\n\316\261'"''"' \327\220' >"$passage_seeds/scripts"
    printf '\002\301A B C C B A\000C\000A' >"$passage_seeds/named"
    fuzz passage passage "$seconds" 4096 10 "$passage_seeds"
fi
exit "$status"
