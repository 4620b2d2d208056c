// The estimate itself, over the whole range of r: a description within the
// dialogue's limits, any r up to 2^31 - 1 (the top of the range made as
// likely as the rest), either search, with or without the histogram, and a
// progress that asks to stop after a few counts, so that no input runs
// long. The estimate must keep the progress's promises: 0 first, counts
// that never fall, nothing after a no, the end told once; and a finished
// estimate's counts must add up.
//
// Input: the counts, the duplicate levels, r, the options and the number of
// counts before the stop, in that order, as FuzzedDataProvider takes them.
// CHIASM_FUZZ_THREADS sets the thread count (default 1).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "in_process.h"
#include "likelihood/likelihood.h"

namespace {

using chiasm::fuzzing::require;

int fuzz_threads = 1;

class StoppingProgress final : public chiasm::WorkProgress {
public:
    explicit StoppingProgress(std::uint64_t stop_at) : stop_at_(stop_at) {}

    bool advanced(std::uint64_t done, std::uint64_t total) override {
        require(answered_no == 0, "progress told after it asked to stop");
        if (calls == 0) {
            require(done == 0, "the first count is not 0");
            total_ = total;
        }
        require(total == total_, "the total changed");
        require(done >= last && done <= total, "a count fell or passed the total");
        last = done;
        ends += done == total ? 1 : 0;
        ++calls;
        if (calls >= stop_at_) {
            ++answered_no;
            return false;
        }
        return true;
    }

    std::uint64_t calls = 0;
    std::uint64_t last = 0;
    std::uint64_t ends = 0;
    std::uint64_t answered_no = 0;

private:
    std::uint64_t stop_at_;
    std::uint64_t total_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* text = std::getenv("CHIASM_FUZZ_THREADS")) {
        fuzz_threads = std::atoi(text);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int elements = input.ConsumeIntegralInRange<int>(1, chiasm::max_elements);
    const int n = input.ConsumeIntegralInRange<int>(1, elements);
    chiasm::Appearances appearances{};
    for (int e = 1; e <= elements; ++e) {
        appearances[static_cast<std::size_t>(e)] = input.ConsumeIntegralInRange<int>(2, 12);
    }
    chiasm::Chiasm chiasm;
    if (!chiasm::build_chiasm(n, elements - n, appearances, chiasm)) {
        return 0;  // above 200 occurrences
    }
    const int d = input.ConsumeIntegralInRange<int>(0, chiasm.pair_capacity);
    if (chiasm::duplicate_levels_fit(chiasm, d)) {
        chiasm::set_duplicate_levels(chiasm, d);
    }
    constexpr std::int32_t largest_r = std::numeric_limits<std::int32_t>::max();
    const std::int32_t r = input.ConsumeBool()
                               ? largest_r - input.ConsumeIntegralInRange<std::int32_t>(0, 63)
                               : input.ConsumeIntegralInRange<std::int32_t>(1, largest_r);
    chiasm::EstimateOptions options;
    options.method =
        input.ConsumeBool() ? chiasm::SearchMethod::reference : chiasm::SearchMethod::fast;
    options.histogram = input.ConsumeBool();
    options.threads = fuzz_threads;
    // A few counts: one rearrangement each where they are decided, a few
    // milliseconds of the generator each where the answer is settled.
    const auto stop_at = input.ConsumeIntegralInRange<std::uint64_t>(1, 4);

    chiasm::UniformGenerator generator;
    StoppingProgress progress(stop_at);
    const chiasm::ReorderingEstimate estimate =
        chiasm::estimate_reordering_likelihood(chiasm, r, generator, &progress, options);
    require(estimate.rearrangements == r, "r not run as asked");
    if (estimate.status == chiasm::EstimateStatus::cancelled) {
        require(progress.answered_no == 1, "cancelled without being asked");
        require(progress.ends == 0, "the end told of a cancelled estimate");
        return 0;
    }
    require(estimate.status == chiasm::EstimateStatus::done, "neither done nor cancelled");
    require(progress.ends == 1 && progress.last == static_cast<std::uint64_t>(r),
            "the end not told once, last");
    require(estimate.reached >= 0 && estimate.reached <= r, "K(T) out of 0..r");
    require(estimate.result.likelihood == static_cast<double>(estimate.reached) / r,
            "L is not K(T) / r");
    if (estimate.has_histogram) {
        require(estimate.histogram.at_least[1] == r, "the histogram does not sum to r");
        require(estimate.histogram.at_least[static_cast<std::size_t>(chiasm.target_levels)] ==
                    estimate.reached,
                "K(T) differs from the histogram's");
    }
    return 0;
}
