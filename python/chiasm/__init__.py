"""The statistics of chiasmus: how likely a passage's mirrored structure
(A B C ... C' B' A') is to arise by chance.

A chiasm is described by how often each of its chiastic elements appears
(``chiastic``) and how often each other repeated element does
(``nonchiastic``), or by the passage itself as a labelled outline.

likelihood(chiastic, nonchiastic, ...)
    L, the reordering likelihood: the chance that a random rearrangement of
    the elements holds a mirrored structure as deep as the chiasm's own.
    Exact (a closed form, or every arrangement counted) where that is
    possible, else estimated from ``r`` random rearrangements, with its
    margin of error and interval; with ``N`` and ``M`` also P, the chance
    that at least M of N opportunities show such a structure by chance.
passage(text, ...)
    The same for a passage such as ``"A B C X C' B' A'"``: its elements
    counted, its own deepest structure found.
chiastic_likelihood(L, N, M)
    P alone, for an L known already.
table(rows, ...)
    Many chiasms at once: a pandas DataFrame (or an iterable of dicts) with
    chiasm-batch's column names in, one with its result columns out.

Every number equals chiasm-batch's for the same inputs, bit for bit. A bad
argument raises RequestError (a ValueError) or TypeError naming the
argument; a long computation reports progress, can be stopped by its
progress callback (Cancelled) and by Ctrl-C (KeyboardInterrupt).
"""

from __future__ import annotations

import math
import numbers
import operator
import sys
from dataclasses import dataclass, field, fields
from fractions import Fraction
from typing import Any, Callable, Iterable, Mapping, Optional, Sequence, Tuple, Union

from . import _chiasm

__all__ = [
    "Cancelled",
    "ExactBudgetPassed",
    "Level",
    "PassageResult",
    "RequestError",
    "Result",
    "TableError",
    "chiastic_likelihood",
    "likelihood",
    "passage",
    "table",
]

__version__: str = _chiasm.version()

#: progress(done, total): called about every 50 ms while the work runs;
#: returning False stops it (Cancelled is raised).
Progress = Callable[[int, int], Optional[bool]]
Counts = Union[str, Iterable[int]]


class RequestError(ValueError):
    """Arguments the calculation refuses.

    ``faults`` lists every fault as ``(argument, sentence)``; the message
    joins them as ``"argument: sentence; ..."``, in the words chiasm-batch
    uses for the same fault.
    """

    def __init__(self, faults: Sequence[Tuple[str, str]]):
        self.faults = [tuple(fault) for fault in faults]
        super().__init__("; ".join(f"{name}: {sentence}" for name, sentence in self.faults))


class TableError(ValueError):
    """A table the calculation refuses, before anything is computed.

    ``faults`` lists every fault as ``(row, column, sentence)``: ``row`` is
    the DataFrame's index label of the row (the position among the rows
    for an iterable of dicts), or None for the header and the settings.
    The message has one line per fault.
    """

    def __init__(self, faults: Sequence[Tuple[Any, str, str]]):
        self.faults = [tuple(fault) for fault in faults]
        lines = []
        for row, name, sentence in self.faults:
            where = "" if row is None else f"row {row}: "
            lines.append(f"{where}{name}: {sentence}")
        super().__init__("\n".join(lines))


class Cancelled(Exception):
    """The progress callback asked the computation to stop; nothing is returned."""


class ExactBudgetPassed(Exception):
    """The exact count passed its time budget (exact_time) with no estimate
    to fall back on: method "exact", or "auto" without r. The message says
    how far it came; nothing is returned."""


@dataclass(frozen=True)
class Level:
    """One level of a passage's mirrored structure: its element's label and
    its two positions in the passage (1-based, counting every label)."""

    label: str
    left: int
    right: int


@dataclass(frozen=True)
class Result:
    """What a calculation gives.

    Attributes:
        method: "closed", "exact" or "estimate", the method used.
        L: the reordering likelihood.
        margin: its margin of error, sqrt(K) / r; 0 where L is exact.
        K, r: rearrangements that reached the target of those drawn, or
            arrangements of those counted; None for the closed form.
        fraction: L as a fraction where every arrangement was counted.
        interval: (low, high), the Clopper-Pearson interval of L at the
            confidence; (L, L) where L is exact.
        p_value: the chance of a structure as deep by chance; for an
            estimate (K + 1) / (r + 1), which counts the passage among its
            rearrangements; L where L is exact.
        P, P_margin, P_interval: the chiastic likelihood Prob(X >= M), X
            binomial(N, L), its margin and its interval; None without N, M.
        distribution: the depth distribution H(1..depth) of an estimate
            where it was asked for, else None.
        s: all occurrences; target: the levels sought (n + d); depth: the
            levels the search looks at.
        chiastic, nonchiastic, d: the counts and duplicate levels computed.
        N, M, seed, confidence: as given; threads: the threads that took part.
    """

    method: str
    L: float
    margin: float
    K: Optional[int]
    r: Optional[int]
    fraction: Optional[Fraction]
    interval: Tuple[float, float]
    p_value: float
    P: Optional[float]
    P_margin: Optional[float]
    P_interval: Optional[Tuple[float, float]]
    distribution: Optional[list]
    s: int
    target: int
    depth: int
    chiastic: Tuple[int, ...]
    nonchiastic: Tuple[int, ...]
    d: int
    N: Optional[int]
    M: Optional[int]
    seed: int
    confidence: float
    # How the work was shared, not what it gave: results that differ only
    # here are equal.
    threads: int = field(compare=False)
    #: Where "auto" gave the exact count up at its time budget and
    #: estimated instead, what the count came to; else None.
    fallback: Optional[str] = None

    def to_dict(self) -> dict:
        """The attributes as a dict (nested values as plain lists and tuples)."""
        return {f.name: _plain(getattr(self, f.name)) for f in fields(self)}

    def __str__(self) -> str:
        if self.method == "estimate":
            text = f"L = {self.L:.6g} ± {self.margin:.3g} ({self.K} of {self.r} rearrangements)"
        elif self.method == "exact":
            text = f"L = {self.L:.6g} = {self.fraction} (exact: every arrangement counted)"
        else:
            text = f"L = {self.L:.6g} (closed form)"
        if self.P is not None:
            text += f"; P = {self.P:.6g} ({self.M} of {self.N})"
        return text


@dataclass(frozen=True)
class PassageResult(Result):
    """A passage's result: a Result, and what the passage reader found.

    Attributes:
        labels: every label in passage order, prime marks folded (B' is B).
        structure: the target structure, outermost level first.
        structure_text: the same as "A 1-7; B 2-6; C 3-5".
        chiastic_labels: the structure's elements, outermost first.
        nonchiastic_labels: every other repeated label, by first appearance.
        dropped: labels that appear once, which count for nothing.
        named: whether the chiastic elements were named (chiastic_labels),
            not found.
    """

    labels: Tuple[str, ...] = ()
    structure: Tuple[Level, ...] = ()
    structure_text: str = ""
    chiastic_labels: Tuple[str, ...] = ()
    nonchiastic_labels: Tuple[str, ...] = ()
    dropped: Tuple[str, ...] = ()
    named: bool = False


def _plain(value: Any) -> Any:
    if isinstance(value, tuple):
        return tuple(_plain(v) for v in value)
    if isinstance(value, Level):
        return (value.label, value.left, value.right)
    return value


# ---- Arguments to texts ------------------------------------------------------
#
# The compiled part reads every field from text, as chiasm-batch reads its
# cells and options, so that each limit and each sentence is the library's.
# Here only the Python types are checked.


def _integer_text(name: str, value: Any) -> str:
    if not isinstance(value, bool):
        try:
            return str(operator.index(value))
        except TypeError:
            pass
    raise TypeError(f"{name}: must be an integer, not {type(value).__name__}")


def _counts_text(name: str, value: Any) -> str:
    if isinstance(value, str):
        return value
    try:
        items = list(value)
    except TypeError:
        raise TypeError(
            f"{name}: must be a sequence of integers or a text such as '2 2 3', "
            f"not {type(value).__name__}"
        ) from None
    texts = []
    for item in items:
        if isinstance(item, bool):
            raise TypeError(f"{name}: counts must be integers, not bool")
        try:
            texts.append(str(operator.index(item)))
        except TypeError:
            raise TypeError(f"{name}: counts must be integers, not {type(item).__name__}") from None
    return " ".join(texts)


def _settings(seed: Any, threads: Any, exact_limit: Any, confidence: Any,
              distribution: Any, progress: Any, exact_time: Any = None) -> tuple:
    if isinstance(confidence, bool) or not isinstance(confidence, numbers.Real):
        raise TypeError(f"confidence: must be a number, not {type(confidence).__name__}")
    if exact_time is not None and (isinstance(exact_time, bool)
                                   or not isinstance(exact_time, numbers.Real)):
        raise TypeError(f"exact_time: must be a number of seconds, not {type(exact_time).__name__}")
    if not isinstance(distribution, bool):
        raise TypeError(f"distribution: must be True or False, not {type(distribution).__name__}")
    if progress is not None and not callable(progress):
        raise TypeError(f"progress: must be callable as progress(done, total), "
                        f"not {type(progress).__name__}")
    return (
        _integer_text("seed", seed),
        "0" if threads is None else _integer_text("threads", threads),
        "0" if exact_limit is None else _integer_text("exact_limit", exact_limit),
        float(confidence),
        distribution,
        0.0 if exact_time is None else float(exact_time),
    )


def _method_text(value: Any) -> str:
    if value is None:
        return ""
    if not isinstance(value, str):
        raise TypeError(f"method: must be a text (auto, estimate, exact or closed), "
                        f"not {type(value).__name__}")
    return value


def _fields(r: Any, d: Any, N: Any, M: Any, method: Any) -> dict:
    texts = {"method": _method_text(method)}
    for name, value in (("r", r), ("d", d), ("N", N), ("M", M)):
        if value is not None:
            texts[name] = _integer_text(name, value)
    return texts


def _utf8(text: str) -> bytes:
    # A lone surrogate goes on as the bytes it stands for, so that the
    # library refuses it as text that is not UTF-8, in its own words.
    return text.encode("utf-8", "surrogatepass")


def _computed(texts: dict, settings: tuple, progress: Optional[Progress]) -> dict:
    texts = {name: _utf8(text) for name, text in texts.items()}
    answer = _chiasm.compute(texts, *settings, progress)
    if "faults" in answer:
        raise RequestError(answer["faults"])
    if answer.get("status") == "cancelled":
        raise Cancelled("the progress callback asked to stop")
    if answer.get("status") == "budget_passed":
        raise ExactBudgetPassed(answer["message"])
    return answer


def _result_values(answer: dict, N: Any, M: Any, settings: tuple) -> dict:
    raw = answer["result"]
    fraction = raw["fraction"]
    has_P = raw["P"] is not None
    return dict(
        method=raw["method"],
        L=raw["L"],
        margin=raw["L_margin"],
        K=raw["K"],
        r=raw["r"],
        fraction=None if fraction is None else Fraction(*fraction),
        interval=(raw["L_low"], raw["L_high"]),
        p_value=raw["p_value"],
        P=raw["P"],
        P_margin=raw["P_margin"],
        P_interval=(raw["P_low"], raw["P_high"]) if has_P else None,
        distribution=raw["H"],
        s=raw["s"],
        target=raw["target"],
        depth=raw["depth"],
        chiastic=tuple(answer["chiastic"]),
        nonchiastic=tuple(answer["nonchiastic"]),
        d=answer["d"],
        N=None if N is None else int(N),
        M=None if M is None else int(M),
        seed=int(settings[0]),
        confidence=settings[3],
        threads=raw["threads"],
        fallback=raw["fallback"],
    )


# ---- The calculations --------------------------------------------------------


def likelihood(
    chiastic: Counts,
    nonchiastic: Counts = (),
    r: Optional[int] = None,
    d: int = 0,
    method: Optional[str] = None,
    seed: int = 1,
    threads: Optional[int] = None,
    confidence: float = 0.95,
    distribution: bool = False,
    N: Optional[int] = None,
    M: Optional[int] = None,
    progress: Optional[Progress] = None,
    exact_limit: Optional[int] = None,
    exact_time: Optional[float] = None,
) -> Result:
    """L of a chiasm described by its counts, and P where N and M are given.

    Args:
        chiastic: how often each chiastic element appears, outermost first,
            e.g. [2, 2, 3] (or the text "2 2 3").
        nonchiastic: how often each other repeated element appears.
        r: the rearrangements an estimate draws (1 to 2147483647); needed
            where the estimate is the method.
        d: duplicate levels: how many levels of the target may repeat an
            element.
        method: "auto" (the closed form for a simple chiasm, else the exact
            count where its arrangements are within the exact limit, else
            the estimate), "estimate", "exact" or "closed"; None, as an
            empty method cell of chiasm-batch: the estimate where r is
            given, else "auto".
        seed: the start of the generator's stream (1 to 2147483646); 1 is
            the dialogue's.
        threads: most threads to use; None (or 0) lets the work choose, up
            to the usable CPUs. The numbers do not depend on it.
        confidence: of both intervals, strictly between 0 and 1.
        distribution: also fill the depth distribution of an estimate.
        N, M: chiastic opportunities and how many of them are chiastic,
            both or neither.
        progress: progress(done, total), called about every 50 ms; return
            False to stop (Cancelled is raised).
        exact_limit: the most arrangements an exact count takes; None: no
            cap for "exact" (its time decides), for "auto" about a minute's
            counting on the threads at hand.
        exact_time: seconds the exact count may take (up to 604800); None:
            60 for "exact", which then raises ExactBudgetPassed, and 3 for
            "auto", which then estimates from r and says so in
            Result.fallback (without r it raises ExactBudgetPassed).

    Raises:
        RequestError: an argument outside its limits (every fault named).
        TypeError: an argument of the wrong type.
        Cancelled: the progress callback returned False.
        ExactBudgetPassed: the exact count passed exact_time, with nothing
            to fall back on.
        KeyboardInterrupt: Ctrl-C, within about 0.1 s.

    >>> likelihood([2, 2, 3], [2], r=10000).L
    0.341
    """
    settings = _settings(seed, threads, exact_limit, confidence, distribution, progress,
                         exact_time)
    texts = _fields(r, d, N, M, method)
    texts["chiastic"] = _counts_text("chiastic", chiastic)
    texts["nonchiastic"] = _counts_text("nonchiastic", nonchiastic)
    answer = _computed(texts, settings, progress)
    return Result(**_result_values(answer, N, M, settings))


def passage(
    text: str,
    chiastic_labels: Union[None, str, Iterable[str]] = None,
    d: int = 0,
    r: Optional[int] = None,
    method: Optional[str] = None,
    seed: int = 1,
    threads: Optional[int] = None,
    confidence: float = 0.95,
    distribution: bool = False,
    N: Optional[int] = None,
    M: Optional[int] = None,
    progress: Optional[Progress] = None,
    exact_limit: Optional[int] = None,
    exact_time: Optional[float] = None,
) -> PassageResult:
    """L of a passage given as its outline of labels, e.g. "A B C X C' B' A'".

    Labels are separated by blanks or commas; trailing prime marks fold
    into the label (B' and B are one element); labels that appear once
    are dropped. Without chiastic_labels the passage's own deepest
    mirrored structure is the target and its elements the chiastic ones;
    with them (outermost first, a text or a list), the passage must hold
    those elements in that mirrored order. d > 0 lets a level repeat an
    element, and must then be the found structure's levels less its
    elements. The other arguments are likelihood()'s.

    >>> passage("A B C X C' B' A'").structure_text
    'A 1-7; B 2-6; C 3-5'
    """
    if not isinstance(text, str):
        raise TypeError(f"passage: must be a text, not {type(text).__name__}")
    settings = _settings(seed, threads, exact_limit, confidence, distribution, progress,
                         exact_time)
    texts = _fields(r, d, N, M, method)
    texts["passage"] = text
    if chiastic_labels is not None:
        if isinstance(chiastic_labels, str):
            texts["chiastic_labels"] = chiastic_labels
        else:
            labels = list(chiastic_labels)
            for label in labels:
                if not isinstance(label, str):
                    raise TypeError(f"chiastic_labels: labels must be texts, "
                                    f"not {type(label).__name__}")
            texts["chiastic_labels"] = " ".join(labels)
    answer = _computed(texts, settings, progress)
    read = answer["passage"]
    return PassageResult(
        **_result_values(answer, N, M, settings),
        labels=tuple(read["labels"]),
        structure=tuple(Level(*level) for level in read["structure"]),
        structure_text=read["structure_text"],
        chiastic_labels=tuple(label for label, _ in read["chiastic"]),
        nonchiastic_labels=tuple(label for label, _ in read["nonchiastic"]),
        dropped=tuple(read["dropped"]),
        named=read["named"],
    )


def chiastic_likelihood(L: float, N: int, M: int) -> float:
    """P alone: the chance that at least M of N opportunities show the
    structure by chance, Prob(X >= M) for X binomial(N, L), computed as
    the tail itself (exactly 0 for M > N).

    >>> chiastic_likelihood(0.5, 2, 1)
    0.75
    """
    if isinstance(L, bool) or not isinstance(L, numbers.Real):
        raise TypeError(f"L: must be a number, not {type(L).__name__}")
    answer = _chiasm.tail(float(L), _integer_text("N", N), _integer_text("M", M))
    if "faults" in answer:
        raise RequestError(answer["faults"])
    return answer["P"]


# ---- Tables ------------------------------------------------------------------


def _cell_text(value: Any) -> str:
    """A cell as a CSV file would hold it."""
    if value is None or value is _pandas_na():
        return ""
    if isinstance(value, str):
        return value
    if isinstance(value, bool):
        return str(value)
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, numbers.Real):
        number = float(value)
        if math.isnan(number):
            return ""
        # A column of integers with an empty cell comes out of pandas as
        # floats: 20.0 is the 20 that was written.
        if number.is_integer():
            return str(int(number))
        return repr(number)
    if isinstance(value, (list, tuple)):
        return " ".join(_cell_text(item) for item in value)
    return str(value)


def _pandas_na() -> Any:
    # Where pandas is not imported no cell holds its NA; importing it here
    # would cost a second for a table of dicts.
    pandas = sys.modules.get("pandas")
    return None if pandas is None else pandas.NA


def table(
    rows: Any,
    *,
    method: Optional[str] = None,
    seed: int = 1,
    threads: Optional[int] = None,
    confidence: float = 0.95,
    distribution: bool = False,
    exact_limit: Optional[int] = None,
    exact_time: Optional[float] = None,
    keep_going: bool = False,
    adjust: Optional[str] = None,
    progress: Optional[Progress] = None,
) -> Any:
    """Many chiasms, one per row, read and computed as chiasm-batch does.

    Args:
        rows: a pandas DataFrame, or an iterable of dicts, whose columns
            are chiasm-batch's: label, chiastic, nonchiastic, r, d, N, M,
            method, or passage and chiastic_labels instead of the counts.
            Counts are texts such as "2 2 3" (or lists of integers); an
            empty cell (None, NaN) is an empty field. Other columns are
            kept; result columns of an earlier run are computed again.
        method: the method of the rows whose method is empty.
        seed, threads, confidence, distribution, exact_limit, exact_time: as
            for likelihood(), for every row (a row that falls back on the
            estimate says so in its status column).
        keep_going: compute every sound row and give a faulty one its
            faults in the status column, instead of refusing the table.
        adjust: None, "holm" or "bh": add p_adjusted, the p-values adjusted
            across the computed rows (Holm's step-down, or
            Benjamini-Hochberg).
        progress: progress(rows_done, rows) while the rows are computed.

    Returns:
        A DataFrame for a DataFrame (its index kept), else a list of dicts:
        chiasm-batch's result columns with the row's own columns in their
        places, numbers as numbers (a column of integers with empty cells
        as pandas' nullable Int64), L_exact as a Fraction, H as its text.

    Raises:
        TableError: a header or rows that cannot be computed, every fault
            with its row, before anything is computed.
        RequestError, TypeError: a setting outside its limits or of the
            wrong type.
        Cancelled, ExactBudgetPassed, KeyboardInterrupt: as for likelihood().
    """
    settings = _settings(seed, threads, exact_limit, confidence, distribution, progress,
                         exact_time)
    if method is not None:
        _method_text(method)
    if adjust not in (None, "holm", "bh"):
        raise RequestError([("adjust", f"{adjust!r} is not holm or bh")])
    if not isinstance(keep_going, bool):
        raise TypeError(f"keep_going: must be True or False, not {type(keep_going).__name__}")

    frame = None
    if hasattr(rows, "columns") and hasattr(rows, "itertuples"):
        frame = rows
        names = [str(name) for name in frame.columns]
        originals = [list(values) for values in frame.itertuples(index=False, name=None)]
        row_names = list(frame.index)
    else:
        records = list(rows)
        names = []
        for record in records:
            if not isinstance(record, Mapping):
                raise TypeError(f"rows: each row must be a dict, not {type(record).__name__}")
            for name in record:
                if name not in names:
                    names.append(name)
        originals = [[record.get(name) for name in names] for record in records]
        row_names = list(range(len(records)))
        names = [str(name) for name in names]
    texts = [[_cell_text(value) for value in values] for values in originals]

    names = [_utf8(name) for name in names]
    texts = [[_utf8(text) for text in row] for row in texts]
    answer = _chiasm.table(names, texts, *settings, method or "", keep_going, adjust or "",
                           progress)
    if "faults" in answer:
        raise RequestError(answer["faults"])
    if "header_faults" in answer:
        raise TableError([(None, "header", sentence) for sentence in answer["header_faults"]])
    if "row_faults" in answer:
        raise TableError([(row_names[row], name, sentence)
                          for row, faults in answer["row_faults"] for name, sentence in faults])
    if answer.get("status") == "cancelled":
        raise Cancelled("the progress callback asked to stop")
    if answer.get("status") == "budget_passed":
        raise ExactBudgetPassed(answer["message"])

    columns = answer["columns"]
    extra_from = answer["extra_from"]
    exact_at = columns.index("L_exact")
    out_rows = []
    for original, values in zip(originals, answer["rows"]):
        for at, source in enumerate(extra_from):
            if source is not None:
                values[at] = original[source]
        if values[exact_at] is not None:
            values[exact_at] = Fraction(values[exact_at])
        out_rows.append(values)
    if frame is not None:
        import pandas

        # A column of integers with empty cells (K and r of a closed form, N
        # and M where P is not asked) stays integers, as pandas' nullable
        # Int64, instead of turning into floats. The user's own columns
        # are kept as they came.
        data = {}
        for at, name in enumerate(columns):
            values = [row[at] for row in out_rows]
            own = extra_from[at] is None
            if own and any(v is not None for v in values) and all(
                    v is None or (isinstance(v, int) and not isinstance(v, bool))
                    for v in values):
                data[at] = pandas.array(values, dtype="Int64")
            else:
                data[at] = values
        result = pandas.DataFrame(data, index=frame.index)
        result.columns = columns
        return result
    return [dict(zip(columns, values)) for values in out_rows]
