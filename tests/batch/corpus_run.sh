#!/usr/bin/env bash
# A corpus run as a scholar makes it: a table with its own columns, a row
# that breaks a limit and one too large to count exactly, with
# --keep-going --method auto --adjust bh --summary-file into --output. The
# result reads back into chiasm-batch, which gives the same bytes, and
# into pandas (where it is installed) with every column by its name; the
# summary file is a table of its own whose tail falls with k. A table of
# passages reads back the same way. Rows that cannot be held aside for
# --adjust fail the run and keep the old output.
# Usage: corpus_run.sh BINARY CASES
set -u
binary=$1
table=$2/corpus_csv.csv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "$*"; failed=1; }

run() {  # INPUT OUTPUT SUMMARY
    "$binary" --keep-going --method auto --adjust bh --exact-limit 200000 \
        --summary-file "$3" --output "$2" "$1" 2>"$work/err"
}

run "$table" "$work/first.csv" "$work/first.summary.csv"
status=$?
[ "$status" = 5 ] || fail "the corpus run: status $status, not 5 (some rows set apart)"
[ "$(cat "$work/err")" = "$table:8: nonchiastic: n + m = 26 + 25 counts, above 50" ] ||
    fail "the corpus run's standard error: $(cat "$work/err")"
[ "$(wc -l <"$work/first.csv")" = 21 ] || fail "not a header and 20 rows: $(wc -l <"$work/first.csv")"

# Read back: the result's own columns are ignored and computed again.
run "$work/first.csv" "$work/second.csv" "$work/second.summary.csv"
status=$?
[ "$status" = 5 ] || fail "the result read back: status $status"
cmp -s "$work/first.csv" "$work/second.csv" || fail "the result read back gives other rows:
$(diff "$work/first.csv" "$work/second.csv" | head -5)"
cmp -s "$work/first.summary.csv" "$work/second.summary.csv" ||
    fail "the result read back gives another summary"

# A table of passages reads back too: its passage and labels are in its
# output, and the counts beside them are the passage's own.
passages=$2/passage_csv.csv
"$binary" "$passages" >"$work/passages.csv" || fail "the passage table: status $?"
"$binary" "$work/passages.csv" >"$work/passages.again.csv" 2>"$work/err" ||
    fail "the passage table read back: status $?: $(cat "$work/err")"
cmp -s "$work/passages.csv" "$work/passages.again.csv" ||
    fail "the passage table read back gives other rows"

# Rows held for --adjust where they cannot be: the run fails, and the old
# results stay.
cp "$work/first.csv" "$work/kept.csv"
TMPDIR=$work/none "$binary" --keep-going --method auto --adjust bh --exact-limit 200000 \
    --output "$work/kept.csv" "$table" 2>"$work/err"
status=$?
[ "$status" = 3 ] || fail "rows that cannot be held: status $status, not 3"
grep -qx "chiasm-batch: the rows held for --adjust: No such file or directory" "$work/err" ||
    fail "rows that cannot be held: $(cat "$work/err")"
cmp -s "$work/first.csv" "$work/kept.csv" || fail "rows that cannot be held: the old results changed"

# Debian's pandas is for Debian's Python, which another python3 on PATH
# may hide.
python=
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import pandas' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [ -n "$python" ]; then
    "$python" - "$work/first.csv" "$work/first.summary.csv" <<'PY' || failed=1
import sys
import pandas as pd

rows = pd.read_csv(sys.argv[1])
assert len(rows) == 20, len(rows)
assert list(rows.columns[:3]) == ["book", "verse", "label"], list(rows.columns)
assert (rows["status"] == "ok").sum() == 19, rows["status"].tolist()
failed = rows[rows["status"] != "ok"]
assert failed["book"].tolist() == ["Deuteronomy"], failed["book"].tolist()
assert failed["p_value"].isna().all() and failed["p_adjusted"].isna().all()
ok = rows[rows["status"] == "ok"]
assert (ok["p_value"] > 0).all(), "a p-value of 0"
assert (ok["p_adjusted"] >= ok["p_value"]).all(), "an adjusted p-value below its own"
assert set(ok["method"]) == {"closed", "exact", "estimate"}, set(ok["method"])
assert ok.loc[ok["label"] == "wisdom", "method"].tolist() == ["estimate"]
assert (rows["seed"] == 1).all() and (rows["confidence"] == 0.95).all()

summary = pd.read_csv(sys.argv[2])
at_least = summary[summary["quantity"] == "at_least"]
assert at_least["k"].tolist() == list(range(1, 20)), at_least["k"].tolist()
assert at_least["value"].is_monotonic_decreasing
assert (at_least["low"] <= at_least["value"]).all() and (at_least["value"] <= at_least["high"]).all()
expected = summary.loc[summary["quantity"] == "expected", "value"].iloc[0]
assert abs(expected - ok["L"].sum()) < 1e-12, (expected, ok["L"].sum())
PY
else
    echo "pandas not installed: the read into pandas is not tried"
fi
exit "$failed"
