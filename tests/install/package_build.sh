#!/usr/bin/env bash
# Makes the Debian package and the tarball of the build tree into OUT_DIR,
# for the package checks that follow. With PAGE ON and the page not built
# in SITE, cpack must refuse and say so; the packages are then skipped.
# Usage: package_build.sh BUILD_DIR OUT_DIR SOURCE_DIR PAGE SITE
set -u
build=$1
out=$2
source_dir=$3
page=$4
site=$5
# shellcheck source=page_site.sh
. "$source_dir/tests/install/page_site.sh"
rm -rf "$out"
mkdir -p "$out"
if cpack --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$out" >"$out/cpack.log" 2>&1; then
    if [ "$page" = ON ] && ! page_built "$site"; then
        echo "cpack packed without the page built in $site"
        exit 1
    fi
    exit 0
fi
if [ "$page" = ON ] && ! page_built "$site"; then
    # cpack keeps the install's own words in its log of the install.
    if grep -rqs "chiasm: the web page is not built" "$out"; then
        rm -f "$out"/chiasm[-_]*
        echo "the page is not built in $site (make web): no packages"
        exit "$skipped"
    fi
    cat "$out/cpack.log"
    echo "cpack failed without saying that the page is not built"
    exit 1
fi
cat "$out/cpack.log"
echo "cpack failed"
exit 1
