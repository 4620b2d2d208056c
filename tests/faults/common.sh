# Shared by the fault scripts, which take the calculator binary and the
# transcript directory as their two arguments.
set -u

binary=$1
transcripts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A limit against hangs, not a measure of speed.
run_limit=60

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The report on standard error, exactly as the program writes it.
run_failure_report() { printf '? Run-Time Error:\n? %s\n' "$1"; }
system_failure_report() { printf '? System Error:\n? %s\n' "$1"; }

# The platform's own text for an errno name, from the same C library.
platform_text() { perl -MPOSIX -e "print strerror(POSIX::$1())"; }

# expect_run WHAT STATUS EXPECTED_OUT EXPECTED_ERR: checks the files
# $work/out and $work/err and the status of the run just made.
expect_run() {
    local what=$1 status=$2 expected_status=$3 expected_out=$4 expected_err=$5
    [ "$status" -eq "$expected_status" ] || fail "$what: status $status, expected $expected_status"
    cmp -s "$work/out" "$expected_out" || fail "$what: standard output differs"
    cmp -s "$work/err" "$expected_err" || fail "$what: standard error differs: $(head -c 200 "$work/err")"
}

finish() {
    [ "$failures" -eq 0 ] || echo "$failures failed check(s)" >&2
    [ "$failures" -eq 0 ]
    exit
}
