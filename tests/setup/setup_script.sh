#!/usr/bin/env bash
# tools/setup.sh in a made-up system: PATH holds only the tools each case
# gives it, `id` says whether we are root, and apt-get is a stand-in that
# logs its calls and "installs" a package by linking the real tool in.
# Usage: setup_script.sh SOURCE_DIR
set -u
setup="$1/tools/setup.sh"
bash=$(command -v bash)
ln=$(command -v ln)
mkdir=$(command -v mkdir)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each case: name | job | tools present (a name with a slash or ending in
# .h is a header under the made-up include directory) | uid | apt-get (yes, none, or
# inert: installs nothing) | status | standard error | apt-get's calls.
# \n in the last two stands for a line end.
cases=(
"nothing missing|build|cmake g++ make|0|yes|0||"
"missing, not root|build|make|1000|yes|1|setup.sh: missing: cmake g++. Install with:\n  sudo apt-get install -y --no-install-recommends cmake g++\n|"
"missing, as root|build|g++ make|0|yes|0||update\ninstall -y --no-install-recommends cmake\n"
"install that does not take|build|g++ make|0|inert|1|setup.sh: still missing after the install: cmake\n|update\ninstall -y --no-install-recommends cmake\n"
"no apt-get|build|cmake make|0|none|1|setup.sh: missing: g++ (Debian package names).\nOn Debian or Ubuntu: sudo apt-get install -y --no-install-recommends g++\n|"
"unknown job|tests|cmake g++ make|0|yes|2|setup.sh: unknown job 'tests' (build, batch, package, python, test, checked, lint, web, browser or ci)\n|"
"batch libraries there|batch|cmake g++ make CLI/CLI.hpp nlohmann/json.hpp boost/math/distributions/beta.hpp utf8proc.h|0|yes|0||"
"batch libraries missing, as root|batch|cmake g++ make nlohmann/json.hpp|0|yes|0||update\ninstall -y --no-install-recommends libcli11-dev libboost-math-dev libutf8proc-dev\n"
"batch libraries missing, not root|batch|cmake g++ make CLI/CLI.hpp boost/math/distributions/beta.hpp utf8proc.h|1000|yes|1|setup.sh: missing: nlohmann-json3-dev. Install with:\n  sudo apt-get install -y --no-install-recommends nlohmann-json3-dev\n|"
"build needs no batch library|build|cmake g++ make|0|yes|0||"
"the Python package's needs, not root|python|cmake g++ make CLI/CLI.hpp nlohmann/json.hpp boost/math/distributions/beta.hpp utf8proc.h python3 pandas/__init__.py|1000|yes|1|setup.sh: missing: python3-dev pybind11-dev python3-setuptools python3-wheel python3-pytest python3-numpy python3-matplotlib python3-venv. Install with:\n  sudo apt-get install -y --no-install-recommends python3-dev pybind11-dev python3-setuptools python3-wheel python3-pytest python3-numpy python3-matplotlib python3-venv\n|"
"test tools there|test|cmake g++ make CLI/CLI.hpp nlohmann/json.hpp boost/math/distributions/beta.hpp utf8proc.h dpkg-shlibdeps file gtest/gtest.h perl python3 pkg-config parallel python3.11/Python.h pybind11/pybind11.h setuptools/__init__.py wheel/__init__.py pytest/__init__.py numpy/__init__.py pandas/__init__.py matplotlib/__init__.py python3.11/ensurepip/__init__.py|1000|yes|0||"
"pandas missing for the tests, not root|test|cmake g++ make CLI/CLI.hpp nlohmann/json.hpp boost/math/distributions/beta.hpp utf8proc.h dpkg-shlibdeps file gtest/gtest.h perl python3 pkg-config parallel python3.11/Python.h pybind11/pybind11.h setuptools/__init__.py wheel/__init__.py pytest/__init__.py numpy/__init__.py matplotlib/__init__.py python3.11/ensurepip/__init__.py|1000|yes|1|setup.sh: missing: python3-pandas. Install with:\n  sudo apt-get install -y --no-install-recommends python3-pandas\n|"
"GNU parallel missing for the tests, not root|test|cmake g++ make CLI/CLI.hpp nlohmann/json.hpp boost/math/distributions/beta.hpp utf8proc.h dpkg-shlibdeps file gtest/gtest.h perl python3 pkg-config python3.11/Python.h pybind11/pybind11.h setuptools/__init__.py wheel/__init__.py pytest/__init__.py numpy/__init__.py pandas/__init__.py matplotlib/__init__.py python3.11/ensurepip/__init__.py|1000|yes|1|setup.sh: missing: parallel. Install with:\n  sudo apt-get install -y --no-install-recommends parallel\n|"
"web tools missing, not root|web|cmake g++ make CLI/CLI.hpp nlohmann/json.hpp boost/math/distributions/beta.hpp utf8proc.h|1000|yes|1|setup.sh: missing: emscripten nodejs npm python3. Install with:\n  sudo apt-get install -y --no-install-recommends emscripten nodejs npm python3\n|"
"the package's tools and the page's missing, not root|package|cmake g++ make CLI/CLI.hpp nlohmann/json.hpp boost/math/distributions/beta.hpp utf8proc.h|1000|yes|1|setup.sh: missing: dpkg-dev file emscripten nodejs npm python3. Install with:\n  sudo apt-get install -y --no-install-recommends dpkg-dev file emscripten nodejs npm python3\n|"
"browser missing too, not root|browser|cmake g++ make CLI/CLI.hpp nlohmann/json.hpp boost/math/distributions/beta.hpp utf8proc.h|1000|yes|1|setup.sh: missing: emscripten nodejs npm python3 chromium. Install with:\n  sudo apt-get install -y --no-install-recommends emscripten nodejs npm python3 chromium\n|"
)

failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name job tools uid apt status err calls <<<"$entry"
    bin="$work/bin"
    include="$work/include"
    rm -rf "$bin" "$include" "$work/apt.log"
    mkdir -p "$bin" "$include"
    : >"$work/apt.log"
    for tool in $tools; do
        case $tool in
        */*) mkdir -p "$include/${tool%/*}" && : >"$include/$tool" ;;
        *.h) : >"$include/$tool" ;;
        *) ln -s "$(command -v "$tool")" "$bin/$tool" ;;
        esac
    done
    printf '#!%s\necho %s\n' "$bash" "$uid" >"$bin/id"
    if [ "$apt" != none ]; then
        # The stand-in links the tool of each package named after the
        # options, or makes the header of a library package.
        cat >"$bin/apt-get" <<STUB
#!$bash
echo "\$*" >>"$work/apt.log"
[ "\$1" = install ] && [ "$apt" = yes ] || exit 0
header() { file="$include/\$1"; $mkdir -p "\${file%/*}" && : >"\$file"; }
for package in "\$@"; do
    case \$package in
    -*|install) ;;
    libcli11-dev) header CLI/CLI.hpp ;;
    nlohmann-json3-dev) header nlohmann/json.hpp ;;
    libboost-math-dev) header boost/math/distributions/beta.hpp ;;
    libutf8proc-dev) header utf8proc.h ;;
    *) $ln -s "\$(PATH="$PATH" command -v "\$package")" "$bin/\$package" ;;
    esac
done
STUB
    fi
    chmod +x "$bin"/*
    PATH="$bin" SETUP_INCLUDE_DIRS="$include" SETUP_PYTHON_DIRS="$include" SETUP_PYTHON_LIB="$include" "$bash" "$setup" "$job" >"$work/out" 2>"$work/err"
    actual_status=$?
    problems=()
    [ "$actual_status" = "$status" ] || problems+=("status $actual_status, not $status")
    printf "$err" | cmp -s - "$work/err" || problems+=("standard error: $(cat "$work/err")")
    printf "$calls" | cmp -s - "$work/apt.log" || problems+=("apt-get calls: $(cat "$work/apt.log")")
    if [ -n "$calls" ]; then
        grep -qx "setup.sh: installing .*" "$work/out" || problems+=("no word of the install")
    else
        [ ! -s "$work/out" ] || problems+=("standard output: $(cat "$work/out")")
    fi
    if [ ${#problems[@]} -gt 0 ]; then
        echo "$name:"
        printf '  %s\n' "${problems[@]}"
        failed=1
    fi
done
exit "$failed"
