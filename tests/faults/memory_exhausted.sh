#!/usr/bin/env bash
# Address-space limits just above the least the program needs to start at
# all, where the first allocations fail and there is no memory left to
# throw an exception with: each run either ends normally or reports "Buffer
# allocation failed" with status 255, never ends by an uncaught throw or a
# signal. Where that band lies depends on the platform, so it is found
# first: the least limit at which the binary loads, by bisection.
source "$(dirname "$0")/common.sh"

base="$transcripts/acceptance"
page_kib=$(($(getconf PAGESIZE) / 1024))
band_kib=512  # above the least limit that loads; the first allocations fail within it

# limited KIB: the acceptance answers under an address-space limit of KIB;
# the time limit stays outside it.
limited() {
    timeout "$run_limit" bash -c 'ulimit -v "$1" && exec "$2"' limited "$1" "$binary" \
        <"$base.in" >"$work/out" 2>"$work/err"
}

# The loader's failure, in its own words: the program itself never ran. The
# program never ends with status 127 (only 0 and 255).
not_loaded() { [ "$1" -eq 127 ]; }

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
    what="limit $kib KiB"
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
done
# Otherwise this checked nothing of the failure.
[ "$reported" -gt 0 ] || fail "no limit from $high KiB on made an allocation fail"
finish
