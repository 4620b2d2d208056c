// Working storage of one deciding thread: what the fast decision needs of a
// rearrangement, sized by the limits, allocated once per estimate and
// reused for every rearrangement. Internal to the likelihood library, its
// tests and benchmarks.
#pragma once

#include <cstdint>

#include "likelihood/arrangement_memo.h"
#include "likelihood/limits.h"
#include "likelihood/rank_pick.h"

namespace chiasm {

// A pair of one element in a window: its outermost occurrences there.
struct Candidate {
    int first;  // first occurrence of the element in the window
    int last;   // last occurrence in the window
    int element;
    int keeps = 0;            // other candidates with a pair inside this one (distinct search)
    std::uint64_t below = 0;  // those candidates, by element
};

struct DecisionWorkspace {
    static constexpr int words = (max_occurrences + 63) / 64;
    static constexpr int row = 64;  // bytes per count row, elements 1..50

    // ------------------------------------------- fixed for one estimate
    int s = 0;
    int elements = 0;
    std::int32_t appearances[max_elements + 1]{};
    // Occurrence i (from 0) of element e stands at
    // occurrence[first_occurrence[e] + i].
    std::int32_t first_occurrence[max_elements + 2]{};

    // ------------------------------------------- one rearrangement
    std::uint8_t label[max_occurrences + 2]{};  // positions 1..s
    // Positions of each element in ascending order.
    std::uint8_t occurrence[max_occurrences]{};
    // count[c][e]: occurrences of e at positions c+1..s (as the remaining
    // count table, in bytes so that a row copies in a few vector steps).
    std::uint8_t count[max_occurrences + 1][row]{};
    // Bit j of match[e] is set where the reversed rearrangement holds e.
    std::uint64_t match[max_elements + 1][words]{};

    // pairs[hi - lo][lo]: the most nested pairs in lo..hi with no element at
    // two neighbouring levels, filled in only for rearrangements whose
    // search asks for many windows; by diagonals, as they are filled.
    std::uint8_t pairs[max_occurrences + 1][max_occurrences + 2];
    bool pairs_ready = false;
    bool pairs_wanted_last = false;  // the rearrangement before filled it
    int window_bounds_asked = 0;
    // While pairs is filled, three diagonals of windows, each window's best
    // such nesting, its outermost element (0: none), and the best whose
    // outermost element is another.
    struct NeighbourDiagonal {
        std::uint8_t best[max_occurrences + 2];
        std::uint8_t element[max_occurrences + 2];
        std::uint8_t other[max_occurrences + 2];
    };
    NeighbourDiagonal neighbour_diagonals[3];

    // The distinct search's scratch: the candidates of the window in hand,
    // the ends of their pairs by element, and per levels still needed the
    // pairs left to try (a deeper call never overwrites a shallower one's
    // list).
    Candidate candidates[max_elements];
    // The match bits of each candidate in the window's own words (the split
    // bound's).
    std::uint64_t local_match[max_elements + 1][words];
    // span_step[p]: +1 where a candidate's pair starts, -1 where it ends,
    // else 0 (the split bound's count of pairs spanning a split).
    std::int8_t span_step[max_occurrences + 2]{};
    Candidate widest[max_elements + 1][max_elements];
    // at_first[p]: the candidate whose pair starts at p.
    std::uint8_t at_first[max_occurrences + 2];
    // first_split[k]: the first split that allowed k levels in the window
    // of the search at k levels; none before it allows fewer levels inside.
    int first_split[max_elements + 2];
    // inside[e]: the other candidates with two occurrences inside e's
    // outermost pair, for the window in hand.
    std::uint64_t inside[max_elements + 1];
    // not_below[e]: the elements other than e not in inside[e].
    std::uint64_t not_below[max_elements + 1];
    // The elements with two occurrences strictly between occurrences i < j
    // of element e, at twice_slot[e] + i * appearances[e] + j, kept while
    // twice_stamp matches the memo stamp: the search asks for the same
    // pairs in window after window. Only elements with at most
    // few_occurrences have slots (-1: none), so all fit 16 per position.
    static constexpr int few_occurrences = 16;
    static constexpr int twice_slots = few_occurrences * max_occurrences;
    std::int16_t twice_slot[max_elements + 1];
    std::uint64_t twice_inner[twice_slots];
    std::uint32_t twice_stamp[twice_slots]{};

    // The stepwise search with reuse, per position a and occurrences k of
    // its label in the window that a starts (its partner is then the k-th
    // of them): the partner, the elements twice strictly between, and the
    // last answer of the level inside the pair (its relative best and
    // target, 0: none, and what it returned), kept while stamp is the low
    // half of the memo stamp, as the stepwise memo's. Its levels ask for the same pair in level
    // after level; k from 2 to pair_spans + 1 have entries, and a spare one per position is filled
    // afresh for all larger k (the levels on the stack of the search stand at distinct positions).
    static constexpr int pair_spans = 16;
    struct ReusePair {
        std::uint16_t stamp = 0;
        std::uint8_t partner = 0;
        std::uint8_t below = 0;
        std::uint8_t inner_beta = 0;
        std::uint8_t inner_tau = 0;
        std::uint8_t inner_best = 0;
    };
    ReusePair reuse_pair[(max_occurrences + 1) * pair_spans]{};
    ReusePair reuse_spare[max_occurrences + 1]{};

    // 2^13 entries of each memo. On a search with reuse (25 elements of 8,
    // d = 5) 2^11 took 70% more instructions and 2^12 15% more; 2^15 saved
    // 8% (4% of the time) for four times the memory and its clearing; the
    // search without reuse changed by under 0.2%.
    static constexpr int memo_bits = 13;
    // Windows and available sets in which the distinct search has failed,
    // and for how few levels.
    struct FailedNesting {
        std::uint64_t available = 0;  // the elements not in use with a pair in the window
        std::uint32_t window = 0;     // lo | hi << 8 | levels needed << 16
        std::uint32_t stamp = 0;
    };
    FailedNesting failed[1 << memo_bits]{};
    // The stepwise search's results below a level, per rearrangement: an
    // entry counts while its stamp is the low half of the rearrangement's.
    // Eight bytes an entry, 64 KiB in all: most of the search's probes find
    // an entry, and a probe that waits on a farther cache is most of a
    // level's cost.
    struct StepMemo {
        std::uint32_t key = 0;
        std::uint16_t stamp = 0;
        std::int16_t result = 0;
    };
    StepMemo memo[1 << memo_bits]{};
    std::uint32_t memo_stamp = 0;

    // Where wanted, the stepwise search with reuse leaves the levels of the
    // structure that reached its target, innermost first, as it returns
    // through them.
    bool reached_wanted = false;
    int reached_levels = 0;
    std::uint8_t reached_left[max_levels];
    std::uint8_t reached_right[max_levels];

    // ------------------------------------------- one estimate's decisions
    ArrangementMemo arrangements;
};

// The widths the fast path stores its values in.
static_assert(max_occurrences <= 255, "positions and counts are held in 8-bit fields");
static_assert(max_elements + 1 <= DecisionWorkspace::row, "one count row holds elements 1..n+m");
static_assert(max_elements < 64, "a set of elements is one 64-bit word, bit e for element e");
static_assert(DecisionWorkspace::words * 64 >= max_occurrences, "one match bit per position");
static_assert(max_occurrences + 1 < 256, "memo keys pack window ends s + 1 at most in 8 bits");
static_assert(max_levels < 128, "memo keys pack relative levels in 8 bits; results fit int16");

// What every rearrangement of one estimate starts from.
struct DrawPlan {
    int s = 0;
    int elements = 0;
    std::uint8_t label[max_occurrences + 1]{};  // the label sequence, positions 1..s
    std::int32_t appearances[max_elements + 1]{};
    std::int32_t first_occurrence[max_elements + 2]{};
    // The counts the rank pick starts each draw from.
    RankLanes lanes{appearances, 0};
};

}  // namespace chiasm
