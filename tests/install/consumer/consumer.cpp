// A program of its own that uses the installed calculation API and nothing
// else of the project: the road case (counts 2 2 3 chiastic and 2
// nonchiastic, r = 10000, seed 1) estimated with a progress callback,
// L and its margin printed as the dialogue prints them, and then a long
// estimate stopped at its first report; last, a passage read into its
// structure and counts, and a corpus of two chiasms summed up.
#include <cstdint>
#include <cstdio>
#include <vector>

#include <chiasm/calculation.h>
#include <chiasm/corpus.h>
#include <chiasm/passage.h>

namespace {

// The dialogue's layout of a value in [0, 10): 18 characters, 16 places.
void print_line(const char* label, double value) { std::printf("%s%18.16f\r\n", label, value); }

}  // namespace

int main() {
    chiasm::Request road;
    road.chiastic = {2, 2, 3};
    road.nonchiastic = {2};
    road.r = 10000;
    road.method = chiasm::Method::estimate;

    std::uint64_t last_done = 0;
    const chiasm::Answer answer =
        chiasm::calculate(road, [&last_done](std::uint64_t done, std::uint64_t /*total*/) {
            last_done = done;  // a front end would draw its progress bar here
            return true;
        });
    for (const chiasm::Fault& fault : answer.faults) {
        std::fprintf(stderr, "%s: %s\n", chiasm::field_name(fault.field).data(),
                     fault.sentence.c_str());
    }
    if (!answer.ok() || answer.result.status != chiasm::Status::done || last_done != 10000) {
        std::fputs("the road case was not computed\n", stderr);
        return 1;
    }
    print_line("Reordering likelihood L  =", answer.result.L);
    print_line("Margin of error (+ or -) =", answer.result.L_margin);

    // 20 elements of 4 at the most rearrangements would take minutes; the
    // callback's false stops the estimate at once.
    chiasm::Request long_one;
    long_one.chiastic = std::vector<std::int64_t>(20, 4);
    long_one.r = chiasm::max_rearrangements;
    long_one.method = chiasm::Method::estimate;
    int reports = 0;
    const chiasm::Answer stopped = chiasm::calculate(
        long_one, [&reports](std::uint64_t, std::uint64_t) { return ++reports == 1; });
    if (stopped.result.status != chiasm::Status::cancelled) {
        std::fputs("the long estimate was not cancelled\n", stderr);
        return 1;
    }
    std::printf("Stopped after %d reports: cancelled\r\n", reports);

    chiasm::PassageRequest outline;
    outline.text = "A B C X C\xE2\x80\xB2 B\xE2\x80\xB2 A\xE2\x80\xB2";  // primes: U+2032
    const chiasm::Passage passage = chiasm::read_passage(outline);
    chiasm::Request counts;
    counts.r = 10000;
    if (!passage.faults.empty()) {
        std::fputs("the passage was not read\n", stderr);
        return 1;
    }
    chiasm::describe(passage, counts);
    std::printf("Passage %s:", chiasm::structure_text(passage.structure).c_str());
    for (const std::int64_t count : counts.chiastic) {
        std::printf(" %lld", static_cast<long long>(count));
    }
    std::printf("\r\n");

    // Two chiasms of a corpus: how many structures chance gives, and two
    // p-values adjusted for their number.
    const chiasm::CorpusSummary corpus =
        chiasm::summarize_corpus({{0.5, {0.25, 0.75}}, {0.5, {0.5, 0.5}}});
    const std::vector<double> holm = chiasm::holm_adjusted({0.04, 0.01});
    std::printf("Corpus: expected %g [%g, %g], both %g [%g, %g]; Holm %g %g\r\n", corpus.expected,
                corpus.expected_interval.low, corpus.expected_interval.high, corpus.at_least[2],
                corpus.at_least_interval[2].low, corpus.at_least_interval[2].high, holm[0],
                holm[1]);
    return 0;
}
