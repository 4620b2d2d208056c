// The estimate shared in runs: every entry checks the request as
// calculate() does and builds the same chiasm, so that each process needs
// only the request and the plain numbers of its messages.
#include "chiasm/shared_estimate.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <string>

#include "calculation/progress_throttle.h"
#include "calculation/request_check.h"
#include "calculation/result_completion.h"
#include "likelihood/estimate_run.h"
#include "likelihood/generator.h"
#include "likelihood/settled_answer.h"

namespace chiasm {

namespace {

// Lays the generator out as 34 words: the seed word, shuffle entries 1 to 32, then the output
// word. generator_of reads the same layout, so the two must change together, and states already
// handed out depend on it.
GeneratorState state_of(const UniformGenerator& generator) {
    GeneratorState state{};
    state[0] = generator.seed_word;
    for (std::size_t j = 1; j <= 32; ++j) {
        state[j] = generator.shuffle_table[j];
    }
    state[33] = generator.output_word;
    return state;
}

// The inverse of state_of. It takes the words as they are, so a state from outside goes through
// state_faults before its generator draws anything.
UniformGenerator generator_of(const GeneratorState& state) {
    UniformGenerator generator;
    generator.seed_word = state[0];
    for (std::size_t j = 1; j <= 32; ++j) {
        generator.shuffle_table[j] = state[j];
    }
    generator.output_word = state[33];
    return generator;
}

// A request checked, with its chiasm, and whether its estimate splits.
struct Planned {
    // The chiasm can be relied on only when checked holds no faults.
    Checked checked;
    Chiasm chiasm;
    bool split = false;
};

// Every entry point starts here, so processes given the same request reach the same verdict. A
// true split implies that there are no faults and that the method is estimate, and therefore that
// r is present: the later uses of *request.r rest on this. The faults are tested first because
// settled_answer needs a complete chiasm.
Planned plan(const Request& request) {
    Planned planned;
    planned.checked = check_request(request, planned.chiasm);
    // A settled answer draws nothing to decide; the depth distribution,
    // where asked, decides every rearrangement all the same.
    planned.split =
        planned.checked.faults.empty() && planned.checked.facts.method == Method::estimate &&
        (request.depth_distribution || settled_answer(planned.chiasm) == SettledAnswer::depends);
    return planned;
}

// The faults of a request that is not counted in runs: its own, or the
// sentence that it is not split.
std::vector<Fault> unsplit_faults(Planned& planned) {
    // The faults are moved out, so planned must not be asked for them afterwards.
    if (!planned.checked.faults.empty()) {
        return std::move(planned.checked.faults);
    }
    return {{Field::method,
             "this request is not counted in runs (only an estimate that decides each "
             "rearrangement is): calculate it whole"}};
}

std::vector<Fault> state_faults(const GeneratorState& state) {
    if (started_state(generator_of(state))) {
        return {};
    }
    return {{Field::seed, "the generator state is not one the generator reaches (each of its " +
                              std::to_string(generator_state_words) +
                              " words is 1 to 2147483646)"}};
}

// Call only for a split request, since r is read without a test. With r = 1000, lengths 1 to 1000
// pass, and 0 or 1001 is a fault.
std::vector<Fault> run_length_faults(std::uint64_t length, const Request& request) {
    const auto r = static_cast<std::uint64_t>(*request.r);
    if (length >= 1 && length <= r) {
        return {};
    }
    return {{Field::r, "a run of " + std::to_string(length) +
                           " rearrangements: a run holds 1 to r (" + std::to_string(r) + ")"}};
}

std::vector<Fault> count_faults(const SharedCounts& counts, const Planned& planned,
                                const Request& request) {
    const auto r = static_cast<std::uint64_t>(*request.r);
    const auto fault = [](std::string sentence) {
        return std::vector<Fault>{{Field::r, std::move(sentence)}};
    };
    // The counts must be the sum over all runs, so a run left out or added twice shows up here.
    // Passing this test also lets the later ones treat the number drawn as r.
    if (counts.rearrangements != r) {
        return fault("the runs counted " + std::to_string(counts.rearrangements) +
                     " rearrangements, not r (" + std::to_string(r) + ")");
    }
    if (counts.reached > counts.rearrangements) {
        return fault("the runs counted " + std::to_string(counts.reached) +
                     " rearrangements reaching the target of " +
                     std::to_string(counts.rearrangements) + " drawn");
    }
    // A distribution that was not requested is refused rather than ignored, as it suggests that
    // the runs were counted for another request.
    if (!request.depth_distribution) {
        return counts.depth_distribution.empty()
                   ? std::vector<Fault>{}
                   : fault("the runs counted a depth distribution that was not asked for");
    }
    const auto depths = static_cast<std::size_t>(planned.chiasm.search_depth);
    const std::vector<std::uint64_t>& h = counts.depth_distribution;
    if (h.size() != depths) {
        return fault("the runs' depth distribution has " + std::to_string(h.size()) +
                     " depths, not " + std::to_string(depths));
    }
    // Entry j counts the rearrangements of depth j + 1, so those reaching the target start at
    // entry target - 1. With target 3 and h = {1, 2, 4, 3}, the whole sum must be r = 10 and the
    // tail 4 + 3 = 7 must equal reached.
    const auto target = static_cast<std::size_t>(planned.chiasm.target_levels);
    // Each count is at most r, below 2^31, so neither sum can wrap.
    if (std::any_of(h.begin(), h.end(), [&](std::uint64_t n) { return n > r; }) ||
        std::accumulate(h.begin(), h.end(), std::uint64_t{0}) != r ||
        std::accumulate(h.begin() + static_cast<std::ptrdiff_t>(target) - 1, h.end(),
                        std::uint64_t{0}) != counts.reached) {
        return fault("the runs' depth distribution does not hold the " + std::to_string(r) +
                     " rearrangements and the " + std::to_string(counts.reached) +
                     " that reach the target");
    }
    return {};
}

}  // namespace

SharedPlan plan_shared_estimate(const Request& request) {
    Planned planned = plan(request);
    SharedPlan shared;
    shared.faults = std::move(planned.checked.faults);
    shared.split = planned.split;
    // split can be false with no faults at all, for instance when the answer is settled or another
    // method is chosen, so a caller has to read split and not just the faults.
    if (!shared.split) {
        return shared;
    }
    shared.r = static_cast<std::uint64_t>(*request.r);
    UniformGenerator generator;
    generator.seed_word = static_cast<std::int32_t>(-request.seed);
    // Must run before the state is taken: run_states and count_run accept only a started state.
    start_uniform(generator);
    shared.start = state_of(generator);
    // 0 stands for no distribution, matching the empty one that count_faults then expects.
    shared.depths = request.depth_distribution ? planned.chiasm.search_depth : 0;
    return shared;
}

// Entry i of the answer is the state after run i, which is where run i + 1 starts; the first run
// starts at `from` itself. This lets the runs be counted in any order, or at once, and still use
// the draws of one unbroken sequence.
RunStates run_states(const Request& request, const GeneratorState& from,
                     const std::vector<std::uint64_t>& runs) {
    Planned planned = plan(request);
    RunStates states;
    if (!planned.split) {
        states.faults = unsplit_faults(planned);
        return states;
    }
    states.faults = state_faults(from);
    // Stops at the first faulty length. All lengths are checked before the generator moves, so a
    // fault comes with no states.
    for (std::size_t i = 0; i < runs.size() && states.faults.empty(); ++i) {
        states.faults = run_length_faults(runs[i], request);
    }
    if (!states.faults.empty()) {
        return states;
    }
    UniformGenerator generator = generator_of(from);
    // Each rearrangement takes s draws, so a run is skipped by run * s of them: with s = 10, runs
    // of 3 and 2 advance by 30 and then 20.
    const auto s = static_cast<std::uint64_t>(planned.chiasm.s);
    states.states.reserve(runs.size());
    for (const std::uint64_t run : runs) {
        advance_uniform(generator, run * s);
        states.states.push_back(state_of(generator));
    }
    return states;
}

RunCount count_run(const Request& request, const GeneratorState& start,
                   std::uint64_t rearrangements, const ProgressCallback& progress) {
    RunCount run;
    try {
        Planned planned = plan(request);
        if (!planned.split) {
            run.faults = unsplit_faults(planned);
            return run;
        }
        run.faults = state_faults(start);
        if (run.faults.empty()) {
            run.faults = run_length_faults(rearrangements, request);
        }
        if (!run.faults.empty()) {
            return run;
        }
        // Progress is told against this run's length, not the whole r.
        ProgressThrottle throttle(progress, rearrangements);
        // A callback that declines at 0 cancels the run before anything is drawn.
        if (!throttle.begin()) {
            run.status = Status::cancelled;
            return run;
        }
        UniformGenerator generator = generator_of(start);
        const RunTally tally = decide_run(planned.chiasm, static_cast<std::int32_t>(rearrangements),
                                          request.depth_distribution, generator, &throttle);
        // A run that stopped early gives back only its status: partial counts would not match the
        // state where the next run begins.
        if (tally.status != EstimateStatus::done) {
            run.status = tally.status == EstimateStatus::cancelled ? Status::cancelled
                                                                   : Status::out_of_memory;
            return run;
        }
        // The work is finished by now, so a request to stop made in this last call no longer
        // cancels the run.
        throttle.end();
        run.reached = static_cast<std::uint64_t>(tally.reached);
        run.rearrangements = rearrangements;
        if (request.depth_distribution) {
            // The tally is indexed by depth and its slot 0 is left out, so entry 0 here is depth 1
            // and the length is search_depth, as count_faults requires.
            run.depth_distribution.assign(tally.exactly.begin() + 1,
                                          tally.exactly.begin() + 1 + planned.chiasm.search_depth);
        }
        // The generator has moved through the run's draws, so this is the state from which the
        // next run continues.
        run.after = state_of(generator);
    } catch (...) {
        // std::bad_alloc, as in calculate().
        run = RunCount{};
        run.status = Status::out_of_memory;
    }
    return run;
}

Answer finish_shared_estimate(const Request& request, const SharedCounts& counts) {
    Answer answer;
    try {
        Planned planned = plan(request);
        if (!planned.split) {
            answer.faults = unsplit_faults(planned);
            return answer;
        }
        // The counts come from outside this process and are tested before any of them enters the
        // result.
        answer.faults = count_faults(counts, planned, request);
        if (!answer.faults.empty()) {
            return answer;
        }
        Result& result = answer.result;
        result.method = Method::estimate;
        result.s = planned.chiasm.s;
        result.target_levels = planned.chiasm.target_levels;
        result.search_depth = planned.chiasm.search_depth;
        result.K = counts.reached;
        result.r = counts.rearrangements;
        result.threads = counts.threads;
        // Needs K and r in place, and must come before complete_result, which works from the L and
        // margin set here.
        complete_estimate(result);
        result.depth_distribution = counts.depth_distribution;
        complete_result(request, result);
    } catch (...) {
        // std::bad_alloc, as in calculate().
        answer = out_of_memory_answer();
    }
    return answer;
}

}  // namespace chiasm
