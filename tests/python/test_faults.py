"""Every kind of bad argument once: the exception, the argument it names,
and the very sentence chiasm-batch gives for the same cell or option."""

import math

import pytest

import chiasm
from conftest import csv_text, run_batch

ROAD = {"chiastic": "2 2 3", "nonchiastic": "2", "r": "1000"}

# Cells of one row that chiasm-batch refuses with one fault each.
ROW_FAULTS = [
    ("chiastic", {"chiastic": ""}),
    ("chiastic", {"chiastic": "2 x 3"}),
    ("chiastic", {"chiastic": "2 1 3"}),
    ("chiastic", {"chiastic": "2,,3"}),
    ("chiastic", {"chiastic": "2\u20092 3"}),  # a thin space, named in the sentence
    ("nonchiastic", {"nonchiastic": "2 -4"}),
    ("r", {"r": "0"}),
    ("r", {"r": "2147483648"}),
    ("r", {"r": "1" + "0" * 30}),
    ("d", {"d": "-1"}),
    ("d", {"d": "5"}),
    ("N", {"N": "0", "M": "1"}),
    ("M", {"N": "20"}),
    ("M", {"N": "20", "M": "2147483648"}),
    ("method", {"method": "fast"}),
    ("r", {"method": "closed", "chiastic": "2 2 2", "nonchiastic": ""}),
]


def call(cells):
    texts = dict(ROAD, **cells)
    ints = {n: int(texts[n]) for n in ("r", "d", "N", "M") if texts.get(n, "") != ""}
    return chiasm.likelihood(texts["chiastic"], texts["nonchiastic"], method=texts.get("method"),
                             **ints)


@pytest.mark.parametrize("field,cells", ROW_FAULTS)
def test_row_fault_is_chiasm_batchs(field, cells):
    texts = dict(ROAD, **cells)
    names = list(texts)
    status, _, err = run_batch(csv_text(names, [[texts[n] for n in names]]))
    assert status != 0
    lines = err.splitlines()
    assert len(lines) == 1 and lines[0].startswith("<stdin>:2: "), err
    with pytest.raises(chiasm.RequestError) as raised:
        call(cells)
    assert isinstance(raised.value, ValueError)
    assert str(raised.value) == lines[0][len("<stdin>:2: "):]
    assert [name for name, _ in raised.value.faults] == [field]


# Settings, which chiasm-batch takes as options.
SETTING_FAULTS = [
    ("seed", 0, "--seed", "0"),
    ("seed", 2147483647, "--seed", "2147483647"),
    ("threads", -1, "--threads", "-1"),
    ("threads", 1025, "--threads", "1025"),
    ("confidence", 1.0, "--confidence", "1"),
    ("confidence", 0.0, "--confidence", "0"),
]


@pytest.mark.parametrize("name,value,option,text", SETTING_FAULTS)
def test_setting_fault_is_chiasm_batchs(name, value, option, text):
    status, _, err = run_batch(csv_text(["chiastic", "r"], [["2 2 3", "10"]]), option, text)
    assert status != 0
    prefix = f"chiasm-batch: {option}: "
    line = next(line for line in err.splitlines() if line.startswith(prefix))
    with pytest.raises(chiasm.RequestError) as raised:
        chiasm.likelihood([2, 2, 3], r=10, **{name: value})
    assert str(raised.value) == f"{name}: {line[len(prefix):]}"


def test_counts_with_commas_and_pasted_spaces_read_as_with_blanks():
    # As chiasm-batch and the page read them: the fields library's reading.
    # One thread, since how many took part depends on the machine's load.
    typed = chiasm.likelihood("2 2 3", "2", r=1000, N=20, M=3, threads=1)
    for chiastic, nonchiastic in [("2,2,3", "2"), ("2, 2, 3", "2,"), ("2\u00a02\u202f3", "\u20072\u00a0")]:
        pasted = chiasm.likelihood(chiastic, nonchiastic, r=1000, N=20, M=3, threads=1)
        assert pasted.to_dict() == typed.to_dict(), chiastic


def test_every_fault_of_a_request_at_once():
    with pytest.raises(chiasm.RequestError) as raised:
        chiasm.likelihood([2, 2, 3], r=0, seed=0, N=5)
    assert [name for name, _ in raised.value.faults] == ["r", "M", "seed"]
    assert str(raised.value).count("; ") == 2


def test_limits_beyond_64_bits_and_nan():
    with pytest.raises(chiasm.RequestError, match=r"^seed: '9{25}' is out of range"):
        chiasm.likelihood([2, 2, 3], r=10, seed=int("9" * 25))
    with pytest.raises(chiasm.RequestError, match=r"^confidence: not a number"):
        chiasm.likelihood([2, 2, 3], r=10, confidence=math.nan)
    with pytest.raises(chiasm.RequestError, match=r"^exact_limit: -1 is negative"):
        chiasm.likelihood([2, 2, 3], exact_limit=-1)
    assert chiasm.likelihood([2, 2, 3], exact_limit=0).method == "exact"  # 0: the default
    with pytest.raises(chiasm.RequestError, match=r"^L: 1.5 is not between 0 and 1"):
        chiasm.chiastic_likelihood(1.5, 3, 1)
    # The ends of [0, 1] are probabilities.
    assert (chiasm.chiastic_likelihood(0.0, 3, 1), chiasm.chiastic_likelihood(1.0, 3, 3)) == (0.0, 1.0)
    with pytest.raises(chiasm.RequestError, match=r"^N: 0 is below 1; M: 2147483648 is above"):
        chiasm.chiastic_likelihood(0.5, 0, 2**31)


def test_exact_time_at_and_past_its_limits():
    # A week is the longest budget; a little more, less than 0, or NaN is refused.
    assert chiasm.likelihood([2, 2, 3], [2], method="exact", exact_time=604800).fraction is not None
    with pytest.raises(chiasm.RequestError, match=r"^exact_time: 604800.0000000001 is not between"):
        chiasm.likelihood([2, 2, 3], [2], method="exact", exact_time=math.nextafter(604800, math.inf))
    with pytest.raises(chiasm.RequestError, match=r"^exact_time: -1 is not between 0"):
        chiasm.likelihood([2, 2, 3], [2], method="exact", exact_time=-1)
    with pytest.raises(chiasm.RequestError, match=r"^exact_time: not a number"):
        chiasm.likelihood([2, 2, 3], [2], method="exact", exact_time=math.nan)
    with pytest.raises(TypeError, match=r"^exact_time: must be a number"):
        chiasm.likelihood([2, 2, 3], [2], method="exact", exact_time="60")


def test_exact_limit_refuses_what_it_does_not_allow():
    # 1260 arrangements: counted at the limit, refused one below it.
    assert chiasm.likelihood([2, 2, 3], [2], method="exact", exact_limit=1260).fraction is not None
    with pytest.raises(chiasm.RequestError, match=r"^method: "):
        chiasm.likelihood([2, 2, 3], [2], method="exact", exact_limit=1259)


TYPE_FAULTS = [
    (dict(chiastic=5), "chiastic"),
    (dict(chiastic=[2, 2.5]), "chiastic"),
    (dict(chiastic=[2, True]), "chiastic"),
    (dict(nonchiastic=[None]), "nonchiastic"),
    (dict(r=10.0), "r"),
    (dict(r="10"), "r"),
    (dict(d=True), "d"),
    (dict(N=20.0, M=1), "N"),
    (dict(method=3), "method"),
    (dict(seed=None), "seed"),
    (dict(threads=1.5), "threads"),
    (dict(confidence="0.9"), "confidence"),
    (dict(distribution=1), "distribution"),
    (dict(progress=5), "progress"),
]


@pytest.mark.parametrize("kwargs,name", TYPE_FAULTS)
def test_wrong_type_names_its_argument(kwargs, name):
    args = dict(chiastic=[2, 2, 3], r=10)
    args.update(kwargs)
    with pytest.raises(TypeError, match=rf"^{name}: "):
        chiasm.likelihood(**args)
