#!/usr/bin/env bash
# Makes the Debian package and the tarball of the build tree into OUT_DIR,
# for the package checks that follow.
# Usage: package_build.sh BUILD_DIR OUT_DIR
set -u
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
if ! cpack --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    echo "cpack failed"
    exit 1
fi
