#!/usr/bin/env bash
# pip install --no-build-isolation ./python in a fresh virtual environment
# (with the system's setuptools and wheel), as a user builds the package
# from the project's tree, and the package then computes.
set -euo pipefail
project=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work" "$project/python/build" "$project"/python/*.egg-info' EXIT
unset PYTHONPATH
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
(cd "$project" && "$work/venv/bin/pip" install --quiet --no-build-isolation ./python)
got=$(cd "$work" && venv/bin/python -c "import chiasm; print(chiasm.likelihood([2, 2, 3], [2], r=10000).L)")
[ "$got" = 0.341 ] || { echo "source_install.sh: printed '$got', not 0.341" >&2; exit 1; }
echo "source_install.sh: built from the tree, installed, computed 0.341"
