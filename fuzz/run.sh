#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each, starting from the
# transcript inputs and from what earlier runs kept, and sums up what each
# run did. Exits non-zero when a target found anything; the input that shows
# it lands in BUILD_DIR/findings, and the target run on that file alone
# repeats it (a dialogue input is plain standard input for the calculator).
# Usage: run.sh BUILD_DIR SECONDS
set -u
build=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)

seeds="$build/fuzz-seeds"
mkdir -p "$seeds" "$build/findings"
cp "$source_dir"/tests/transcripts/*.in "$seeds/"

status=0
for target in answer_reader dialogue; do
    corpus="$build/corpus/$target"
    log="$build/fuzz_$target.log"
    mkdir -p "$corpus"
    # -timeout turns an input that runs for seconds into a finding (a hang).
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
        -dict="$source_dir/fuzz/answers.dict" -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" "$corpus" "$seeds" >"$log" 2>&1
    result=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    coverage=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
    kept=$(find "$corpus" -type f | wc -l)
    if [ "$result" -eq 0 ]; then
        echo "fuzz_$target: ${runs:-?} executions in ${seconds} s, $coverage, corpus $kept inputs, no findings"
    else
        echo "fuzz_$target: FINDING (status $result) after ${runs:-?} executions; see $log"
        grep -E '(ERROR|SUMMARY|property broken|Assertion|runtime error|Test unit written)' "$log" | head -n 20
        status=1
    fi
done
exit "$status"
