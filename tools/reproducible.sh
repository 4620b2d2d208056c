#!/usr/bin/env bash
# The same bytes from every compiler and optimisation level: builds the
# calculator in each configuration named (all three by default) and runs the
# whole transcript suite with each build, which must match the golden
# output byte for byte.
# Usage: reproducible.sh [gcc-O0] [gcc-O3-native] [clang-O2]
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
configurations=("$@")
[ ${#configurations[@]} -gt 0 ] || configurations=(gcc-O0 gcc-O3-native clang-O2)

status=0
for configuration in "${configurations[@]}"; do
    case $configuration in
    gcc-O0) flags=(-DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug) ;;
    gcc-O3-native) flags=(-DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release
        "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -march=native -DNDEBUG") ;;
    clang-O2) flags=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release
        "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG") ;;
    *) echo "unknown build: $configuration" >&2; exit 2 ;;
    esac
    build="build-repro-$configuration"
    # shellcheck disable=SC2086 # CMAKE_FLAGS holds separate words
    cmake -S . -B "$build" -DCHIASM_TESTS=OFF "${flags[@]}" ${CMAKE_FLAGS:-} >/dev/null &&
        cmake --build "$build" -j "$jobs" --target chiasm >/dev/null || { status=1; continue; }
    failed=()
    for input in tests/transcripts/*.in; do
        bash tests/transcripts/run_transcript.sh "$build/chiasm" "${input%.in}" ||
            failed+=("$(basename "${input%.in}")")
    done
    if [ ${#failed[@]} -eq 0 ]; then
        echo "$configuration: every transcript byte for byte"
    else
        echo "$configuration: DIFFERENT in ${failed[*]}"
        status=1
    fi
done
exit "$status"
