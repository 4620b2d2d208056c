#!/usr/bin/env bash
# Unpacks the package made by package_build.sh (deb: by dpkg-deb -x into a
# temporary root; tgz: by tar) and checks it: its fields (deb), exactly the
# files of installed_files.txt, the man page, the road transcript byte for
# byte from the unpacked program, and (deb) the consumer program built
# against the unpacked library. With BATCH ON, also chiasm-batch, its man
# page and a golden table from it; with CALCULATION ON, the calculation
# API's files (and the consumer, which uses them); with PAGE ON, the web
# page of SITE (page_check.sh), and where it is not built there, no
# packages were made (package_build.sh) and the check is skipped.
# Usage: package_check.sh deb|tgz OUT_DIR SOURCE_DIR VERSION LIBDIR CXX BATCH CALCULATION PAGE SITE
set -u
kind=$1
out=$2
source_dir=$3
version=$4
libdir=$5
cxx=$6
batch=$7
calculation=$8
page=$9
site=${10}
# shellcheck source=page_site.sh
. "$source_dir/tests/install/page_site.sh"
if [ "$page" = ON ] && ! page_built "$site"; then
    echo "the page is not built in $site (make web): no packages to check"
    exit "$skipped"
fi
installed_site=
[ "$page" = ON ] && installed_site=$site
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail() { echo "$*"; failed=1; }

case $kind in
deb)
    package=("$out"/chiasm_"$version"_*.deb)
    [ ${#package[@]} -eq 1 ] && [ -f "${package[0]}" ] || { echo "no one .deb in $out"; exit 1; }
    field() { dpkg-deb -f "${package[0]}" "$1"; }
    [ "$(field Package)" = chiasm ] || fail "Package: $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
        fail "Architecture: $(field Architecture)"
    # dpkg-shlibdeps found the C and C++ runtime libraries the program links.
    depends=$(field Depends)
    for library in libc6 libstdc++6; do
        [[ ", $depends" == *", $library ("* ]] || fail "Depends lacks $library: $depends"
    done
    # and utf8proc's, which chiasm-batch links for the table's widths.
    if [ "$batch" = ON ]; then
        [[ ", $depends" == *", libutf8proc"[0-9]*" ("* ]] || fail "Depends lacks libutf8proc: $depends"
    fi
    [ -n "$(field Maintainer)" ] || fail "no Maintainer"
    [ -n "$(field Description)" ] || fail "no Description"
    dpkg-deb -x "${package[0]}" "$work/root" || { echo "dpkg-deb -x failed"; exit 1; }
    prefix="$work/root/usr"
    ;;
tgz)
    package="$out/chiasm-$version-Linux.tar.gz"
    [ -f "$package" ] || { echo "no $package"; exit 1; }
    mkdir "$work/root"
    tar -xzf "$package" -C "$work/root" || { echo "tar -x failed"; exit 1; }
    prefix="$work/root/chiasm-$version-Linux"
    ;;
*)
    echo "unknown kind: $kind"; exit 2 ;;
esac

bash "$source_dir/tests/install/file_list_check.sh" "$prefix" "$source_dir" "$libdir" \
    "$kind" "$batch" "$calculation" "$installed_site" || failed=1
if [ -n "$installed_site" ]; then
    bash "$source_dir/tests/install/page_check.sh" "$prefix" "$site" "$source_dir" || failed=1
fi
gzip -dc "$prefix/share/man/man1/chiasm.1.gz" | cmp -s - "$source_dir/chiasm.1" ||
    fail "the packed man page is not chiasm.1"
if [ "$batch" = ON ]; then
    gzip -dc "$prefix/share/man/man1/chiasm-batch.1.gz" | cmp -s - "$source_dir/chiasm-batch.1" ||
        fail "the packed man page is not chiasm-batch.1"
    bash "$source_dir/tests/batch/run_case.sh" "$prefix/bin/chiasm-batch" \
        "$source_dir/tests/batch/cases/road_csv" || fail "the unpacked chiasm-batch differs on road_csv"
fi
cmp -s "$prefix/share/doc/chiasm/copyright" "$source_dir/LICENSE" ||
    fail "the copyright file is not the licence"

bash "$source_dir/tests/transcripts/run_transcript.sh" "$prefix/bin/chiasm" \
    "$source_dir/tests/transcripts/road" || fail "the unpacked chiasm differs on the road transcript"
if [ "$kind" = deb ] && [ "$calculation" = ON ]; then
    bash "$source_dir/tests/install/consumer_check.sh" "$prefix" "$libdir" "$cxx" \
        "$source_dir" "$work" || failed=1
fi
exit "$failed"
