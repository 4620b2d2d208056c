#!/usr/bin/env bash
# One version everywhere it is written: the project's, that of
# chiasm --version, the man page's, and the latest entries of CHANGELOG.md
# and of the Debian changelog; with CHIASM_BATCH, also chiasm-batch's.
# Usage: versions.sh VERSION SOURCE_DIR CHIASM [CHIASM_BATCH]
set -u
version=$1
source_dir=$2
chiasm=$3
batch=${4:-}

failed=0
check() {  # WHERE FOUND
    [ "$2" = "$version" ] || { echo "$1 says '$2', the project $version"; failed=1; }
}
check "chiasm --version" "$("$chiasm" --version | sed -n 's/^chiasm //p')"
check "chiasm.1" "$(sed -n 's/^\.TH CHIASM 1 "[^"]*" "chiasm \([^"]*\)".*/\1/p' "$source_dir/chiasm.1")"
# Work not yet released is listed under "Unreleased" above the latest version.
check "CHANGELOG.md" \
    "$(sed -n 's/^## \[\([^]]*\)\].*/\1/p' "$source_dir/CHANGELOG.md" | grep -v -x Unreleased | head -n 1)"
check "cmake/debian/changelog" \
    "$(sed -n '1s/^chiasm (\([^)]*\)).*/\1/p' "$source_dir/cmake/debian/changelog")"
if [ -n "$batch" ]; then
    check "chiasm-batch --version" "$("$batch" --version | sed -n 's/^chiasm-batch //p')"
    check "chiasm-batch.1" \
        "$(sed -n 's/^\.TH CHIASM-BATCH 1 "[^"]*" "chiasm \([^"]*\)".*/\1/p' "$source_dir/chiasm-batch.1")"
fi
exit "$failed"
