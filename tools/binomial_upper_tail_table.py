#!/usr/bin/env python3
"""The table of P = Prob(X >= M), X ~ Binomial(N, L), that the calculation
API's tail is tested against: tests/calculation/binomial_upper_tail_table.inc.

Run by hand (python3-mpmath from Debian; a few minutes on 8 cores):

    python3 tools/binomial_upper_tail_table.py > tests/calculation/binomial_upper_tail_table.inc

L is taken as the exact value of the double the test passes, and each P is
the double nearest to a value good to 50 significant digits:

- N <= 2000: the exact rational sum over k = M..N, as
  binomial_tail_reference.py computes it;
- larger N: 70-digit arithmetic, the first term from log-gamma and the rest
  by the ratio of successive terms, summed outward from M (or from M - 1
  downward, for one less the lower tail, where M is at most the mode) until
  a term is below 1e-60 of the sum. On the cases with 2000 < N <= 20000 the
  script checks it against the exact sum first, to 55 digits.

The cases are edges (M = 1, M = N, M = N + 1, L = 0, L = 1, the smallest
doubles, N = 2^31 - 1, P from the smallest subnormal up to just below 1) and
random requests: N log-uniform, L log-uniform near 0 or near 1 or uniform,
M a random number of standard deviations from the mean (mostly within
six, where P is neither 0 nor 1 in a double). The random cases
come from a fixed seed, so the table is the same on every run.
"""
import math
import random
import sys
from fractions import Fraction
from multiprocessing import Pool

import mpmath

from binomial_tail_reference import exact_tail

EXACT_LIMIT = 2000
DIGITS = 70
TOP = 2147483647  # the largest N and M a request takes


def high_precision_tail(N, M, L):
    mpmath.mp.dps = DIGITS
    if M > N:
        return mpmath.mpf(0)
    p = mpmath.mpf(L)
    if p == 0:
        return mpmath.mpf(0)
    if p == 1:
        return mpmath.mpf(1)
    q = 1 - p
    log_p, log_q = mpmath.log(p), mpmath.log(q)
    log_n = mpmath.loggamma(N + 1)

    def term(k):
        return mpmath.exp(log_n - mpmath.loggamma(k + 1) - mpmath.loggamma(N - k + 1) +
                          k * log_p + (N - k) * log_q)

    small = mpmath.mpf(10) ** -60
    ratio = p / q
    mode = math.floor((N + 1) * L)
    if M > mode:
        k = M
        t = term(k)
        total = t
        while k < N:
            t = t * (N - k) / (k + 1) * ratio
            k += 1
            total += t
            if t < small * total:
                break
        return total
    k = M - 1
    if k < 0:
        return mpmath.mpf(1)
    t = term(k)
    total = t
    while k > 0:
        t = t * k / (N - k + 1) / ratio
        k -= 1
        total += t
        if t < small * total:
            break
    return 1 - total


def nearest_double(value):
    """The double nearest to a Fraction or an mpf, ties to even, subnormals
    and underflow to 0 included."""
    if isinstance(value, Fraction):
        return value.numerator / value.denominator if value else 0.0
    mpmath.mp.dps = DIGITS
    return float(mpmath.nstr(value, 60, strip_zeros=False)) if value else 0.0


def reference(case):
    N, M, L = case
    if N <= EXACT_LIMIT:
        exact = exact_tail(N, M, L) if 0 < L < 1 else Fraction(int(L == 1 and M <= N))
        mpmath.mp.dps = DIGITS
        value = mpmath.mpf(exact.numerator) / exact.denominator
        return nearest_double(exact), mpmath.nstr(value, 21, min_fixed=1, max_fixed=0)
    value = high_precision_tail(N, M, L)
    return nearest_double(value), mpmath.nstr(value, 21, min_fixed=1, max_fixed=0)


def self_check():
    """The summed tail against the exact one where both can be had."""
    for N, M, L in [(2001, 700, 0.3), (5000, 1, 1e-5), (5000, 2600, 0.5), (20000, 19990, 0.999),
                    (7919, 12, 0.0007)]:
        exact = exact_tail(N, M, L)
        mpmath.mp.dps = DIGITS
        summed = high_precision_tail(N, M, L)
        exact_mp = mpmath.mpf(exact.numerator) / exact.denominator
        if abs(summed - exact_mp) > mpmath.mpf(10) ** -55 * abs(exact_mp):
            sys.exit("the summed tail disagrees with the exact one at %r" % ((N, M, L),))


def smallest_doubles_cases():
    # 2^-N exactly for M = N at L = 1/2: down to the smallest subnormal, and
    # one past it (a tie, which rounds to 0).
    cases = [(n, n, 0.5) for n in (1021, 1022, 1023, 1060, 1073, 1074, 1075, 1200)]
    tiny = 5e-324
    cases += [(1, 1, tiny), (TOP, 1, tiny), (TOP, 2, tiny), (2, 1, 2.2250738585072014e-308),
              (TOP, 1, 1e-300), (TOP, 1, 1e-320), (1000, 1000, 0.49)]
    return cases


def edge_cases():
    cases = []
    for N in (1, 2, 3, 20, 1000, 65536, TOP):
        for L in (0.0, 1.0, 0.5, 0.341, 1e-9, 1 - 2.0**-53):
            for M in sorted({1, 2, max(1, N // 2), N, N + 1}):
                if M <= TOP:
                    cases.append((N, M, L))
    # The dialogue's example and its neighbours.
    cases += [(20, 3, 0.341), (20, 3, 0.3317062934052263), (20, 3, 0.35038638767804337)]
    # Where the dialogue's recurrence subtracts from one.
    cases += [(200, 12, 0.00136), (2100, 700, 0.3), (1100, 1101, 0.5), (2000, 3000, 0.3)]
    # P just below 1 and just above 0 around the mean of the largest N.
    for M in (644245094, 644300000, 644200000, 645000000, 643500000, 650000000, 640000000):
        cases.append((TOP, M, 0.3))
    cases += [(TOP, TOP, 0.5), (TOP, TOP, 1 - 2.0**-40), (TOP, TOP - 1, 1 - 2.0**-33),
              (TOP, 2, 1e-9), (TOP, 3, 1e-9), (TOP, 30, 1e-9)]
    return cases


def random_cases(count):
    rng = random.Random(20240611)
    cases = []
    while len(cases) < count:
        N = min(TOP, int(math.exp(rng.uniform(0.0, math.log(TOP)))))
        kind = rng.random()
        if kind < 0.3:
            L = 10.0 ** rng.uniform(-15, -1)
        elif kind < 0.5:
            L = 1.0 - 10.0 ** rng.uniform(-12, -1)
        else:
            L = rng.random()
        mean = N * L
        sd = math.sqrt(N * L * (1 - L))
        # Summing near the mean of a huge N takes a second per few ten
        # thousand terms: few of those.
        if sd > 3000 and rng.random() < 0.8:
            continue
        # Mostly where P is neither 0 nor 1 in a double, some far out.
        z = rng.uniform(-6.0, 6.0) if rng.random() < 0.7 else rng.uniform(-40.0, 40.0)
        M = int(round(mean + z * max(sd, 0.5)))
        M = max(1, min(N + 1, M))
        cases.append((N, M, L))
    return cases


def main():
    self_check()
    cases = edge_cases() + smallest_doubles_cases() + random_cases(400)
    with Pool(8) as pool:
        values = pool.map(reference, cases, chunksize=1)
    print("// Made by tools/binomial_upper_tail_table.py: do not edit by hand.")
    print("// {N, M, L, P}: P = Prob(X >= M), X binomial(N, L), the double nearest")
    print("// to its value to 50 digits (in the comment, to 21).")
    for (N, M, L), (P, shown) in zip(cases, values):
        print("{%d, %d, %s, %s},  // %r -> %s" % (N, M, L.hex(), P.hex(), L, shown))


if __name__ == "__main__":
    main()
