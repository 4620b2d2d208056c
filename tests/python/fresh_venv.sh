#!/usr/bin/env bash
# The wheel alone in fresh virtual environments: a bare one, where it must
# import and compute with nothing else, and one that sees the system's
# packages (numpy, pandas, pytest) for the whole suite, run on the
# installed package and not the build tree's.
# Usage: fresh_venv.sh PYTHON WHEEL_DIR TEST_DIR
set -euo pipefail
python=$1 wheel_dir=$2 test_dir=$3
wheels=("$wheel_dir"/chiasm-*.whl)
[ ${#wheels[@]} -eq 1 ] && [ -f "${wheels[0]}" ] || { echo "fresh_venv.sh: no single wheel in $wheel_dir" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset PYTHONPATH

"$python" -m venv bare
bare/bin/python -m pip install --quiet --no-index --no-deps "${wheels[0]}"
got=$(bare/bin/python -c "import chiasm; print(chiasm.likelihood([2, 2, 3], [2], r=10000).L)")
[ "$got" = 0.341 ] || { echo "fresh_venv.sh: the bare environment printed '$got', not 0.341" >&2; exit 1; }
# Installed, not taken from anywhere else.
where=$(bare/bin/python -c "import chiasm; print(chiasm.__file__)")
case $where in
"$work"/bare/*) ;;
*) echo "fresh_venv.sh: chiasm imported from $where" >&2; exit 1 ;;
esac

"$python" -m venv --system-site-packages system
system/bin/python -m pip install --quiet --no-index --no-deps "${wheels[0]}"
where=$(system/bin/python -c "import chiasm; print(chiasm.__file__)")
case $where in
"$work"/system/*) ;;
*) echo "fresh_venv.sh: chiasm imported from $where" >&2; exit 1 ;;
esac
system/bin/python -m pytest -q -p no:cacheprovider "$test_dir"
