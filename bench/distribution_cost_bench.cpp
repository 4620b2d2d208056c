// The page's trial of the depth distribution on the real clock, natively:
// the cost it finds (with the distribution over L alone) on descriptions
// from cheap to deep, the lowest and highest of five trials, and whether
// the box would start on. A busy machine moves these figures, which is
// why they are measured here and not asserted by a test.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "web/distribution_cost.h"

namespace {

struct Case {
    const char* name;
    std::vector<std::int64_t> chiastic;
    std::vector<std::int64_t> nonchiastic;
    std::int64_t d = 0;
};

}  // namespace

int main() {
    using namespace chiasm;
    using namespace chiasm::web;
    const std::vector<Case> cases = {
        {"two elements of 2", {2, 2}, {}},
        {"road case, d = 1", {2, 2, 3}, {2}, 1},
        {"ten elements of 2", std::vector<std::int64_t>(10, 2), {}},
        {"hardest 24, one of 5",
         {5, 5, 5, 6, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 10, 10, 11, 11, 12},
         {5}},
        {"20 elements of 4", std::vector<std::int64_t>(20, 4), {}},
        {"50 elements of 4", std::vector<std::int64_t>(50, 4), {}},
    };
    constexpr int trials = 5;
    std::printf("| description | trial r | cost, lowest | cost, highest | box starts |\n");
    std::printf("|---|---:|---:|---:|---|\n");
    for (const Case& c : cases) {
        Request description;
        description.chiastic = c.chiastic;
        description.nonchiastic = c.nonchiastic;
        description.d = c.d;
        double lowest = 1e300;
        double highest = 0.0;
        std::int64_t r = 0;
        int on = 0;
        for (int t = 0; t < trials; ++t) {
            const std::optional<ProbeTimes> times =
                probe_distribution_cost(description, timed_estimate);
            if (!times) {
                std::fprintf(stderr, "distribution cost bench: %s found no memory\n", c.name);
                return 1;
            }
            r = times->r;
            lowest = std::min(lowest, distribution_cost(*times));
            highest = std::max(highest, distribution_cost(*times));
            on += distribution_advised(*times) ? 1 : 0;
        }
        std::printf("| %s | %lld | %.2f | %.2f | on in %d of %d |\n", c.name,
                    static_cast<long long>(r), lowest, highest, on, trials);
    }
    return 0;
}
