#!/usr/bin/env bash
# `cmake --install` of the build tree into a fresh prefix: exactly the files
# of installed_files.txt (the public headers and no others), and a consumer
# program that builds and runs against them alone. With BATCH ON, also
# chiasm-batch and its man page (installed_batch_files.txt); with
# CALCULATION ON, the calculation API (installed_calculation_files.txt),
# which the consumer program uses: without it there is no consumer to build.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR LIBDIR CXX BATCH CALCULATION
set -u
build=$1
source_dir=$2
libdir=$3
cxx=$4
batch=$5
calculation=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"; echo "cmake --install failed"; exit 1
fi

failed=0
bash "$source_dir/tests/install/file_list_check.sh" "$prefix" "$source_dir" "$libdir" \
    "install" "$batch" "$calculation" || failed=1
"$prefix/bin/chiasm" --version | cmp -s - "$source_dir/tests/command_line/version.out" ||
    { echo "the installed chiasm --version differs"; failed=1; }
if [ "$batch" = ON ]; then
    bash "$source_dir/tests/batch/run_case.sh" "$prefix/bin/chiasm-batch" \
        "$source_dir/tests/batch/cases/road_csv" || { echo "the installed chiasm-batch differs"; failed=1; }
fi

if [ "$calculation" = ON ]; then
    bash "$source_dir/tests/install/consumer_check.sh" "$prefix" "$libdir" "$cxx" \
        "$source_dir" "$work" || failed=1
fi
exit "$failed"
