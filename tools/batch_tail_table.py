#!/usr/bin/env python3
"""A random table of chiasm-batch rows with P, and the reference its P is
tested against (tests/batch/tail_test.cpp):

    python3 tools/batch_tail_table.py build/chiasm-batch

writes tests/batch/tail_table.csv, runs chiasm-batch on it, and writes
tests/batch/tail_reference.inc: for each row, the L chiasm-batch gives and
P = Prob(X >= M), X ~ Binomial(N, L), as binomial_upper_tail_table.py
computes it (python3-mpmath; a few minutes on 8 cores): the double nearest
to its value to 50 digits, L taken as the exact value of that double.

The rows come from a fixed seed: closed forms (L down to 10^-60), exact
counts and estimates of small descriptions, N log-uniform up to 2^31 - 1
and M around the mean or far from it, with P as small as the smallest
double, P = 0 for M > N, and the largest N.
"""
import csv
import io
import math
import os
import random
import subprocess
import sys
from multiprocessing import Pool

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from binomial_upper_tail_table import TOP, reference  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "tests", "batch")

# Descriptions an exact count settles at once, and small estimates.
EXACT = [("2 2 3", "2"), ("2 2 2", "3"), ("3 3", "2"), ("2 3 4", ""), ("2 2 2 2", "2"),
         ("4 4", "2 2"), ("2 2 3 3", "")]
ESTIMATE = [("2 2 3", "2"), ("2 2 2 2 2", ""), ("3 3 3", "2"), ("2 4 2 4", "3"),
            ("2 2 2 2 2 2 2", "2"), ("5 5", "")]


def opportunities(rng, L):
    """N and M for a row of this L: N log-uniform, M near the mean, far
    out, or past N."""
    N = min(TOP, int(math.exp(rng.uniform(0.0, math.log(TOP)))))
    kind = rng.random()
    if kind < 0.1:
        return N, min(TOP, N + rng.randint(1, 3))  # P = 0
    mean = N * L
    sd = math.sqrt(N * L * (1 - L))
    if sd > 3000:  # summing near the mean of so large an N is slow: go far out
        z = rng.choice([-1, 1]) * rng.uniform(10.0, 40.0)
    else:
        z = rng.uniform(-6.0, 6.0) if kind < 0.7 else rng.uniform(-40.0, 40.0)
    M = int(round(mean + z * max(sd, 0.5)))
    return N, max(1, min(N, M))


def descriptions():
    """(label, chiastic, nonchiastic, r, method), and the edges' N and M."""
    rng = random.Random(20250601)
    out = []
    # The edges first: P far below 1e-100, P = 0 for M > N, the largest N.
    edges = [(("tiny", " ".join(["2"] * 10), "", "", "closed"), (1000, 20)),
             (("tinier", " ".join(["2"] * 30), "", "", "closed"), (1000000, 6)),
             (("past N", "2 2 3", "2", "", "exact"), (10, 11)),
             (("largest N", " ".join(["2"] * 12), "", "", "closed"), (TOP, 1)),
             (("largest N, far", " ".join(["2"] * 12), "", "", "closed"), (TOP, 5)),
             (("largest N and M", "2 2 3", "2", "", "exact"), (TOP, TOP)),
             (("largest N, low", "2 2 3", "2", "", "exact"), (TOP, 740000000))]
    for i in range(150):
        kind = rng.random()
        if kind < 0.35:
            row = ("row %d" % i, " ".join(["2"] * rng.randint(1, 40)), "", "", "closed")
        elif kind < 0.6:
            chiastic, nonchiastic = rng.choice(EXACT)
            row = ("row %d" % i, chiastic, nonchiastic, "", "exact")
        else:
            chiastic, nonchiastic = rng.choice(ESTIMATE)
            row = ("row %d" % i, chiastic, nonchiastic, str(rng.randint(100, 5000)), "estimate")
        edges.append((row, None))
    return edges, rng


def run_batch(program, path):
    out = subprocess.run([program, "--progress", "never", path], check=True,
                         capture_output=True, text=True).stdout
    return list(csv.DictReader(io.StringIO(out)))


def write_table(path, rows):
    with open(path, "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(["label", "chiastic", "nonchiastic", "r", "N", "M", "method"])
        for row in rows:
            writer.writerow(row)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: batch_tail_table.py CHIASM_BATCH")
    table_path = os.path.join(TESTS, "tail_table.csv")
    described, rng = descriptions()
    # First each row's L, so that M can be drawn around each mean.
    write_table(table_path, [row[:4] + ("", "") + row[4:] for row, _ in described])
    first = run_batch(sys.argv[1], table_path)
    rows = []
    for (row, edge), result in zip(described, first):
        N, M = edge if edge else opportunities(rng, float(result["L"]))
        rows.append(row[:4] + (N, M) + row[4:])
    write_table(table_path, rows)
    results = run_batch(sys.argv[1], table_path)
    assert len(results) == len(rows)
    cases = [(int(r["N"]), int(r["M"]), float(r["L"])) for r in results]
    with Pool(8) as pool:
        values = pool.map(reference, cases, chunksize=1)
    with open(os.path.join(TESTS, "tail_reference.inc"), "w") as f:
        print("// Made by tools/batch_tail_table.py: do not edit by hand.", file=f)
        print("// {line, N, M, L, P}: the row of tail_table.csv on that line, the L", file=f)
        print("// chiasm-batch gives it, and the double nearest to Prob(X >= M) at that L.",
              file=f)
        for line, ((N, M, L), (P, shown)) in enumerate(zip(cases, values), start=2):
            print("{%d, %d, %d, %s, %s},  // %r -> %s" % (line, N, M, L.hex(), P.hex(), L, shown),
                  file=f)


if __name__ == "__main__":
    main()
