#!/usr/bin/env bash
# Source coverage of console/ and likelihood/ (and calculation/, passage/,
# fields/ and batch/, where they are built) by the whole test suite: unit tests, transcripts,
# golden tables and fault scripts. The calculator ends by _exit, which
# skips the profile runtime's exit handler, so counters are kept in the
# profile file as they change (continuous mode, the "%c" below).
# Usage: coverage.sh [BUILD_DIR]; the report lands in BUILD_DIR/html.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-coverage}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
clang=${CLANG:-clang++}
# llvm-cov must read the profile format of the clang that wrote it.
llvm_bin=$(dirname "$(readlink -f "$(command -v "$clang")")")

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$clang" -DCMAKE_BUILD_TYPE=Debug \
    -DCHIASM_COVERAGE=ON ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$build" -j "$jobs"
profiles="$PWD/$build/profiles"
rm -rf "$profiles"
LLVM_PROFILE_FILE="$profiles/%c%p.profraw" ctest --test-dir "$build" -j "$jobs" --output-on-failure
"$llvm_bin/llvm-profdata" merge -sparse "$profiles"/*.profraw -o "$build/coverage.profdata"

objects=("$build/chiasm" -object "$build/tests/console_tests" -object "$build/tests/likelihood_tests")
dirs=(console likelihood)
if [ -x "$build/tests/calculation_tests" ]; then
    objects+=(-object "$build/tests/calculation_tests" -object "$build/tests/passage_tests")
    dirs+=(calculation passage)
fi
if [ -x "$build/tests/fields_tests" ]; then
    objects+=(-object "$build/tests/fields_tests")
    dirs+=(fields)
fi
if [ -x "$build/chiasm-batch" ]; then
    objects+=(-object "$build/chiasm-batch" -object "$build/tests/batch_tests")
    dirs+=(batch)
fi
for dir in "${dirs[@]}"; do
    echo "== src/$dir"
    "$llvm_bin/llvm-cov" report "${objects[@]}" -instr-profile="$build/coverage.profdata" \
        "src/$dir"
done
"$llvm_bin/llvm-cov" show "${objects[@]}" -instr-profile="$build/coverage.profdata" \
    -format=html -output-dir="$build/html" -show-line-counts-or-regions "${dirs[@]/#/src/}"
echo "Line by line: $build/html/index.html"
