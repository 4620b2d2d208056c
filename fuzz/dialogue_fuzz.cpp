// The whole dialogue over arbitrary standard input. Every input is a fresh
// run: run_dialogue creates the generator, the reader and all state itself.
// Estimates run on one thread with r capped at 50, so that no answer keeps
// one input busy for long; CHIASM_FUZZ_THREADS and CHIASM_FUZZ_CAP change
// both, to fuzz the parallel estimate by hand.
//
// Three runs per input, each checked:
// 1. The input in one read. The output keeps the console's form (printable
//    bytes, CR LF line ends, every result field in the 18-character
//    layout), and the run ends by the closing line with status 0 or by a
//    run-time failure report with status -1.
// 2. The input one byte per read: the same bytes out, the same end.
// 3. The input in one read with one write to standard output refused (which
//    one follows from the input): the output of run 1 up to that write,
//    then "? System Error:" and the platform's text, status -1.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dialogue/dialogue.h"
#include "in_process.h"

namespace {

using chiasm::fuzzing::require;
using namespace std::literals;

chiasm::EstimateOptions fuzz_options{chiasm::SearchMethod::fast, 1};

struct Run {
    chiasm::fuzzing::Recording recording;
    int status = 0;
};

Run run_dialogue_on(std::string_view input, std::size_t piece, long refuse_output_write) {
    Run run;
    run.recording.refuse_output_write = refuse_output_write;
    chiasm::testing::MemorySource source(input, piece);
    chiasm::fuzzing::InProcessRun in_process(run.recording, source);
    try {
        chiasm::run_dialogue(in_process.console(), fuzz_options);
    } catch (const chiasm::fuzzing::ProgramEnded& end) {
        run.status = end.status;
    }
    return run;
}

// ------------------------------------------------------------ output form

bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The 18 characters of the result number layout, in each of its forms.
bool is_result_field(std::string_view f) {
    if (f.size() != 18) {
        return false;
    }
    const std::string_view places = f.substr(2);
    if (f == "******************") {
        return true;
    }
    if (f.substr(0, 2) == "0.") {
        return all_digits(places);
    }
    if (f.substr(0, 2) == " .") {  // a negative value too small to show
        return places == "0000000000000000";
    }
    if (f.substr(0, 2) == "-.") {
        return all_digits(places) && places != "0000000000000000";
    }
    // 1 up to below 10: at most 16 significant digits, so the last is 0.
    return f[0] >= '1' && f[0] <= '9' && f[1] == '.' && all_digits(places) && f[17] == '0';
}

// L and its margin are counts over r: never above 1, never negative.
bool is_probability_field(std::string_view f) {
    return f == "1.0000000000000000" || (f.substr(0, 2) == "0." && is_result_field(f));
}

void check_results(std::string_view output, std::string_view label, bool probability) {
    for (std::size_t at = output.find(label); at != std::string_view::npos;
         at = output.find(label, at + 1)) {
        const std::string_view field = output.substr(at + label.size(), 18);
        require(is_result_field(field), "a result field out of the layout");
        require(!probability || is_probability_field(field), "L out of 0..1");
        require(output.substr(at + label.size() + 18, 2) == "\r\n", "a result line not ended");
    }
}

void check_output_form(std::string_view output) {
    for (std::size_t i = 0; i < output.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(output[i]);
        if (c == '\r') {
            require(i + 1 < output.size() && output[i + 1] == '\n', "a CR without its LF");
        } else if (c == '\n') {
            require(i > 0 && output[i - 1] == '\r', "an LF without its CR");
        } else {
            require(c >= 32 && c <= 126, "a byte that is not printable ASCII");
        }
    }
    require(output.starts_with("Program to calculate chiastic likelihood\r\nchiasm version "),
            "no banner");
    check_results(output, "Reordering likelihood L  =", true);
    check_results(output, "Chiastic likelihood P    =", false);
    check_results(output, "Margin of error (+ or -) =", false);
}

void check_end(const Run& run) {
    if (run.status == 0) {
        require(run.recording.errors.empty(), "a report at the normal end");
        require(run.recording.output.ends_with("Copy results and press return to quit. "),
                "a normal end without the closing prompt");
    } else {
        require(run.status == -1, "an exit status other than 0 and -1");
        require(chiasm::fuzzing::is_run_failure_report(run.recording.errors),
                "not a run-time failure report");
    }
}

std::uint64_t fingerprint(const std::uint8_t* data, std::size_t size) {
    std::uint64_t h = 14695981039346656037ULL;  // FNV-1a offset basis
    for (std::size_t i = 0; i < size; ++i) {
        h = (h ^ data[i]) * 1099511628211ULL;  // FNV-1a prime
    }
    return h;
}

int option_from_environment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::atoi(text) : fallback;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_options.threads = option_from_environment("CHIASM_FUZZ_THREADS", 1);
    fuzz_options.rearrangement_cap = option_from_environment("CHIASM_FUZZ_CAP", 50);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const Run whole = run_dialogue_on(input, SIZE_MAX, 0);
    check_output_form(whole.recording.output);
    check_end(whole);

    const Run trickle = run_dialogue_on(input, 1, 0);
    require(trickle.recording.output == whole.recording.output &&
                trickle.recording.errors == whole.recording.errors &&
                trickle.status == whole.status,
            "the run depends on how the input was cut into reads");

    const long refused =
        1 + static_cast<long>(fingerprint(data, size) %
                              static_cast<std::uint64_t>(whole.recording.writes_to_output));
    const Run refusing = run_dialogue_on(input, SIZE_MAX, refused);
    require(refusing.status == -1, "a refused write did not end the program");
    require(refusing.recording.writes_to_output == refused, "output went on after a refused write");
    const std::size_t delivered =
        refused == 1
            ? 0
            : whole.recording.output_size_after_write[static_cast<std::size_t>(refused - 2)];
    require(refusing.recording.output == whole.recording.output.substr(0, delivered),
            "output before a refused write differs");
    require(refusing.recording.errors == "? System Error:\n? "s + std::strerror(EPIPE) + "\n",
            "not the system failure report");
    return 0;
}
