// The Monte Carlo estimate of the reordering likelihood L, with its
// progress display.
#include <cmath>
#include <cstdint>

#include "likelihood/likelihood.h"

namespace chiasm {

namespace {

constexpr std::string_view progress_header = "Calculating... Type control-C to quit.";
constexpr std::string_view progress_ruler = "|---------|---------|---------|---------|";
constexpr std::string_view progress_mark = "x";
constexpr std::int32_t marks_per_ruler = 40;

// Marks due before rearrangement t. From 40 rearrangements up a mark falls
// on every multiple of r div 40; below that the interval would be 0, so the
// marks are spread to reach floor(40 t / r) before rearrangement t, which
// fills the ruler for every such r.
std::int32_t marks_due(std::int32_t t, std::int32_t r) {
    const std::int32_t interval = r / marks_per_ruler;
    if (interval > 0) {
        return t % interval == 0 ? 1 : 0;
    }
    return marks_per_ruler * t / r - marks_per_ruler * (t - 1) / r;
}

}  // namespace

LikelihoodResult estimate_reordering_likelihood(const EstimateRequest& request,
                                                UniformGenerator& generator,
                                                TextOutput& progress,
                                                DepthHistogram* histogram_out) {
    const int q = request.search_depth;
    DepthHistogram histogram;
    LabelSequence rearrangement;
    RemainingCountTable table;
    LevelPositions positions;
    ElementFlags element_in_use;
    positions.entry[2 * q + 1] = request.s + 1;

    progress.write_line(progress_header);
    progress.write_line(progress_ruler);
    for (std::int32_t t = 1; t <= request.r; ++t) {
        for (std::int32_t mark = marks_due(t, request.r); mark > 0; --mark) {
            progress.write_text(progress_mark);
        }
        rearrange(*request.labels, *request.appearances, request.s, request.element_count,
                  generator, rearrangement, table);
        const int depth = deepest_level(rearrangement, table, request.element_count, q,
                                        request.reuse_elements, positions, element_in_use);
        ++histogram.exactly[depth];
        if (t == request.r) {
            break;  // t + 1 could pass the largest count
        }
    }
    histogram.at_least[q] = histogram.exactly[q];
    for (int k = q - 1; k >= 1; --k) {
        histogram.at_least[k] = histogram.at_least[k + 1] + histogram.exactly[k];
    }
    progress.write_line(progress_mark);

    const double reached = static_cast<double>(histogram.at_least[request.target_levels]);
    const double r = static_cast<double>(request.r);
    if (histogram_out != nullptr) {
        *histogram_out = histogram;
    }
    return LikelihoodResult{reached / r, std::sqrt(reached) / r};
}

}  // namespace chiasm
