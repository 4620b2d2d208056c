// An estimate shared among processes that exchange only plain messages:
// each may decide runs of its rearrangements, and the summed counts give
// the very answer that calculate() gives.
//
// The rearrangements are one stream of the generator, which cannot be
// jumped ahead: one process moves the generator on over runs of given
// lengths (each rearrangement takes s draws, so this only steps the
// generator) and hands out each run's starting state, a small array of
// integers; any process counts a run from its state; and the counts,
// exact integers, are summed in any order. The answer is the same for any
// split of r into runs. Like calculation.h, nothing here writes, reads a
// file or throws (but std::bad_alloc where check() would); the header
// needs C++17.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chiasm/calculation.h"

namespace chiasm {

// The generator's state between two draws: its seed word, the 32 words of
// its shuffle table and its output word, in that order.
inline constexpr std::size_t generator_state_words = 34;
using GeneratorState = std::array<std::int32_t, generator_state_words>;

struct SharedPlan {
    std::vector<Fault> faults;  // the request's, as calculate() gives them
    // The request is an estimate whose rearrangements are each decided,
    // so that its runs may be counted apart and finished. Not for the
    // closed form, the exact count, or an estimate whose answer is settled
    // without deciding any rearrangement (every one reaches the target, or
    // none can; the depth distribution, where asked, needs each decided):
    // call calculate() for those.
    bool split = false;
    std::uint64_t r = 0;      // where split: the rearrangements all runs together hold
    GeneratorState start{};   // where split: the generator at the estimate's start
    std::int32_t depths = 0;  // where split and the depth distribution is asked: its length
};

SharedPlan plan_shared_estimate(const Request& request);

struct RunStates {
    std::vector<Fault> faults;
    // The state after each run in turn: states[i] starts run i + 1.
    std::vector<GeneratorState> states;

    bool ok() const { return faults.empty(); }
};

// From `from`, the states after runs of the given lengths (each at least
// 1, at most r). Only the generator moves: about s draws' time a
// rearrangement, far less than deciding it.
RunStates run_states(const Request& request, const GeneratorState& from,
                     const std::vector<std::uint64_t>& runs);

struct RunCount {
    std::vector<Fault> faults;  // empty: status and the counts hold the run
    Status status = Status::done;
    std::uint64_t reached = 0;         // rearrangements of the run that reach the target
    std::uint64_t rearrangements = 0;  // the run's length
    std::vector<std::uint64_t> depth_distribution;  // H(1..search_depth), where asked
    GeneratorState after{};                         // the state after the run

    bool ok() const { return faults.empty(); }
};

// Decides `rearrangements` (1..r) of the request's estimate from `start`,
// a state of its stream, on the calling thread. `progress` as for
// calculate(), in the run's own rearrangements: false stops the run within
// about 0.1 s with Status::cancelled.
RunCount count_run(const Request& request, const GeneratorState& start,
                   std::uint64_t rearrangements, const ProgressCallback& progress = {});

// The runs' counts summed.
struct SharedCounts {
    std::uint64_t reached = 0;
    std::uint64_t rearrangements = 0;
    std::vector<std::uint64_t> depth_distribution;  // where asked, H(1..search_depth) summed
    int threads = 1;                                // the processes, or threads, that took part
};

// The answer calculate() gives for the request, from its runs' counts:
// the same Result field for field (threads aside, which are the counts').
// Counts that cannot be those of the request's runs (not r in all, more
// reaching the target than drawn, a depth distribution of another length
// or sum) are faults of r.
Answer finish_shared_estimate(const Request& request, const SharedCounts& counts);

}  // namespace chiasm
