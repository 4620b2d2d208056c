// A corpus of calculations taken together: the p-values of many chiasms
// adjusted for their number, and how many of the corpus's structures may
// have arisen by chance. Nothing here writes or reads a file; the header
// needs C++17, as calculation.h does.
#pragma once

#include <vector>

#include "chiasm/calculation.h"

namespace chiasm {

// ---- Adjusted p-values ------------------------------------------------------
//
// Both take m p-values and give m adjusted ones in the same order, each at
// most 1, equal p-values getting equal adjusted ones. Every p must lie in
// [0, 1]: a NaN or a value outside throws std::invalid_argument naming its
// place and value (no adjustment of a wrong value means anything), and
// nothing is computed. No p-values give none. Without memory they throw
// std::bad_alloc.

// Holm's step-down adjustment (controls the family-wise error rate): with
// the p sorted ascending, p(1) <= ... <= p(m), the adjusted p(i) is the
// largest (m - j + 1) p(j) over j <= i.
std::vector<double> holm_adjusted(const std::vector<double>& p);

// The Benjamini-Hochberg adjustment (controls the false discovery rate):
// with the p sorted ascending, the adjusted p(i) is the smallest m p(j) / j
// over j >= i.
std::vector<double> bh_adjusted(const std::vector<double>& p);

// ---- Chance structures in a corpus ------------------------------------------

// One chiasm of the corpus: its L (the chance of its structure arising by
// chance) and the interval L lies in (an exact L's is [L, L]), with
// 0 <= L_interval.low <= L <= L_interval.high <= 1.
struct CorpusRow {
    double L = 0.0;
    Interval L_interval;
};

struct CorpusSummary {
    // done, cancelled by the progress callback, or out_of_memory; the
    // values are filled where it is done only.
    Status status = Status::done;
    // The expected number of chance structures, the sum of the rows' L,
    // and the sums of their intervals' low and high ends.
    double expected = 0.0;
    Interval expected_interval;
    // at_least[k] for k = 0 .. n, n the rows: the probability that at least
    // k of the rows' structures arise by chance, each row an independent
    // trial with chance L (the Poisson-binomial upper tail). at_least[0] is
    // 1; above the number of rows with L > 0 it is exactly 0.
    std::vector<double> at_least;
    // The same tail with every row at its interval's low end and at its
    // high end: it rises with every L, so it holds at_least[k].
    std::vector<Interval> at_least_interval;
};

// The corpus summary of `rows`. Each tail is summed as a tail (never as 1
// less the rest), to a relative 1e-12 or better from 1 down to 2^-1022, and
// within 2^-1074 below that, the same bits on every platform. The work
// keeps only the counts whose probability is not negligible: a hundred
// thousand rows of L spread over [0, 1] hold about 10^4 counts at the end.
// `progress` is told the rows done of all the rows as calculate() tells it
// its work; false stops with Status::cancelled. A row outside its
// precondition (NaN, outside [0, 1], L outside its interval) throws
// std::invalid_argument naming its place before any work; nothing else is
// thrown.
CorpusSummary summarize_corpus(const std::vector<CorpusRow>& rows,
                               const ProgressCallback& progress = {});

}  // namespace chiasm
