#!/usr/bin/env bash
# The page's install, whatever this machine has built: a fresh tree
# configured (not built) with a made-up site, whose files each case sets,
# installs the page alone (its component) only where the site holds both
# index.html and an engine (.wasm), and otherwise stops with the message
# that says what to do. With CHIASM_INSTALL_PAGE OFF it installs nothing of
# the page, built or not.
# Usage: page_refused.sh SOURCE_DIR CXX
set -u
source_dir=$1
cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL
site="$work/site"
build="$work/build"

configure() {  # CMAKE_FLAG...
    cmake -S "$source_dir" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCHIASM_TESTS=OFF \
        -DCHIASM_WEB_SITE="$site" "$@" >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log"; echo "configure failed"; exit 1; }
}

# Each case: name | the site's files (- for no folder at all) | installed (yes/no).
cases=(
"no folder|-|no"
"an empty folder||no"
"index.html alone|index.html style.css|no"
"the engine alone|chiasm_engine.js chiasm_engine.wasm|no"
"index.html and the engine|index.html app.js chiasm_engine.wasm|yes"
)

failed=0
configure
for entry in "${cases[@]}"; do
    IFS='|' read -r name files installed <<<"$entry"
    rm -rf "$site" "$work/prefix"
    if [ "$files" != - ]; then
        mkdir -p "$site"
        for file in $files; do
            echo "$file" >"$site/$file"
            chmod 0755 "$site/$file"
        done
    fi
    cmake --install "$build" --prefix "$work/prefix" --component page >"$work/install.log" 2>&1
    status=$?
    if [ "$installed" = yes ]; then
        found=$(cd "$work/prefix/share/chiasm/www" 2>/dev/null && find . -type f -perm 0644 | sed 's|^\./||' | sort | xargs)
        [ "$status" = 0 ] && [ "$found" = "$(xargs -n 1 <<<"$files" | sort | xargs)" ] ||
            { echo "$name: status $status, installed files 0644: '$found'"; cat "$work/install.log"; failed=1; }
    elif [ "$status" = 0 ]; then
        echo "$name: installed without the page built"; failed=1
    elif ! grep -q "chiasm: the web page is not built" "$work/install.log" ||
         ! grep -q "make web" "$work/install.log"; then
        echo "$name: refused without saying why:"; cat "$work/install.log"; failed=1
    fi
done

configure -DCHIASM_INSTALL_PAGE=OFF
rm -rf "$site" "$work/prefix"
grep -q "The web page is left out" "$work/configure.log" ||
    { echo "CHIASM_INSTALL_PAGE OFF: the configure did not say that the page is left out"; failed=1; }
if ! cmake --install "$build" --prefix "$work/prefix" --component page >"$work/install.log" 2>&1; then
    echo "CHIASM_INSTALL_PAGE OFF: the install failed:"; cat "$work/install.log"; failed=1
fi
[ ! -e "$work/prefix/share/chiasm" ] || { echo "CHIASM_INSTALL_PAGE OFF: the page was installed"; failed=1; }
exit "$failed"
