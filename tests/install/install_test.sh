#!/usr/bin/env bash
# `cmake --install` of the build tree into a fresh prefix: exactly the files
# of installed_files.txt (the public headers and no others), and a consumer
# program that builds and runs against them alone. With BATCH ON, also
# chiasm-batch and its man page (installed_batch_files.txt); with
# CALCULATION ON, the calculation API (installed_calculation_files.txt),
# which the consumer program uses: without it there is no consumer to build.
# With PAGE ON, also the web page of SITE (page_check.sh); where it is not
# built there, the install must refuse and say so, and the rest is checked
# as installed without it.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR LIBDIR CXX BATCH CALCULATION PAGE SITE
set -u
build=$1
source_dir=$2
libdir=$3
cxx=$4
batch=$5
calculation=$6
page=$7
site=$8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
# shellcheck source=page_site.sh
. "$source_dir/tests/install/page_site.sh"

failed=0
components=()
installed_site=
if [ "$page" = ON ] && ! page_built "$site"; then
    if cmake --install "$build" --prefix "$work/refused" >"$work/refused.log" 2>&1; then
        echo "cmake --install went through without the page built in $site"; failed=1
    elif ! grep -q "chiasm: the web page is not built" "$work/refused.log"; then
        cat "$work/refused.log"; echo "cmake --install failed without saying that the page is not built"
        failed=1
    fi
    echo "the page is not built in $site (make web): the rest is installed and checked without it"
    components=(--component Unspecified)
elif [ "$page" = ON ]; then
    installed_site=$site
fi

if ! cmake --install "$build" --prefix "$prefix" "${components[@]}" >"$work/install.log" 2>&1; then
    cat "$work/install.log"; echo "cmake --install failed"; exit 1
fi

bash "$source_dir/tests/install/file_list_check.sh" "$prefix" "$source_dir" "$libdir" \
    "install" "$batch" "$calculation" "$installed_site" || failed=1
if [ -n "$installed_site" ]; then
    bash "$source_dir/tests/install/page_check.sh" "$prefix" "$site" "$source_dir" || failed=1
fi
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
