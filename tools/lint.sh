#!/usr/bin/env bash
# The layout of .clang-format and the checks of .clang-tidy over every C++
# file in the repository. Usage: lint.sh BUILD_DIR [JOBS]; BUILD_DIR gets a
# compile database of the release configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: lint.sh BUILD_DIR [JOBS]}
jobs=${2:-2}

status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${sources[@]}"; then
    echo "lint: the files above differ from .clang-format; clang-format -i FILE mends them" >&2
    status=1
fi

cmake --preset release -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# The fuzz targets are not in the release build, so not in its database.
# Nor is the web engine's entry file, which only Emscripten compiles.
mapfile -t units < <(git ls-files 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' |
    grep -v '^src/web/engine_exports\.cpp$')
if ! printf '%s\0' "${units[@]}" |
    xargs -0 -P "$jobs" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null; then
    echo "lint: clang-tidy found the problems above" >&2
    status=1
fi
exit $status
