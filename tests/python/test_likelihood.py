"""chiasm.likelihood and chiasm.chiastic_likelihood: the dialogue's road case, the
closed form, the exact count, P, and the numbers against chiasm-batch's."""

from fractions import Fraction

import pytest

import chiasm
from conftest import csv_text, run_batch


def test_road_case_is_the_dialogues_first_calculation():
    result = chiasm.likelihood([2, 2, 3], [2], r=10000, N=20, M=3)
    assert result.method == "estimate"
    assert (result.K, result.r) == (3410, 10000)
    assert result.L == 0.341
    # The dialogue shows "=0.0058395205282626" and P "=0.9851524166484554".
    assert f"{result.margin:.16f}" == "0.0058395205282626"
    assert abs(result.P - 0.9851524166484554) <= 2e-16
    assert result.p_value == 3411 / 10001
    assert result.interval[0] < result.L < result.interval[1]
    assert result.P_interval[0] < result.P < result.P_interval[1]
    assert result.fraction is None and result.distribution is None
    assert (result.s, result.target, result.chiastic, result.nonchiastic) == (9, 3, (2, 2, 3), (2,))


def test_closed_exact_and_their_p_value():
    closed = chiasm.likelihood([2, 2, 2])
    assert closed.method == "closed"
    assert closed.K is None and closed.r is None and closed.fraction is None
    assert closed.margin == 0.0 and closed.interval == (closed.L, closed.L)
    assert closed.p_value == closed.L

    exact = chiasm.likelihood([2, 2, 3], [2])
    assert exact.method == "exact"
    assert exact.fraction == Fraction(29, 84)
    assert exact.L == 29 / 84 and exact.p_value == exact.L
    assert exact.fraction == Fraction(exact.K, exact.r)

    # "auto" named outright counts where it can, r or not; without a method
    # r asks for the estimate, as an empty method cell does.
    assert chiasm.likelihood([2, 2, 3], [2], r=100, method="auto").fraction == Fraction(29, 84)
    assert chiasm.likelihood([2, 2, 3], [2], r=100).method == "estimate"


def test_counts_as_text_or_any_integers():
    numpy = pytest.importorskip("numpy")
    want = chiasm.likelihood([2, 2, 3], [2], r=500)
    assert chiasm.likelihood("2 2 3", "2", r=500) == want
    assert chiasm.likelihood(numpy.array([2, 2, 3]), (2,), r=numpy.int64(500)) == want


def test_distribution_only_when_asked():
    plain = chiasm.likelihood([2, 2, 3], [2], r=2000)
    full = chiasm.likelihood([2, 2, 3], [2], r=2000, distribution=True)
    assert plain.distribution is None
    assert len(full.distribution) == full.depth and sum(full.distribution) == 2000
    assert full.L == plain.L


def test_seed_and_threads():
    one = chiasm.likelihood([2, 3, 2, 3], [3, 2], r=300000, threads=1)
    many = chiasm.likelihood([2, 3, 2, 3], [3, 2], r=300000, threads=4)
    assert many.threads > 1, "the request should have been split"
    # Equal: the threads that took part say how the work was shared only.
    assert one == many and one.to_dict()["threads"] == 1
    assert chiasm.likelihood([2, 3, 2, 3], [3, 2], r=300000, seed=7).K != one.K


def test_to_dict_holds_every_attribute():
    result = chiasm.likelihood([2, 2, 3], [2], r=1000, N=5, M=2)
    values = result.to_dict()
    assert values["L"] == result.L and values["P_interval"] == result.P_interval
    assert chiasm.Result(**values) == result


def test_chiastic_likelihood_is_the_calculations_P():
    for N, M in [(20, 3), (3, 4), (1, 1), (2147483647, 1)]:
        result = chiasm.likelihood([2, 2, 3], [2], r=10000, N=N, M=M)
        assert chiasm.chiastic_likelihood(result.L, N, M) == result.P
    assert chiasm.chiastic_likelihood(0.5, 2, 1) == 0.75
    assert chiasm.chiastic_likelihood(0.3, 3, 4) == 0.0  # the sound tail, not a recurrence's -1e-17


# Each request beside chiasm-batch's row for the same cells: every value
# equal as a float, the fraction as a fraction.
ROWS = [
    {"chiastic": "2 2 3", "nonchiastic": "2", "r": "10000", "N": "20", "M": "3"},
    {"chiastic": "2 2 3", "nonchiastic": "2", "method": "exact", "N": "7", "M": "2"},
    {"chiastic": "2 2 2 2"},
    {"chiastic": "3 2 4", "nonchiastic": "2 3", "r": "20000", "d": "1"},
    {"chiastic": "2 2 2 2 2", "nonchiastic": "3 3", "r": "5000", "method": "estimate"},
]


@pytest.mark.parametrize("row", ROWS)
def test_equals_chiasm_batch(row):
    names = ["chiastic", "nonchiastic", "r", "d", "N", "M", "method"]
    status, out, err = run_batch(csv_text(names, [[row.get(n, "") for n in names]]),
                                 "--depth-distribution")
    assert status == 0, err
    want = out[0]
    ints = {n: int(row[n]) for n in ("r", "d", "N", "M") if n in row}
    got = chiasm.likelihood(row["chiastic"], row.get("nonchiastic", ""), method=row.get("method"),
                            distribution=True, **ints)
    assert_same_as_batch(got, want)


def assert_same_as_batch(got, want):
    def number(text):
        return None if text == "" else float(text)

    assert got.method == want["method"]
    assert got.L == float(want["L"])
    assert got.margin == float(want["L_margin"])
    assert got.interval == (float(want["L_low"]), float(want["L_high"]))
    assert got.p_value == float(want["p_value"])
    assert got.K == (int(want["K"]) if want["K"] else None)
    assert got.r == (int(want["r"]) if want["r"] else None)
    assert got.fraction == (Fraction(want["L_exact"]) if want["L_exact"] else None)
    assert got.P == number(want["P"])
    assert got.P_margin == number(want["P_margin"])
    assert (got.P_interval or (None, None)) == (number(want["P_low"]), number(want["P_high"]))
    assert (got.distribution or []) == [int(h) for h in want["H"].split()]
    assert (got.s, got.target) == (int(want["s"]), int(want["target"]))


def test_docstring_examples_hold():
    import doctest

    outcome = doctest.testmod(chiasm)
    assert outcome.attempted >= 3 and outcome.failed == 0


def test_counts_past_64_bits_are_plain_ints():
    # 2 2 / 30 31: about 4.7e23 arrangements, all but 124 of them holding
    # two nested levels; settled in about a second.
    exact = chiasm.likelihood([2, 2], [30, 31], method="exact")
    assert exact.K == 472670418431912950529156
    assert exact.r == 472670418431912950529280
    assert exact.fraction == Fraction(3811858213160588310719, 3811858213160588310720)
    assert exact.fallback is None
    rows = chiasm.table([{"chiastic": "2 2", "nonchiastic": "30 31", "method": "exact"}])
    assert rows[0]["r"] == 472670418431912950529280
    assert rows[0]["L_exact"] == exact.fraction


def test_a_count_past_its_budget():
    # s = 32, about 2.3e21 arrangements: not settled in a tenth of a second.
    counts = ([2, 2, 3, 2, 2, 3, 2, 2, 2, 3, 2, 2], [2, 3])
    with pytest.raises(chiasm.ExactBudgetPassed,
                       match=r"^the exact count passed its budget of 0.1 s after settling"):
        chiasm.likelihood(*counts, method="exact", exact_time=0.1)
    fell_back = chiasm.likelihood(*counts, method="auto", r=1000, exact_time=0.1)
    assert fell_back.method == "estimate"
    assert fell_back.fallback.startswith("the exact count passed its budget of 0.1 s")
    estimate = chiasm.likelihood(*counts, r=1000, method="estimate")
    assert (fell_back.K, fell_back.r, fell_back.L) == (estimate.K, estimate.r, estimate.L)
    assert estimate.fallback is None
    with pytest.raises(chiasm.ExactBudgetPassed):
        chiasm.likelihood(*counts, method="auto", exact_time=0.1)  # no r to fall back on
