#!/usr/bin/env bash
# The files under PREFIX are exactly those of installed_files.txt (and of
# installed_batch_files.txt with BATCH ON, installed_calculation_files.txt
# with CALCULATION ON, and with a SITE the files of that built site under
# share/chiasm/www): the public headers and no others, nothing missing.
# Prints the difference otherwise.
# Usage: file_list_check.sh PREFIX SOURCE_DIR LIBDIR WHAT [BATCH [CALCULATION [SITE]]]
set -u
prefix=$1
source_dir=$2
libdir=$3
what=$4
batch=${5:-OFF}
calculation=${6:-OFF}
site=${7:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/found"
lists=("$source_dir/tests/install/installed_files.txt")
[ "$batch" = ON ] && lists+=("$source_dir/tests/install/installed_batch_files.txt")
[ "$calculation" = ON ] && lists+=("$source_dir/tests/install/installed_calculation_files.txt")
{
    sed "s|@LIBDIR@|$libdir|" "${lists[@]}"
    [ -z "$site" ] || (cd "$site" && find . -type f | sed 's|^\./|share/chiasm/www/|')
} | LC_ALL=C sort >"$work/expected"
if ! cmp -s "$work/expected" "$work/found"; then
    echo "files in the $what (- expected, + found):"
    diff -u "$work/expected" "$work/found" | tail -n +3
    exit 1
fi
