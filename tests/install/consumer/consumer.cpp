// A program of its own that uses the installed likelihood library and
// nothing else of the project: the road case's estimate of L (counts 2 2 3
// chiastic and 2 nonchiastic, r = 10000, no duplicate levels), printed as
// the dialogue prints it.
#include <cstdint>
#include <cstdio>

#include "likelihood/likelihood.h"

namespace {

// Counts the progress told, which must end with every rearrangement.
class LastCount final : public chiasm::WorkProgress {
public:
    bool advanced(std::uint64_t done, std::uint64_t) override {
        last = done;
        return true;
    }
    std::uint64_t last = 0;
};

}  // namespace

int main() {
    chiasm::Appearances appearances{};
    appearances[1] = 2;
    appearances[2] = 2;
    appearances[3] = 3;
    appearances[4] = 2;
    chiasm::Chiasm chiasm;
    if (!chiasm::build_chiasm(3, 1, appearances, chiasm)) {
        std::fputs("build_chiasm refused the road case\n", stderr);
        return 1;
    }
    chiasm::set_duplicate_levels(chiasm, 0);

    chiasm::UniformGenerator generator;
    LastCount progress;
    const chiasm::ReorderingEstimate estimate =
        chiasm::estimate_reordering_likelihood(chiasm, 10000, generator, &progress);
    if (estimate.status != chiasm::EstimateStatus::done || progress.last != 10000) {
        std::fputs("the estimate found no memory or did not tell its end\n", stderr);
        return 1;
    }
    // 0 <= L <= 1, so 16 places after the point fill the 18 characters;
    // the dialogue ends its lines with CR LF.
    std::printf("Reordering likelihood L  =%.16f\r\n", estimate.result.likelihood);
    return 0;
}
