// The distinct search on the hardest descriptions, at full size, against a
// plain search: the reference needs a minute a rearrangement there, so the
// oracle is the same question answered the simple way, with only the
// bounds that are plainly exact (elements left, the nesting bound of the
// window) and a memo of failed windows keyed on the used set itself.
#include <cstdint>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "likelihood/fast_decision.h"
#include "likelihood/fast_draw.h"
#include "likelihood/likelihood.h"
#include "likelihood/nesting_bound.h"
#include "likelihood/rearrangement.h"
#include "likelihood_fixtures.h"

namespace chiasm {
namespace {

class PlainSearch {
public:
    explicit PlainSearch(const DecisionWorkspace& w) : w_(w) {}

    // Is there a nesting of `need` distinct levels inside lo..hi, none of
    // them an element of `used`?
    bool nests(int lo, int hi, int need, std::uint64_t used) {
        if (need == 0) {
            return true;
        }
        if (hi - lo + 1 < 2 * need || nested_pair_bound(w_, lo, hi) < need) {
            return false;
        }
        const auto key = std::make_tuple(lo, hi, used);
        if (failed_.count(key) != 0) {
            return false;
        }
        struct Pair {
            int first, last, element;
        };
        std::vector<Pair> pairs;
        for (int e = 1; e <= w_.elements; ++e) {
            if ((used >> e & 1U) != 0 || window_count(w_.count, lo, hi, e) < 2) {
                continue;
            }
            int first = lo;
            while (w_.label[first] != e) {
                ++first;
            }
            int last = hi;
            while (w_.label[last] != e) {
                --last;
            }
            pairs.push_back({first, last, e});
        }
        if (static_cast<int>(pairs.size()) >= need) {
            for (const Pair& p : pairs) {
                // A pair inside another's is never needed first: the outer
                // one, then it, is as deep.
                bool inside_another = false;
                for (const Pair& q : pairs) {
                    inside_another = inside_another || (q.first < p.first && p.last < q.last);
                }
                if (!inside_another && nests(p.first + 1, p.last - 1, need - 1,
                                             used | std::uint64_t{1} << p.element)) {
                    return true;
                }
            }
        }
        failed_.insert(key);
        return false;
    }

private:
    const DecisionWorkspace& w_;
    std::set<std::tuple<int, int, std::uint64_t>> failed_;
};

struct HardShape {
    std::vector<int> counts;  // chiastic first, then the others
    int target;
};

// 24 chiastic elements near 8 with one other of 5; and with three others,
// 3 3 5: the slowest descriptions found.
const HardShape hard_shapes[] = {
    {{5, 5, 5, 6, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 10, 10, 11, 11, 12, 5}, 24},
    {{4, 5, 5, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 10, 12, 3, 3, 5}, 24},
};

TEST(DistinctSearch, AgreesWithThePlainSearchOnTheHardestDescriptions) {
    for (const HardShape& shape : hard_shapes) {
        const testing::GivenChiasm chiasm(shape.counts);
        ASSERT_GE(chiasm.s, 190);
        testing::FastDraws draws(chiasm.built);
        const auto& w = draws.w;
        int reached = 0;
        constexpr int rearrangements = 30;
        for (int i = 0; i < rearrangements; ++i) {
            draws.next();
            const bool fast = reaches_target(*w, shape.target, false);
            build_count_table(*w);
            PlainSearch plain(*w);
            ASSERT_EQ(fast, plain.nests(1, w->s, shape.target, 0))
                << "elements " << chiasm.elements << " rearrangement " << i;
            reached += fast ? 1 : 0;
        }
        // Both answers occur, so agreement is not that of a constant.
        EXPECT_GT(reached, 0);
        EXPECT_LT(reached, rearrangements);
    }
}

}  // namespace
}  // namespace chiasm
