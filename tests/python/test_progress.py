"""Progress, stopping and Ctrl-C: the callback's (done, total), a False that
stops the work, an exception that comes through, a SIGINT that interrupts,
and other Python threads running while the work does (the GIL released)."""

import os
import signal
import threading
import time

import pytest

import chiasm

# Hours of drawing: only a stop ends it within the tests' time-out.
ENDLESS = dict(chiastic=[2, 3, 2, 3, 2, 3, 2, 3], nonchiastic=[3, 3, 2], r=2147483647)


def test_progress_runs_from_zero_to_all():
    calls = []
    chiasm.likelihood([2, 3, 2, 3], [3, 2], r=2_000_000, progress=lambda d, t: calls.append((d, t)))
    assert calls[0] == (0, 2_000_000) and calls[-1] == (2_000_000, 2_000_000)
    assert [d for d, _ in calls] == sorted(d for d, _ in calls)


def test_false_stops_and_none_goes_on():
    seen = []

    def stop_soon(done, total):
        seen.append(done)
        return len(seen) < 3

    with pytest.raises(chiasm.Cancelled):
        chiasm.likelihood(**ENDLESS, progress=stop_soon)
    assert len(seen) == 3
    # A callback that returns nothing (None) lets the work finish.
    assert chiasm.likelihood([2, 2, 3], [2], r=1000, progress=lambda d, t: None) == \
        chiasm.likelihood([2, 2, 3], [2], r=1000)


def test_exception_in_callback_comes_through():
    def broken(done, total):
        if done > 0:
            raise LookupError("from the callback")

    with pytest.raises(LookupError, match="from the callback"):
        chiasm.likelihood(**ENDLESS, progress=broken)


def test_ctrl_c_interrupts_a_long_computation():
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    started = time.monotonic()
    try:
        with pytest.raises(KeyboardInterrupt):
            chiasm.likelihood(**ENDLESS)
    finally:
        timer.cancel()
    # Only a hang fails here: the work itself would take hours.
    assert time.monotonic() - started < 60


def test_other_threads_run_while_it_computes():
    stop = threading.Event()
    outcome = []

    def work():
        try:
            chiasm.likelihood(**ENDLESS, threads=1, progress=lambda d, t: not stop.is_set())
            outcome.append("finished")
        except chiasm.Cancelled:
            outcome.append("cancelled")

    worker = threading.Thread(target=work)
    worker.start()
    # This thread gets to set the event only if the computation let go of
    # the GIL; were it held, the work would run for hours.
    time.sleep(0.2)
    stop.set()
    worker.join(timeout=60)
    assert outcome == ["cancelled"]


def test_table_progress_counts_rows_and_stops():
    rows = [{"chiastic": "2 2 3", "r": 1000}] * 3
    calls = []
    chiasm.table(rows, progress=lambda d, t: calls.append((d, t)))
    assert calls[0] == (0, 3) and calls[-1] == (3, 3)
    endless = [{"chiastic": " ".join(map(str, ENDLESS["chiastic"])), "nonchiastic": "3 3 2",
                "r": ENDLESS["r"]}]
    with pytest.raises(chiasm.Cancelled):
        chiasm.table(endless, progress=lambda d, t: False)
