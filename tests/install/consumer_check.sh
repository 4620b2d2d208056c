#!/usr/bin/env bash
# Builds the consumer program against an installed chiasm under PREFIX, once
# with CMake's find_package and once with pkg-config, runs both and compares
# what each prints with the L and margin lines of the road transcript and
# the line of its stopped estimate, the structure and counts of a
# passage, and a corpus's summary.
# Usage: consumer_check.sh PREFIX LIBDIR CXX SOURCE_DIR WORK_DIR
set -u
prefix=$1
libdir=$2
cxx=$3
source_dir=$4
work=$5
consumer="$source_dir/tests/install/consumer"
warnings="-Wall -Wextra -Wpedantic -Werror"

expected="$work/expected"
grep -A1 '^Reordering likelihood L' "$source_dir/tests/transcripts/road.out" >"$expected"
printf 'Stopped after 2 reports: cancelled\r\n' >>"$expected"
printf 'Passage A 1-7; B 2-6; C 3-5: 2 2 2\r\n' >>"$expected"
printf 'Corpus: expected 1 [0.75, 1.25], both 0.25 [0.125, 0.375]; Holm 0.04 0.02\r\n' >>"$expected"

failed=0
compare() {  # HOW PROGRAM
    if ! "$2" >"$work/$1.out" 2>"$work/$1.err"; then
        echo "$1: the consumer failed"; cat "$work/$1.err"; failed=1
    elif ! cmp -s "$expected" "$work/$1.out"; then
        echo "$1: printed (- expected, + printed):"; diff -u "$expected" "$work/$1.out" | tail -n +3
        failed=1
    fi
}

# find_package: only PREFIX is searched for chiasm.
if cmake -S "$consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$warnings" >"$work/cmake.log" 2>&1 &&
    cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1; then
    compare find_package "$work/cmake/consumer"
else
    cat "$work/cmake.log"; echo "find_package: the consumer did not build"; failed=1
fi

# pkg-config: only PREFIX's .pc files, and the compiler's own standard.
export PKG_CONFIG_LIBDIR="$prefix/$libdir/pkgconfig" PKG_CONFIG_PATH=
if flags=$(pkg-config --cflags --libs chiasm) &&
    # shellcheck disable=SC2086 # the flags are separate words
    "$cxx" $warnings "$consumer/consumer.cpp" $flags -o "$work/pkg-config-consumer" \
        >"$work/pkg-config.log" 2>&1; then
    compare pkg-config "$work/pkg-config-consumer"
else
    cat "$work/pkg-config.log"; echo "pkg-config: the consumer did not build"; failed=1
fi
exit "$failed"
