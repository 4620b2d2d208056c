// The run-time choice of the rank pick and its vectors.
#include "likelihood/rank_pick.h"

#include <atomic>

namespace chiasm {

namespace {

// Relaxed: the choice changes only in tests, between estimates.
std::atomic<RankPick>& chosen() {
    // Set on the first call, so a caller running during static initialisation still finds a valid
    // choice.
    static std::atomic<RankPick> way{best_rank_pick()};
    return way;
}

std::atomic<RankVectors>& chosen_vectors() {
    static std::atomic<RankVectors> vectors{best_rank_vectors()};
    return vectors;
}

}  // namespace

RankVectors best_rank_vectors() {
#if CHIASM_HAS_WIDE_RANK_PICK
    static const RankVectors best = [] {
        // Needed before the feature query in case this runs ahead of the constructors that would
        // otherwise set up the CPU data.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? RankVectors::wide : RankVectors::narrow;
    }();
    return best;
#else
    return RankVectors::narrow;
#endif
}

RankVectors rank_vectors() { return chosen_vectors().load(std::memory_order_relaxed); }

void use_rank_vectors(RankVectors vectors) {
    // Asking for wide on a CPU without AVX2 stores narrow, since the wide code would hit an
    // illegal instruction there; narrow is accepted everywhere.
    chosen_vectors().store(best_rank_vectors() == RankVectors::wide ? vectors : RankVectors::narrow,
                           std::memory_order_relaxed);
}

RankPick best_rank_pick() {
    return CHIASM_HAS_VECTOR_RANK_PICK ? RankPick::vector : RankPick::portable;
}

RankPick rank_pick() { return chosen().load(std::memory_order_relaxed); }

void use_rank_pick(RankPick way) {
    // Without SSE2 the vector class is not even declared, so a request for it falls back to
    // portable.
    chosen().store(best_rank_pick() == RankPick::vector ? way : RankPick::portable,
                   std::memory_order_relaxed);
}

}  // namespace chiasm
