#!/usr/bin/env bash
# The page as installed or packed under PREFIX/share/chiasm/www: the same
# files as the built SITE, byte for byte, none executable; and every file
# the page loads, followed from index.html through its scripts, is there
# (page_files.py), the engine's .wasm among them.
# Usage: page_check.sh PREFIX SITE SOURCE_DIR
set -u
www=$1/share/chiasm/www
site=$2
source_dir=$3

[ -d "$www" ] || { echo "no share/chiasm/www"; exit 1; }
failed=0
diff -r "$site" "$www" >/dev/null || {
    echo "share/chiasm/www is not the built site $site:"
    diff -rq "$site" "$www"
    failed=1
}
executable=$(find "$www" -type f -perm /111)
[ -z "$executable" ] || { echo "executable in share/chiasm/www: $executable"; failed=1; }
if loaded=$(python3 "$source_dir/tests/install/page_files.py" "$www"); then
    grep -qx 'index[.]html' <<<"$loaded" || { echo "no index.html"; failed=1; }
    grep -q '[.]wasm$' <<<"$loaded" || { echo "the page loads no engine (.wasm): $loaded"; failed=1; }
else
    failed=1
fi
exit "$failed"
