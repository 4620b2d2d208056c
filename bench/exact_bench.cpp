// The exact count on one thread (or on every core, with --threads 0), case
// by case: small shapes, simple10, a ladder of mixed shapes with s from 16
// to 24, and long chiasms whose L is small. Each case has a time limit
// (--limit, seconds, default 60): a count that passes it is stopped and
// its time to the end estimated from the share of arrangements settled.
// Prints a table with the fraction, the time and the process's peak RSS.
// --only TEXT runs the cases whose name holds TEXT, --case NAME the one.
// Built against the library of any version that has
// count_reordering_likelihood, so that one run times before and after.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "described_chiasm.h"
#include "likelihood/exact_count.h"

namespace {

using namespace chiasm;

struct Case {
    const char* name;
    std::vector<int> chiastic;
    std::vector<int> nonchiastic;
    int d;
};

const Case cases[] = {
    {"road", {2, 2, 3}, {2}, 0},
    {"2 2 3 3 / 2 2", {2, 2, 3, 3}, {2, 2}, 0},
    {"3 3 4 / 2 2", {3, 3, 4}, {2, 2}, 0},
    {"3 3 4 / 2 2, d 1", {3, 3, 4}, {2, 2}, 1},
    {"simple10", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {}, 0},
    // The ladder: mixed counts, s = 16 .. 24.
    {"s16: 2 2 3 3 / 2 2 2", {2, 2, 3, 3}, {2, 2, 2}, 0},
    {"s18: 2 2 3 3 2 / 2 2 2", {2, 2, 3, 3, 2}, {2, 2, 2}, 0},
    {"s20: 2 3 2 3 2 2 / 3 3", {2, 3, 2, 3, 2, 2}, {3, 3}, 0},
    {"s22: 2 3 2 3 2 2 2 / 3 3", {2, 3, 2, 3, 2, 2, 2}, {3, 3}, 0},
    {"s24: 2 3 2 3 2 2 2 2 / 3 3", {2, 3, 2, 3, 2, 2, 2, 2}, {3, 3}, 0},
    // Long chiasms of low L: a few elements three times, two others.
    {"s26: 2 2 3 2 2 3 2 2 2 2 / 2 2", {2, 2, 3, 2, 2, 3, 2, 2, 2, 2}, {2, 2}, 0},
    {"s29: 2 2 3 2 2 3 2 2 2 2 2 / 2 3", {2, 2, 3, 2, 2, 3, 2, 2, 2, 2, 2}, {2, 3}, 0},
    {"s32: 2 2 3 2 2 3 2 2 2 3 2 2 / 2 3", {2, 2, 3, 2, 2, 3, 2, 2, 2, 3, 2, 2}, {2, 3}, 0},
    {"s33: 2 2 3 2 2 3 2 2 2 3 2 2 2 / 2 2", {2, 2, 3, 2, 2, 3, 2, 2, 2, 3, 2, 2, 2}, {2, 2}, 0},
};

// Stops the count at the limit, keeping the share settled by then.
class Clock final : public WorkProgress {
public:
    explicit Clock(double limit) : limit_(limit) {}

    bool advanced(std::uint64_t done, std::uint64_t total) override {
        done_ = done;
        total_ = total;
        return seconds() < limit_;
    }

    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    double share() const {
        return total_ == 0 ? 0.0 : static_cast<double>(done_) / static_cast<double>(total_);
    }

private:
    double limit_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
};

// A count in full, 64 or 128 bits wide as the library's version has it.
template <typename Count>
std::string count_text(Count count) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(count % 10)));
        count /= 10;
    } while (count != 0);
    return digits;
}

long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    double limit = 60.0;
    int threads = 1;
    const char* only = nullptr;
    const char* named = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--limit") == 0) {
            limit = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--threads") == 0) {
            threads = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--only") == 0) {
            only = argv[i + 1];  // the cases whose name holds this
        } else if (std::strcmp(argv[i], "--case") == 0) {
            named = argv[i + 1];  // the one case of this name
        }
    }
    std::printf("| exact case | s | reached / arrangements | L | seconds | peak RSS KiB |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (const Case& c : cases) {
        if ((only != nullptr && std::strstr(c.name, only) == nullptr) ||
            (named != nullptr && std::strcmp(c.name, named) != 0)) {
            continue;
        }
        const Chiasm chiasm = bench::described_chiasm(c.name, c.chiastic, c.nonchiastic, c.d);
        Clock clock(limit);
        ExactOptions options;
        options.threads = threads;
        const ExactLikelihood exact = count_reordering_likelihood(chiasm, &clock, options);
        const double seconds = clock.seconds();
        if (exact.status == ExactStatus::done) {
            std::printf(
                "| %s | %d | %s / %s | %.6g | %.4f | %ld |\n", c.name, chiasm.s,
                count_text(exact.reached).c_str(), count_text(exact.arrangements).c_str(),
                static_cast<double>(exact.reached) / static_cast<double>(exact.arrangements),
                seconds, peak_rss_kib());
        } else if (exact.status == ExactStatus::cancelled) {
            const double share = clock.share();
            std::printf(
                "| %s | %d | stopped, %.3g of %.4g settled | - | > %.0f (about %.3g) | %ld |\n",
                c.name, chiasm.s, share, distinct_arrangements(chiasm).approximate, seconds,
                share > 0 ? seconds / share : 1e300, peak_rss_kib());
        } else {
            std::printf("| %s | %d | not counted (status %d) | - | - | %ld |\n", c.name, chiasm.s,
                        static_cast<int>(exact.status), peak_rss_kib());
        }
        std::fflush(stdout);
    }
    return 0;
}
