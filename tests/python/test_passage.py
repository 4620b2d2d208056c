"""chiasm.passage: a passage's own structure found, its elements named, and
its numbers those of the counts it stands for, as chiasm-batch's."""

import pytest

import chiasm
from conftest import csv_text, run_batch
from test_likelihood import assert_same_as_batch


def test_own_structure_found():
    found = chiasm.passage("A B C X C' B' A'")
    assert found.structure == (chiasm.Level("A", 1, 7), chiasm.Level("B", 2, 6),
                               chiasm.Level("C", 3, 5))
    assert found.structure_text == "A 1-7; B 2-6; C 3-5"
    assert found.labels == ("A", "B", "C", "X", "C", "B", "A")
    assert found.dropped == ("X",) and not found.named
    assert found.chiastic_labels == ("A", "B", "C") and found.nonchiastic_labels == ()
    assert found.chiastic == (2, 2, 2)
    assert found.method == "closed" and found.L == chiasm.likelihood([2, 2, 2]).L


def test_named_elements_and_other_repeated_labels():
    text = "A, B, D, C, B′, D, C′, A′"
    named = chiasm.passage(text, chiastic_labels=["A", "C"])
    assert named.named and named.chiastic_labels == ("A", "C")
    assert named.structure_text == "A 1-8; C 4-7"
    assert named.nonchiastic_labels == ("B", "D")
    assert (named.chiastic, named.nonchiastic) == ((2, 2), (2, 2))
    assert chiasm.passage(text, chiastic_labels="A C") == named


@pytest.mark.parametrize("text,labels,r", [
    ("A B C D X D' C' B' A' E E", None, 20000),
    ("A B A B C B A C", "A B", None),
])
def test_equals_chiasm_batch_passage_row(text, labels, r):
    header = ["passage", "chiastic_labels", "r"]
    status, out, err = run_batch(csv_text(header, [[text, labels or "", r or ""]]),
                                 "--depth-distribution")
    assert status == 0, err
    got = chiasm.passage(text, chiastic_labels=labels, r=r, distribution=True)
    assert_same_as_batch(got, out[0])
    assert got.structure_text == out[0]["structure"]
    assert " ".join(got.dropped) == out[0]["dropped"]


@pytest.mark.parametrize("text,labels,field", [
    ("A B C D", None, "passage"),
    ("A B B A", "A Q", "chiastic_labels"),
    ("A B \ud800 B A", None, "passage"),
])
def test_faults_name_their_part(text, labels, field):
    with pytest.raises(chiasm.RequestError) as raised:
        chiasm.passage(text, chiastic_labels=labels)
    assert raised.value.faults[0][0] == field


def test_types():
    with pytest.raises(TypeError, match="^passage: "):
        chiasm.passage(b"A B B A")
    with pytest.raises(TypeError, match="^chiastic_labels: "):
        chiasm.passage("A B B A", chiastic_labels=["A", 2])
