// The calculation API over arbitrary requests: counts, r, d, N, M, seed,
// confidence and exact limit anywhere in their 64-bit ranges (the
// confidence any double, NaN too), a few threads, and a progress callback
// that stops at a chosen call. A request too long to compute in a fuzzer
// (an estimate of more than 256 rearrangements, an exact count of more
// than 10^5 arrangements) is only checked. Checked on every input:
// - calculate gives the faults check gives, and computes only without any;
// - the callback is called first with 0 and, when the work is done, last
//   with the total;
// - a result done holds its method, 0 <= L_low <= L <= L_high <= 1 and,
//   with P, 0 <= P_low <= P <= P_high <= 1 and a margin within [0, 1];
// - a depth distribution adds up to r;
// - an estimate shared in runs of chosen lengths finishes with the very
//   result calculate gave, and a run from a state with one word chosen
//   anywhere is refused or counted, never out of bounds.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

#include "chiasm/calculation.h"
#include "chiasm/shared_estimate.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The input read from the front, 0 past its end.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint64_t word() {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value = value << 8U | byte();
        }
        return value;
    }
    // Mostly from -8 to 231, at times anywhere in 64 bits.
    std::int64_t integer() {
        const std::uint8_t b = byte();
        if (b >= 0xF0) {
            return static_cast<std::int64_t>(word());
        }
        return static_cast<std::int64_t>(b) - 8;
    }
    // A count: mostly 0 to 7, at times anything.
    std::int64_t count() {
        const std::uint8_t b = byte();
        return b >= 0xF8 ? static_cast<std::int64_t>(word()) : b % 8;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

chiasm::Request read_request(Bytes& in) {
    chiasm::Request request;
    request.chiastic.resize(in.byte() % 56);
    request.nonchiastic.resize(in.byte() % 8);
    for (auto* counts : {&request.chiastic, &request.nonchiastic}) {
        for (std::int64_t& count : *counts) {
            count = in.count();
        }
    }
    const std::uint8_t flags = in.byte();
    if ((flags & 1U) != 0) {
        request.r = in.integer();
    }
    if ((flags & 2U) != 0) {
        // From -1 up; the least count is taken as it is, not wrapped.
        const std::int64_t count = in.count();
        request.d = count == std::numeric_limits<std::int64_t>::min() ? count : count - 1;
    }
    if ((flags & 4U) != 0) {
        request.N = in.integer();
    }
    if ((flags & 8U) != 0) {
        request.M = in.integer();
    }
    request.depth_distribution = (flags & 16U) != 0;
    request.method = static_cast<chiasm::Method>(in.byte() % 4);
    if ((flags & 32U) != 0) {
        request.seed = in.integer();
    }
    // -3 to 3 but never 0 (all the CPUs): threads that all count into the
    // same coverage counters ran the target at a few inputs a second.
    request.threads = in.integer() % 4;
    if (request.threads == 0) {
        request.threads = 1;
    }
    if ((flags & 64U) != 0) {
        const std::uint64_t bits = in.word();
        std::memcpy(&request.confidence, &bits, sizeof bits);
    }
    if ((flags & 128U) != 0) {
        request.exact_limit = static_cast<std::uint64_t>(in.integer());
    }
    return request;
}

bool cheap(const chiasm::Request& request, const chiasm::Facts& facts) {
    switch (facts.method) {
    case chiasm::Method::estimate:
        return request.r && *request.r <= 256;
    case chiasm::Method::exact:
        return facts.arrangements <= 100000;
    default:
        return true;
    }
}

void check_result(const chiasm::Request& request, const chiasm::Result& result) {
    require(result.method != chiasm::Method::automatic);
    require(0.0 <= result.L_interval.low && result.L_interval.low <= result.L);
    require(result.L <= result.L_interval.high && result.L_interval.high <= 1.0);
    require(result.L_margin >= 0.0 && result.L_margin <= 1.0);
    require(result.has_P == (request.N && request.M));
    if (result.has_P) {
        require(0.0 <= result.P_interval.low && result.P_interval.low <= result.P);
        require(result.P <= result.P_interval.high && result.P_interval.high <= 1.0);
        require(result.P_margin >= 0.0 && result.P_margin <= 1.0);
    }
    if (!result.depth_distribution.empty()) {
        require(result.method == chiasm::Method::estimate);
        require(std::accumulate(result.depth_distribution.begin(), result.depth_distribution.end(),
                                std::uint64_t{0}) == result.r);
    }
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The request's estimate in runs whose lengths come from the input, its
// counts finished: the result calculate gave.
void check_shared(const chiasm::Request& request, const chiasm::Result& whole, Bytes& in) {
    const chiasm::SharedPlan plan = chiasm::plan_shared_estimate(request);
    require(plan.faults.empty());
    if (!plan.split) {
        require(whole.method != chiasm::Method::estimate ||
                (!request.depth_distribution && (whole.K == 0 || whole.K == whole.r)));
        return;
    }
    std::vector<std::uint64_t> runs;
    for (std::uint64_t left = plan.r; left > 0;) {
        const std::uint64_t length = std::min<std::uint64_t>(left, 1 + in.byte() % 64);
        runs.push_back(length);
        left -= length;
    }
    const chiasm::RunStates states = chiasm::run_states(request, plan.start, runs);
    require(states.ok() && states.states.size() == runs.size());
    chiasm::SharedCounts counts;
    counts.threads = whole.threads;
    counts.depth_distribution.resize(whole.depth_distribution.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const chiasm::RunCount run =
            chiasm::count_run(request, i == 0 ? plan.start : states.states[i - 1], runs[i]);
        require(run.ok() && run.status == chiasm::Status::done && run.after == states.states[i]);
        counts.reached += run.reached;
        counts.rearrangements += run.rearrangements;
        require(run.depth_distribution.size() == counts.depth_distribution.size());
        for (std::size_t k = 0; k < run.depth_distribution.size(); ++k) {
            counts.depth_distribution[k] += run.depth_distribution[k];
        }
    }
    const chiasm::Answer shared = chiasm::finish_shared_estimate(request, counts);
    require(shared.ok());
    const chiasm::Result& result = shared.result;
    require(result.K == whole.K && result.r == whole.r && same_bits(result.L, whole.L) &&
            same_bits(result.L_margin, whole.L_margin) &&
            same_bits(result.L_interval.low, whole.L_interval.low) &&
            same_bits(result.L_interval.high, whole.L_interval.high) &&
            same_bits(result.p_value, whole.p_value) && result.has_P == whole.has_P &&
            same_bits(result.P, whole.P) && same_bits(result.P_margin, whole.P_margin) &&
            same_bits(result.P_interval.low, whole.P_interval.low) &&
            same_bits(result.P_interval.high, whole.P_interval.high) &&
            result.depth_distribution == whole.depth_distribution);
    // Any word of a state anywhere: refused, or a run counted from it.
    chiasm::GeneratorState state = plan.start;
    state[in.byte() % chiasm::generator_state_words] = static_cast<std::int32_t>(in.word());
    const chiasm::RunCount run = chiasm::count_run(request, state, 1);
    require(!run.ok() || (run.status == chiasm::Status::done && run.rearrangements == 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const chiasm::Request request = read_request(in);
    const int stop_at = in.byte();  // the call that answers false; 0: none
    const chiasm::Checked checked = chiasm::check(request);
    if (!checked.faults.empty()) {
        const chiasm::Answer answer = chiasm::calculate(request);
        require(answer.faults.size() == checked.faults.size());
        for (std::size_t i = 0; i < answer.faults.size(); ++i) {
            require(answer.faults[i].field == checked.faults[i].field &&
                    answer.faults[i].sentence == checked.faults[i].sentence);
        }
        return 0;
    }
    if (!cheap(request, checked.facts)) {
        return 0;
    }
    std::vector<std::uint64_t> done;
    std::uint64_t total = 0;
    const chiasm::Answer answer =
        chiasm::calculate(request, [&](std::uint64_t so_far, std::uint64_t all) {
            done.push_back(so_far);
            total = all;
            return static_cast<int>(done.size()) != stop_at;
        });
    require(answer.ok());
    require(!done.empty() && done.front() == 0);
    if (answer.result.status == chiasm::Status::done) {
        require(done.back() == total);
        check_result(request, answer.result);
        check_shared(request, answer.result, in);
    } else {
        require(answer.result.status == chiasm::Status::cancelled);
    }
    return 0;
}
