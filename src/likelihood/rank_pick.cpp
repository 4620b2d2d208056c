// The run-time choice of the rank pick.
#include "likelihood/rank_pick.h"

#include <atomic>

namespace chiasm {

namespace {

// Relaxed: the choice changes only in tests, between estimates.
std::atomic<RankPick>& chosen() {
    static std::atomic<RankPick> way{best_rank_pick()};
    return way;
}

}  // namespace

RankPick best_rank_pick() {
    return CHIASM_HAS_VECTOR_RANK_PICK ? RankPick::vector : RankPick::portable;
}

RankPick rank_pick() { return chosen().load(std::memory_order_relaxed); }

void use_rank_pick(RankPick way) {
    chosen().store(best_rank_pick() == RankPick::vector ? way : RankPick::portable,
                   std::memory_order_relaxed);
}

}  // namespace chiasm
