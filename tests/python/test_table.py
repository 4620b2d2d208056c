"""chiasm.table: a DataFrame or dicts of chiasm-batch's columns in, its result
columns out with the user's own kept, every value equal to chiasm-batch's."""

import math
import random
from fractions import Fraction

import pytest

import chiasm
from conftest import csv_text, run_batch

pandas = pytest.importorskip("pandas")


def batch_frame(df, *options):
    """chiasm-batch's output for the frame's cells, as texts."""
    def cell(value):
        # As the table was written before pandas read a column of integers
        # with gaps into floats.
        if value is None or pandas.isna(value):
            return ""
        if isinstance(value, float) and value.is_integer():
            return str(int(value))
        return str(value)

    cells = [[cell(v) for v in row] for row in df.itertuples(index=False, name=None)]
    status, rows, err = run_batch(csv_text(list(df.columns), cells), *options)
    assert status in (0, 5), err
    return rows


def assert_frame_is_batchs(got, want_rows):
    """Every column of chiasm-batch's rows in the frame, in its order, each
    cell equal: numbers as numbers, L_exact as a fraction, texts as texts."""
    assert list(got.columns) == list(want_rows[0].keys())
    for (_, row), want in zip(got.iterrows(), want_rows):
        for name, text in want.items():
            value = row[name]
            if text == "":
                assert value is None or value is pandas.NA or value == "" or \
                    (isinstance(value, float) and math.isnan(value)), (name, value)
            elif name == "L_exact":
                assert value == Fraction(text)
            elif isinstance(value, float):
                assert value == float(text), name
            else:
                assert str(value) == text, name


def random_rows(count, seed):
    draw = random.Random(seed)
    rows = []
    for i in range(count):
        n = draw.randint(1, 5)
        chiastic = [draw.choice([2, 2, 3]) for _ in range(n)]
        nonchiastic = [draw.choice([2, 3]) for _ in range(draw.randint(0, 2))]
        row = {"label": f"c{i}", "chiastic": " ".join(map(str, chiastic)),
               "nonchiastic": " ".join(map(str, nonchiastic)), "r": None, "N": None, "M": None,
               "method": None}
        if draw.random() < 0.6:
            row["r"] = draw.choice([100, 2000, 30000])
        elif sum(chiastic) + sum(nonchiastic) <= 12:
            row["method"] = "exact"
        else:
            row["r"] = 1000
        if draw.random() < 0.5:
            row["N"] = draw.randint(1, 40)
            row["M"] = draw.randint(1, 45)  # M > N too
        rows.append(row)
    return pandas.DataFrame(rows)


def test_random_table_equals_chiasm_batch_and_likelihood():
    df = random_rows(40, seed=20261225)
    got = chiasm.table(df, distribution=True, adjust="bh")
    assert_frame_is_batchs(got, batch_frame(df, "--depth-distribution", "--adjust", "bh"))
    # The result given again is its inputs: the same frame comes back.
    pandas.testing.assert_frame_equal(chiasm.table(got, distribution=True, adjust="bh"), got)
    # And one chiasm at a time gives the same.
    for (_, given), (_, out) in zip(df.iterrows(), got.iterrows()):
        ints = {n: int(given[n]) for n in ("r", "N", "M") if not pandas.isna(given[n])}
        method = None if given["method"] is None else given["method"]
        one = chiasm.likelihood(given["chiastic"], given["nonchiastic"], method=method,
                                distribution=True, **ints)
        assert (one.L, one.margin, one.p_value) == (out["L"], out["L_margin"], out["p_value"])
        assert one.P == (None if pandas.isna(out["P"]) else out["P"])


def test_own_columns_kept_in_their_places_and_index_kept():
    df = pandas.DataFrame({
        "book": ["Gen", "Lev"],
        "chiastic": ["2 2 3", "2 2 2"],
        "verses": [(1, 5), (3, 9)],
        "nonchiastic": ["2", ""],
        "r": [1000, None],
        "note": ["a", "=1+1"],
    }, index=["x", "y"])
    got = chiasm.table(df)
    assert list(got.index) == ["x", "y"]
    names = list(got.columns)
    # Each after the nearest known column before it; leading where none is.
    assert names[:4] == ["book", "label", "chiastic", "verses"]
    assert names[names.index("r") - 1] == "K"
    assert names.index("note") == names.index("r") + 1
    # The user's own cells as they were, not as text.
    assert got.loc["x", "verses"] == (1, 5) and got.loc["y", "note"] == "=1+1"
    assert got.loc["y", "method"] == "closed" and got.loc["x", "method"] == "estimate"
    # Integers stay integers where a row has none (the closed form counts
    # nothing); the user's own column of integers with a gap is left alone.
    assert str(got["K"].dtype) == "Int64" and got.loc["y", "K"] is pandas.NA
    assert got.loc["x", "K"] == chiasm.likelihood("2 2 3", "2", r=1000).K
    assert_frame_is_batchs(got.drop(columns=["verses"]),
                           batch_frame(df.drop(columns=["verses"])))


def test_rows_as_dicts_and_read_back():
    rows = [{"label": "road", "chiastic": [2, 2, 3], "nonchiastic": [2], "r": 10000},
            {"passage": "A B C X C' B' A'"}]
    got = chiasm.table(rows)
    assert isinstance(got, list) and got[0]["L"] == 0.341
    assert got[1]["structure"] == "A 1-7; B 2-6; C 3-5" and got[1]["chiastic"] == "2 2 2"
    # A result table given again computes the same, its results ignored.
    assert chiasm.table(got) == got


def test_keep_going_sets_faulty_rows_apart():
    df = pandas.DataFrame({"label": ["ok", "bad"], "chiastic": ["2 2 3", "2 x"],
                           "r": [500, 0], "mine": [1, 2]})
    got = chiasm.table(df, keep_going=True, adjust="holm")
    want = batch_frame(df, "--keep-going", "--adjust", "holm")
    assert got.loc[1, "status"] == want[1]["status"]
    assert got.loc[1, "status"].startswith("chiastic: 'x' is not an integer")
    assert got.loc[0, "status"] == "ok" and got.loc[1, "mine"] == 2
    assert pandas.isna(got.loc[1, "p_adjusted"]) and got.loc[0, "p_adjusted"] == got.loc[0, "p_value"]


def test_faulty_table_refused_before_computing_with_every_row():
    df = pandas.DataFrame({"chiastic": ["2 2 3", "2 x", "2 2"], "r": [0, 10, 10]},
                          index=["first", "second", "third"])
    calls = []
    with pytest.raises(chiasm.TableError) as raised:
        chiasm.table(df, progress=lambda done, total: calls.append(done))
    assert raised.value.faults == [
        ("first", "r", "0 is below 1 (r, the rearrangements, is at least 1)"),
        ("second", "chiastic", "'x' is not an integer (an optional sign and digits)"),
    ]
    assert str(raised.value).splitlines()[0] == \
        "row first: r: 0 is below 1 (r, the rearrangements, is at least 1)"
    assert calls == []


@pytest.mark.parametrize("columns,sentence", [
    (["label", "r"], "no column 'chiastic' or 'passage'"),
    (["chiastic", "r", " r"], "column 'r' named twice"),
])
def test_header_faults(columns, sentence):
    df = pandas.DataFrame([["2 2 3"] * len(columns)], columns=columns)
    with pytest.raises(chiasm.TableError) as raised:
        chiasm.table(df)
    assert raised.value.faults == [(None, "header", sentence)]


def test_settings_of_a_table():
    df = pandas.DataFrame({"chiastic": ["2 2 3", "2 2 3"], "nonchiastic": ["2", "2"],
                           "r": [None, 100], "method": ["", "estimate"]})
    got = chiasm.table(df, method="exact")
    assert list(got["method"]) == ["exact", "estimate"]
    with pytest.raises(chiasm.RequestError, match="^method: 'fast' is not auto"):
        chiasm.table(df, method="fast")
    with pytest.raises(chiasm.RequestError, match="^adjust: "):
        chiasm.table(df, adjust="bonferroni")
    seeded = chiasm.table(df.iloc[1:], seed=9)
    assert seeded["seed"].iloc[0] == 9
    assert seeded["K"].iloc[0] == chiasm.likelihood("2 2 3", "2", r=100, seed=9).K


def test_pandas_only_for_frames():
    import subprocess
    import sys
    code = ("import sys, chiasm; chiasm.table([{'chiastic': '2 2 2'}]); "
            "print('pandas' in sys.modules)")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    assert done.stdout.strip() == "False"
