#!/usr/bin/env bash
# Address-space limits just above the least the program needs to start at
# all, where the first allocations fail and there is no memory left to
# throw an exception with: each run either ends normally or reports "Buffer
# allocation failed" with status 255, never ends by an uncaught throw or a
# signal. Where that band lies depends on the platform, so it is found
# first: the least limit at which the binary loads, by bisection. The road
# transcript runs an estimate, on one CPU (the single-thread path) and on
# all (the parallel path, whose threads may then not all start); some limit
# must stop it inside the estimate, after all of its answers were taken.
source "$(dirname "$0")/common.sh"

page_kib=$(($(getconf PAGESIZE) / 1024))
band_kib=512  # above the least limit that loads; the first allocations fail within it
first_cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')

# limited KIB: the case's answers under an address-space limit of KIB, on
# the case's CPUs; the time limit and the affinity stay outside the limit.
limited() {
    "${pin[@]}" timeout "$run_limit" bash -c 'ulimit -v "$1" && exec "$2"' limited "$1" "$binary" \
        <"$base.in" >"$work/out" 2>"$work/err"
}

# The loader's failure, in its own words: the program itself never ran. The
# program never ends with status 127 (only 0 and 255).
not_loaded() { [ "$1" -eq 127 ]; }

# The output before the estimate's first line, where a stop in it leaves
# the road transcript.
estimate_line=$(grep -an 'Calculating' "$transcripts/road.out" | head -n 1 | cut -d: -f1)
{ head -n $((estimate_line - 1)) "$transcripts/road.out"
  sed -n "${estimate_line}p" "$transcripts/road.out" | sed 's/Calculating.*//' | tr -d '\n'; } \
    >"$work/before_estimate"

for case in acceptance:all road:one road:all; do
    base="$transcripts/${case%%:*}"
    if [ "${case#*:}" = one ]; then pin=(taskset -c "$first_cpu"); else pin=(); fi
    in_estimate=0
    low=0
    high=32768  # memory_limit.sh runs whole dialogues under this
    limited "$high"
    not_loaded "$?" && fail "the program does not load under $high KiB"
    while [ $((high - low)) -gt "$page_kib" ]; do
        middle=$(((low + high) / 2))
        limited "$middle"
        if not_loaded "$?"; then low=$middle; else high=$middle; fi
    done

    run_failure_report "Buffer allocation failed" >"$work/expected_err"
    out_size_limit=$(stat -c %s "$base.out")
    reported=0
    for ((kib = high; kib <= high + band_kib; kib += page_kib)); do
        limited "$kib"
        status=$?
        not_loaded "$status" && continue
        what="$case, limit $kib KiB"
        if [ "$status" -eq 0 ]; then
            expect_run "$what" "$status" 0 "$base.out" "$base.err"
            continue
        fi
        [ "$status" -eq 255 ] || fail "$what: status $status: $(head -c 200 "$work/err")"
        cmp -s "$work/err" "$work/expected_err" || fail "$what: $(head -c 200 "$work/err")"
        out_size=$(stat -c %s "$work/out")
        { [ "$out_size" -le "$out_size_limit" ] && cmp -s -n "$out_size" "$work/out" "$base.out"; } ||
            fail "$what: output is not the start of the transcript's"
        reported=$((reported + 1))
        cmp -s "$work/out" "$work/before_estimate" && in_estimate=$((in_estimate + 1))
    done
    # Otherwise this checked nothing of the failure.
    [ "$reported" -gt 0 ] || fail "$case: no limit from $high KiB on made an allocation fail"
    case $case in
    road:*) [ "$in_estimate" -gt 0 ] || fail "$case: no limit stopped the run in the estimate" ;;
    esac
done
finish
