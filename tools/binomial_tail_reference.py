#!/usr/bin/env python3
"""Reference values of P = Prob(X >= M), X ~ Binomial(N, L), for the tests.

Run once by hand; the printed rows are kept as constants in
tests/likelihood/chiastic_likelihood_test.cpp. L is taken as the exact value
of the double the test passes.

- N <= 20000: the exact rational sum of C(N, k) L^k (1 - L)^(N - k) over
  k = M..N, in integers, rounded to the nearest double only at the end.
- Larger N: 60-digit arithmetic (mpmath): the first term from log-gamma,
  the rest by the ratio of successive terms, summed outward from M (or from
  M - 1 downward, for 1 - the lower tail) until a term is below 1e-45 of the
  sum. For N = 10^6 this agrees with mpmath's regularized incomplete beta
  function to all 17 digits.
"""
from fractions import Fraction
from math import comb

import mpmath

EXACT_LIMIT = 20000


def exact_tail(N, M, L):
    if M > N:
        return Fraction(0)
    f = Fraction(L)
    u, d = f.numerator, f.denominator
    v = d - u
    c = comb(N, M)
    power = u**M * v ** (N - M)  # u^k v^(N-k), times d^N
    numerator = 0
    for k in range(M, N + 1):
        numerator += c * power
        if k < N:
            c = c * (N - k) // (k + 1)
            power = power // v * u
    return Fraction(numerator, d**N)


def high_precision_tail(N, M, L):
    mpmath.mp.dps = 60
    if M > N:
        return mpmath.mpf(0)
    p = mpmath.mpf(L)
    q = 1 - p

    def term(k):
        return mpmath.exp(mpmath.loggamma(N + 1) - mpmath.loggamma(k + 1) -
                          mpmath.loggamma(N - k + 1) + k * mpmath.log(p) +
                          (N - k) * mpmath.log(q))

    small = mpmath.mpf(10) ** -45
    if M > N * p:
        k = M
        t = term(k)
        total = t
        while k < N:
            t = t * (N - k) / (k + 1) * p / q
            k += 1
            total += t
            if t < small * total:
                break
        return total
    k = M - 1
    t = term(k)
    total = t
    while k > 0:
        t = t * k / (N - k + 1) * q / p
        k -= 1
        total += t
        if t < small * total:
            break
    return 1 - total


def tail(N, M, L):
    if N <= EXACT_LIMIT:
        return float(exact_tail(N, M, L))
    return float(high_precision_tail(N, M, L))


CASES = [
    (1100, 0.5, [1, 500, 550, 600, 700, 900, 1100, 1101]),
    (2000, 0.3, [2, 500, 600, 601, 700, 800, 2000, 3000]),
    (2100, 0.3, [600, 630, 631, 700, 2100, 2101]),
    (20000, 0.999, [19980, 19990, 20000]),
    (1023, 0.5, [471, 512, 571, 1023]),
    (1987, 0.3, [556, 596, 656, 1987]),
    (1000000, 0.001, [900, 1000, 1001, 1100]),
    (1000000000, 0.5, [500000000, 500001000, 500100000]),
    (2147483647, 0.3, [644200000, 644245094, 644300000]),
]

if __name__ == "__main__":
    for N, L, Ms in CASES:
        for M in Ms:
            print("    {%d, %d, %r, %.17g}," % (N, M, L, tail(N, M, L)), flush=True)
