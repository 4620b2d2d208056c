// The answer reader over arbitrary standard input, driven by a sequence of
// its four operations that the fuzzer chooses along with the size of every
// read and the reads that fail.
//
// The bytes at the front of the input are standard input; the choices come
// from the back (FuzzedDataProvider), so a plain transcript input is a
// useful seed as it stands.
//
// Checked on every input:
// - the reader ends only through the run-time failure report, status -1;
// - an operation writes no target beyond the ones it was given;
// - the same operations on the same bytes give the same answers and the
//   same end when the bytes arrive in one read instead of in the chosen
//   pieces: answers never depend on how standard input is cut into reads.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "console/console.h"
#include "in_process.h"

namespace {

using chiasm::fuzzing::require;

enum class Operation { read_integer, read_integers, read_character, wait_for_line };

// As many targets as the longest list the dialogue asks for (50 counts),
// with a guard slot on either side.
constexpr std::int32_t max_count = 50;
constexpr std::size_t slots = max_count + 2;

struct Targets {
    std::array<std::int32_t, slots> numbers{};
    char character = '#';
    bool operator==(const Targets&) const = default;
};

Targets fresh_targets() {
    Targets t;
    for (std::size_t i = 0; i < slots; ++i) {
        t.numbers[i] = -1000 - static_cast<std::int32_t>(i);  // distinct, so a stray write shows
    }
    return t;
}

struct Step {
    Operation operation;
    std::int32_t count;  // read_integers only
};

struct Outcome {
    std::vector<Targets> after_each_step;
    int status = 0;
    std::string errors;
    bool ended = false;
};

// Runs `next_step` operations until the program ends; checks that each one,
// the one that ends the program included, touches only its own targets.
template <typename NextStep>
Outcome run(chiasm::ByteSource& source, NextStep next_step) {
    chiasm::fuzzing::Recording recording;
    Outcome outcome;
    chiasm::fuzzing::InProcessRun in_process(recording, source);
    Targets targets = fresh_targets();
    Targets before = targets;
    Step step{};
    const auto check_step = [&] {
        // numbers[1..written] may change, and the character only when read.
        std::int32_t written = 0;
        if (step.operation == Operation::read_integer) {
            written = 1;
        } else if (step.operation == Operation::read_integers) {
            written = step.count;
        }
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(slots); ++i) {
            if (i < 1 || i > written) {
                require(targets.numbers[static_cast<std::size_t>(i)] ==
                            before.numbers[static_cast<std::size_t>(i)],
                        "an answer wrote outside its targets");
            }
        }
        if (step.operation != Operation::read_character) {
            require(targets.character == before.character, "a number answer wrote the character");
        }
        outcome.after_each_step.push_back(targets);
    };
    try {
        chiasm::AnswerReader reader(in_process.console());
        for (;;) {
            step = next_step();
            before = targets;
            switch (step.operation) {
            case Operation::read_integer:
                reader.read_integer(targets.numbers[1]);
                break;
            case Operation::read_integers:
                reader.read_integers(&targets.numbers[1], step.count);
                break;
            case Operation::read_character:
                reader.read_character(targets.character);
                break;
            case Operation::wait_for_line:
                reader.wait_for_line();
                break;
            }
            check_step();
        }
    } catch (const chiasm::fuzzing::ProgramEnded& end) {
        check_step();  // what the last answer wrote before it ended the program
        outcome.ended = true;
        outcome.status = end.status;
        outcome.errors = recording.errors;
    }
    require(recording.output.empty(), "the reader wrote to standard output");
    return outcome;
}

// Reads whose sizes (1 to 128 bytes, or whatever is left) and failures the
// fuzzer chooses; keeps what it delivered.
class ChosenReads final : public chiasm::ByteSource {
public:
    explicit ChosenReads(FuzzedDataProvider& fuzz) : fuzz_(fuzz) {}

    std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
        const std::uint8_t choice = fuzz_.ConsumeIntegral<std::uint8_t>();
        if (choice == 255) {
            return -1;  // counts as the end of input
        }
        const std::size_t wanted = choice < 128 ? std::size_t{choice} + 1 : capacity;
        const std::string bytes = fuzz_.ConsumeBytesAsString(std::min(wanted, capacity));
        std::memcpy(buffer, bytes.data(), bytes.size());
        delivered += bytes;
        return static_cast<std::ptrdiff_t>(bytes.size());
    }

    std::string delivered;

private:
    FuzzedDataProvider& fuzz_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fuzz(data, size);
    ChosenReads chosen(fuzz);
    std::vector<Step> steps;
    const Outcome first = run(chosen, [&] {
        Step step{static_cast<Operation>(fuzz.ConsumeIntegralInRange<int>(0, 3)), 0};
        if (step.operation == Operation::read_integers) {
            step.count = fuzz.ConsumeIntegralInRange<std::int32_t>(1, max_count);
        }
        steps.push_back(step);
        return step;
    });
    require(first.ended && first.status == -1, "the reader ended other than by a failure report");
    require(chiasm::fuzzing::is_run_failure_report(first.errors), "not a run-time failure report");

    chiasm::testing::MemorySource whole(chosen.delivered);
    std::size_t next = 0;
    const Outcome second = run(whole, [&] {
        require(next < steps.size(), "one read gave more answers than the chosen reads");
        return steps[next++];
    });
    require(second.after_each_step == first.after_each_step,
            "the answers depend on how the input was cut into reads");
    require(second.status == first.status && second.errors == first.errors,
            "the end depends on how the input was cut into reads");
    return 0;
}
