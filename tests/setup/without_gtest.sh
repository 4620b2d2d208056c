#!/usr/bin/env bash
# A fresh build tree with GoogleTest and chiasm-batch's libraries (CLI11,
# nlohmann-json, Boost) out of reach: `make program` must configure it and
# build the calculator alone, and `make run` must then run the dialogue
# (here on the road transcript) byte for byte.
# Usage: without_gtest.sh SOURCE_DIR CXX [CMAKE_FLAG...]
set -u
source_dir=$1
cxx=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Started from ctest under make: the outer make's job server is not ours.
unset MAKEFLAGS MFLAGS MAKELEVEL

build="$work/build"
flags="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON"
flags+=" -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON -DCMAKE_DISABLE_FIND_PACKAGE_Boost=ON"
flags+=" -DCMAKE_CXX_COMPILER=$cxx $*"
if ! make -C "$source_dir" --no-print-directory program BUILD="$build" \
        CMAKE_FLAGS="$flags" >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    echo "make program failed without GoogleTest"
    exit 1
fi

failed=0
grep -q "GoogleTest not found" "$work/log" ||
    { echo "configured without saying that GoogleTest is missing"; failed=1; }
grep -q "chiasm-batch: not built; missing CLI11" "$work/log" ||
    { echo "configured without saying that chiasm-batch is left out"; failed=1; }
# Only the calculator and its libraries: no test or bench program.
for other in tests/likelihood_tests tests/console_tests tests/allocation_tests \
             tests/batch_tests bench/estimate_bench chiasm-batch; do
    [ ! -e "$build/$other" ] || { echo "built $other as well"; failed=1; }
done
bash "$source_dir/tests/transcripts/run_transcript.sh" "$build/chiasm" \
    "$source_dir/tests/transcripts/road" || { echo "road transcript differs"; failed=1; }

# `make run` on the built tree: the build step's lines come first, so the
# dialogue is the end of standard output.
make -C "$source_dir" --no-print-directory -s run BUILD="$build" \
    <"$source_dir/tests/transcripts/road.in" >"$work/run.out" 2>"$work/run.err"
status=$?
expected="$source_dir/tests/transcripts/road.out"
[ "$status" -eq 0 ] || { echo "make run: status $status"; cat "$work/run.err"; failed=1; }
tail -c "$(stat -c %s "$expected")" "$work/run.out" | cmp - "$expected" ||
    { echo "make run: the dialogue differs"; failed=1; }
exit "$failed"
