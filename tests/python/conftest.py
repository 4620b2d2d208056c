"""What the Python package's tests share: chiasm-batch run on a table, its
output read back as rows of texts."""

import csv
import io
import os
import subprocess

import pytest


def run_batch(table_text, *options):
    """chiasm-batch on a CSV table: (status, rows as dicts of texts, stderr)."""
    program = os.environ.get("CHIASM_BATCH")
    if not program:
        pytest.fail("CHIASM_BATCH names no chiasm-batch (CTest sets it)")
    done = subprocess.run([program, "--progress", "never", *options, "-"], input=table_text.encode(),
                          capture_output=True, timeout=600)
    rows = list(csv.DictReader(io.StringIO(done.stdout.decode())))
    return done.returncode, rows, done.stderr.decode()


def csv_text(header, rows):
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(header)
    for row in rows:
        writer.writerow(row)
    return out.getvalue()
