/*
 * Computes one checked row and states it as a CSV record. compute_row chooses the calculation by
 * the row's method, takes L and its interval from it, and derives P from them where the row has N
 * and M. csv_row then translates the row and its result into the calculation API's Request and
 * Result, from which the shared field code makes the values. The rows share no state here, so they
 * can be computed in any order, but a row must have passed check_row first, as its method and
 * chiasm are used without another test.
 */
#include "web/row_compute.h"

#include <chrono>
#include <new>
#include <numeric>

#include "fields/csv_output.h"
#include "fields/row_values.h"
#include "fields/shortest_decimal.h"
#include "likelihood/chiastic_likelihood.h"
#include "likelihood/closed_form.h"
#include "likelihood/estimate.h"
#include "likelihood/generator.h"

namespace chiasm::batch {

namespace {

void estimate_row(const ChiasmRow& row, const ComputeSettings& settings, WorkProgress* progress,
                  RowResult& result) {
    // A fresh generator per row, as at the start of a dialogue run: no row
    // depends on another or on their order.
    UniformGenerator generator;
    // The seed is handed over negated: seed 1 starts the generator with -1.
    generator.seed_word = -settings.seed;
    EstimateOptions options;
    options.threads = settings.threads;
    options.histogram = settings.histogram;
    options.rearrangement_cap = settings.rearrangement_cap;
    const ReorderingEstimate estimate =
        estimate_reordering_likelihood(row.chiasm, row.r, generator, progress, options);
    // Every status other than done is reported as a lack of memory, and K, r and L keep their
    // defaults.
    if (estimate.status != EstimateStatus::done) {
        result.status = RowStatus::out_of_memory;
        return;
    }
    result.counted = true;
    result.K = static_cast<std::uint64_t>(estimate.reached);
    // Taken from the estimate and not from row.r, because the cap may have lowered it: an r of
    // 5000 under a cap of 1000 runs as 1000. The interval below must use the same number as K was
    // counted from.
    result.r = static_cast<std::uint64_t>(estimate.rearrangements);
    result.L = estimate.result;
    result.L_interval =
        clopper_pearson(estimate.reached, estimate.rearrangements, settings.confidence);
    // Depth 0 is left out, so histogram[0] holds H(1). Without a histogram the loop does not start
    // and the list stays empty.
    for (int k = 1; estimate.has_histogram && k <= row.chiasm.search_depth; ++k) {
        result.histogram.push_back(estimate.histogram.exactly[static_cast<std::size_t>(k)]);
    }
}

void count_row(const ChiasmRow& row, const ComputeSettings& settings, WorkProgress* progress,
               RowResult& result) {
    ExactOptions options;
    options.threads = settings.threads;
    const ExactLikelihood exact = count_reordering_likelihood(row.chiasm, progress, options);
    if (exact.status != ExactStatus::done) {
        result.status = RowStatus::out_of_memory;
        return;
    }
    result.counted = true;
    result.K = exact.reached;
    result.r = exact.arrangements;
    // Both below 2^53 wherever an exact count can finish, so the quotient
    // is correctly rounded.
    result.L.likelihood =
        static_cast<double>(exact.reached) / static_cast<double>(exact.arrangements);
    // A full count has no sampling error, so the interval shrinks to the one value.
    result.L_interval = Interval{result.L.likelihood, result.L.likelihood};
    // Reduces the fraction: 6 of 24 has the divisor 6 and gives "1/4". With nothing reached,
    // gcd(0, 24) is 24 and the text is "0/1".
    const std::uint64_t divisor = std::gcd(exact.reached, exact.arrangements);
    result.L_fraction = std::to_string(exact.reached / divisor) + "/" +
                        std::to_string(exact.arrangements / divisor);
}

}  // namespace

RowResult compute_row(const ChiasmRow& row, const ComputeSettings& settings,
                      WorkProgress* progress) {
    // A steady clock, so that a change of the system time cannot distort the seconds.
    const auto start = std::chrono::steady_clock::now();
    RowResult result;
    try {
        switch (row.method) {
        case Method::closed:
            // The closed form needs nothing but the number of chiastic elements, which holds only
            // for a simple chiasm; check_row ensures that. Nothing is counted, so `counted` stays
            // false and K and r stay 0.
            result.L = exact_simple_likelihood(row.chiasm.chiastic);
            result.L_interval = Interval{result.L.likelihood, result.L.likelihood};
            break;
        case Method::exact:
            count_row(row, settings, progress, result);
            break;
        case Method::estimate:
            estimate_row(row, settings, progress, result);
            break;
        }
    } catch (const std::bad_alloc&) {
        // The exact count's plan and subtrees, or the row's own values:
        // reported with the row, as a lack of working storage is.
        result = RowResult{};
        result.status = RowStatus::out_of_memory;
    }
    // Skipped when memory ran out, since there is no L to derive P from.
    if (result.status == RowStatus::done && row.has_p) {
        result.P =
            chiastic_likelihood_with_margin(row.N, row.M, result.L.likelihood, result.L.margin);
        // P rises with L, so the ends of L's interval give the ends of P's.
        result.P_interval = Interval{chiastic_likelihood(row.N, row.M, result.L_interval.low),
                                     chiastic_likelihood(row.N, row.M, result.L_interval.high)};
    }
    // Set after the catch block, whose reset would clear it, so a row that ran out of memory has
    // its time too. It includes the work on P.
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

namespace {

// The row and its result as the calculation API states them, for the
// shared values of a result row.
void as_request(const ChiasmRow& row, const RowResult& computed, chiasm::Request& request,
                chiasm::Result& result) {
    request.chiastic.assign(row.chiastic.begin(), row.chiastic.end());
    request.nonchiastic.assign(row.nonchiastic.begin(), row.nonchiastic.end());
    request.d = row.d;
    if (row.has_p) {
        request.N = row.N;
        request.M = row.M;
    }
    // The two Method types are separate enumerations, so the values are matched by name and do not
    // depend on their order.
    result.method = row.method == Method::closed  ? chiasm::Method::closed
                    : row.method == Method::exact ? chiasm::Method::exact
                                                  : chiasm::Method::estimate;
    result.s = row.chiasm.s;
    result.target_levels = row.chiasm.target_levels;
    result.K = computed.K;
    result.r = computed.r;
    result.L = computed.L.likelihood;
    result.L_margin = computed.L.margin;
    // Only an exact count fills this text, so it is split back at the slash: "1/4" gives 1 and 4.
    // For the other methods the Result keeps its default fraction.
    if (!computed.L_fraction.empty()) {
        const std::size_t slash = computed.L_fraction.find('/');
        result.L_fraction = chiasm::Fraction{std::stoull(computed.L_fraction.substr(0, slash)),
                                             std::stoull(computed.L_fraction.substr(slash + 1))};
    }
    result.L_interval = computed.L_interval;
    result.has_P = row.has_p;
    result.P = computed.P.likelihood;
    result.P_margin = computed.P.margin;
    result.P_interval = computed.P_interval;
    result.depth_distribution.assign(computed.histogram.begin(), computed.histogram.end());
}

}  // namespace

// `timing` must be the same here and in csv_row: both put the seconds last, and a mismatch would
// leave the header one column off from its rows.
std::string csv_header(bool timing) {
    std::vector<std::string_view> names = fields::value_names();
    if (timing) {
        names.push_back("seconds");
    }
    return fields::csv_header(names);
}

std::string csv_row(const ChiasmRow& row, const RowResult& result, bool timing) {
    chiasm::Request request;
    chiasm::Result stated;
    as_request(row, result, request, stated);
    std::vector<fields::RowValue> values = fields::row_values(row.label, request, stated);
    if (timing) {
        values.push_back(fields::RowValue{"seconds", fields::ValueKind::number,
                                          fields::shortest(result.seconds)});
    }
    return fields::csv_row(values);
}

}  // namespace chiasm::batch
