#!/usr/bin/env bash
# Installs what the named jobs need and is not there yet: with apt-get when
# run as root on Debian or Ubuntu; otherwise prints the command to run and
# fails. Says nothing and leaves apt-get alone when nothing is missing.
# Usage: setup.sh JOB...
#   build    cmake, g++, make: the calculator (make run)
#   batch    build, and the libraries of chiasm-batch: CLI11, nlohmann-json,
#            Boost.Math and utf8proc
#   package  batch, web (the page is packed too), and the Debian package
#            tools dpkg-dev and file (make package)
#   python   build, and the Python package's: Python's headers, pybind11,
#            setuptools, wheel, venv, pytest, numpy, pandas and matplotlib
#            (make python)
#   test     package, python, and GoogleTest, perl, pkg-config and GNU
#            parallel (make test)
#   checked  batch, and clang with its sanitizer and fuzzer runtimes,
#            llvm-cov and llvm-profdata of the same version (make sanitize,
#            tsan, fuzz, coverage, reproducible)
#   lint     batch, and clang-format and clang-tidy (make lint)
#   web      batch, and Emscripten, Node.js and npm, and the browser tests'
#            Node packages of tests/web/package-lock.json (make web, make
#            install; make test where a Chromium is found)
#   browser  web, and Chromium for the browser tests
#   ci       all of these, and lintian for the package check
set -euo pipefail

jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(build)
want_build=0 want_batch=0 want_package=0 want_test=0 want_checked=0 want_lint=0 want_lintian=0
want_web=0 want_browser=0 want_python=0
for job in "${jobs[@]}"; do
    case $job in
    build) want_build=1 ;;
    batch) want_build=1 want_batch=1 ;;
    package) want_build=1 want_batch=1 want_package=1 want_web=1 ;;
    python) want_build=1 want_batch=1 want_python=1 ;;
    test) want_build=1 want_batch=1 want_package=1 want_test=1 want_python=1 ;;
    checked) want_build=1 want_batch=1 want_checked=1 ;;
    lint) want_build=1 want_batch=1 want_lint=1 ;;
    web) want_build=1 want_batch=1 want_web=1 ;;
    browser) want_build=1 want_batch=1 want_web=1 want_browser=1 ;;
    ci) want_build=1 want_batch=1 want_package=1 want_test=1 want_checked=1 want_lint=1 want_lintian=1
        want_web=1 want_browser=1 want_python=1 ;;
    *) echo "setup.sh: unknown job '$job' (build, batch, package, python, test, checked, lint, web, browser or ci)" >&2; exit 2 ;;
    esac
done

missing=()
need_command() {  # COMMAND PACKAGE
    command -v "$1" >/dev/null 2>&1 || missing+=("$2")
}
# SETUP_INCLUDE_DIRS: where headers are looked for (the tests make up their own).
need_header() {  # HEADER PACKAGE
    local dir
    for dir in ${SETUP_INCLUDE_DIRS:-/usr/include /usr/local/include}; do
        [ -f "$dir/$1" ] && return 0
    done
    missing+=("$2")
}

# A file of some Python 3 version: under the include directories, or DIR.
need_glob() {  # PATTERN PACKAGE [DIR]
    local dir
    for dir in ${3:-${SETUP_INCLUDE_DIRS:-/usr/include /usr/local/include}}; do
        compgen -G "$dir/$1" >/dev/null && return 0
    done
    missing+=("$2")
}

# SETUP_PYTHON_DIRS: where Debian's Python modules are looked for.
need_module() {  # FILE PACKAGE
    local dir
    for dir in ${SETUP_PYTHON_DIRS:-/usr/lib/python3/dist-packages}; do
        [ -f "$dir/$1" ] && return 0
    done
    missing+=("$2")
}

# Each round lists what is missing in `missing`; the packages of the
# checked builds depend on the version of the clang that is there, so they
# are a second round once clang is.
first_round() {
    missing=()
    if [ "$want_build" = 1 ]; then
        need_command cmake cmake
        need_command g++ g++
        need_command make make
    fi
    if [ "$want_batch" = 1 ]; then
        need_header CLI/CLI.hpp libcli11-dev
        need_header nlohmann/json.hpp nlohmann-json3-dev
        need_header boost/math/distributions/beta.hpp libboost-math-dev
        need_header utf8proc.h libutf8proc-dev
    fi
    if [ "$want_package" = 1 ]; then
        need_command dpkg-shlibdeps dpkg-dev
        need_command file file
    fi
    if [ "$want_test" = 1 ]; then
        need_header gtest/gtest.h libgtest-dev
        need_command perl perl
        need_command pkg-config pkg-config
        need_command parallel parallel
    fi
    if [ "$want_python" = 1 ]; then
        # Debian's own Python: the package is built and tested for it.
        need_command python3 python3
        need_glob "python3.*/Python.h" python3-dev
        need_header pybind11/pybind11.h pybind11-dev
        need_module setuptools/__init__.py python3-setuptools
        need_module wheel/__init__.py python3-wheel
        need_module pytest/__init__.py python3-pytest
        need_module numpy/__init__.py python3-numpy
        need_module pandas/__init__.py python3-pandas
        need_module matplotlib/__init__.py python3-matplotlib
        need_glob "python3.*/ensurepip/__init__.py" python3-venv "${SETUP_PYTHON_LIB:-/usr/lib}"
    fi
    if [ "$want_checked" = 1 ]; then
        need_command clang++ clang
    fi
    if [ "$want_lint" = 1 ]; then
        need_command clang-format clang-format
        need_command clang-tidy clang-tidy
    fi
    if [ "$want_lintian" = 1 ]; then
        need_command lintian lintian
    fi
    if [ "$want_web" = 1 ]; then
        need_command emcc emscripten
        need_command node nodejs
        need_command npm npm
        need_command python3 python3
    fi
    if [ "$want_browser" = 1 ]; then
        command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 ||
            missing+=(chromium)
    fi
}

second_round() {
    missing=()
    [ "$want_checked" = 1 ] || return 0
    command -v clang++ >/dev/null 2>&1 || return 0
    local major runtime_dir llvm_bin runtime found
    major=$(clang++ -dumpversion | cut -d. -f1)
    runtime_dir=$(clang++ --print-runtime-dir)
    for runtime in fuzzer asan tsan ubsan_standalone; do
        found=0
        for name in "libclang_rt.$runtime-$(uname -m).a" "libclang_rt.$runtime.a"; do
            [ -f "$runtime_dir/$name" ] && found=1
        done
        if [ "$found" = 0 ]; then
            missing+=("libclang-rt-$major-dev")
            break
        fi
    done
    # llvm-cov must read the profile format of the clang that wrote it.
    llvm_bin=$(dirname "$(readlink -f "$(command -v clang++)")")
    if [ ! -x "$llvm_bin/llvm-cov" ] || [ ! -x "$llvm_bin/llvm-profdata" ]; then
        missing+=("llvm-$major")
    fi
}

updated=0
install_missing() {
    [ ${#missing[@]} -gt 0 ] || return 0
    local command="apt-get install -y --no-install-recommends ${missing[*]}"
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "setup.sh: missing: ${missing[*]} (Debian package names)." >&2
        echo "On Debian or Ubuntu: sudo $command" >&2
        exit 1
    fi
    if [ "$(id -u)" != 0 ]; then
        echo "setup.sh: missing: ${missing[*]}. Install with:" >&2
        echo "  sudo $command" >&2
        exit 1
    fi
    echo "setup.sh: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if [ "$updated" = 0 ]; then
        apt-get update
        updated=1
    fi
    # shellcheck disable=SC2086 # the package names are separate words
    apt-get install -y --no-install-recommends ${missing[*]}
}

for round in first_round second_round; do
    "$round"
    install_missing
    # What apt-get said it installed must now be there.
    "$round"
    if [ ${#missing[@]} -gt 0 ]; then
        echo "setup.sh: still missing after the install: ${missing[*]}" >&2
        exit 1
    fi
done

# The browser tests' Node packages, as the lockfile pins them; never a
# browser download (the tests drive the Chromium found on PATH).
if [ "$want_web" = 1 ]; then
    web_tests=$(cd "$(dirname "$0")/../tests/web" && pwd)
    if ! (cd "$web_tests" && npm ls --depth=0 >/dev/null 2>&1); then
        echo "setup.sh: installing the browser tests' Node packages (npm ci in tests/web)"
        (cd "$web_tests" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
    fi
fi
