/*
 * Lets one estimate be shared among several workers, with JSON messages in between. plan_json says
 * whether the estimate is split and from which generator state it starts, run_states_json turns a
 * state and a list of run lengths into states, count_run_json counts one run from its state, and
 * finish_json makes the answer from the summed counts. Nothing is kept between calls: each one
 * gets the page's fields again and checks them again, so the caller must pass the same fields
 * throughout and carry the states and counts itself.
 */
#include "web/shared_calculation.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "chiasm/shared_estimate.h"
#include "web/calculation.h"
#include "web/field_check.h"
#include "web/json_reader.h"
#include "web/json_writer.h"

namespace chiasm::web {

namespace {

// The form in which a call reports that it could not do its work: an object with the single key
// "failure", which the caller can tell from a result by that key.
std::string failure_json(std::string_view sentence) {
    JsonWriter json;
    json.begin_object();
    json.key("failure");
    json.string(sentence);
    json.end_object();
    return json.text();
}

std::string unreadable(std::string_view what) {
    return failure_json("the engine could not read the message: " + std::string(what));
}

void write_state(JsonWriter& json, const GeneratorState& state) {
    json.begin_array();
    for (const std::int32_t word : state) {
        json.integer(word);
    }
    json.end_array();
}

// Gives a state only when the number of words is exactly right and each fits in 32 bits. A longer
// word would be cut by the cast to a different number, and the run would silently draw from
// another place in the stream.
std::optional<GeneratorState> state_named(const JsonMessage& message, std::string_view name) {
    const std::optional<std::vector<std::int64_t>> words = message.integers(name);
    if (!words || words->size() != generator_state_words) {
        return std::nullopt;
    }
    GeneratorState state{};
    for (std::size_t i = 0; i < generator_state_words; ++i) {
        const std::int64_t word = (*words)[i];
        if (word < std::numeric_limits<std::int32_t>::min() ||
            word > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        state[i] = static_cast<std::int32_t>(word);
    }
    return state;
}

// A negative number is refused before the cast, which would turn -1 into 18446744073709551615.
std::optional<std::uint64_t> count_named(const JsonMessage& message, std::string_view name) {
    const std::optional<std::int64_t> value = message.integer(name);
    if (!value || *value < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(*value);
}

// One negative entry refuses the whole list; leaving it out would shift the later entries to the
// wrong depth or run.
std::optional<std::vector<std::uint64_t>> counts_named(const JsonMessage& message,
                                                       std::string_view name) {
    const std::optional<std::vector<std::int64_t>> values = message.integers(name);
    if (!values) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> counts;
    counts.reserve(values->size());
    for (const std::int64_t value : *values) {
        if (value < 0) {
            return std::nullopt;
        }
        counts.push_back(static_cast<std::uint64_t>(value));
    }
    return counts;
}

// The runs' counts summed, with the workers that took part (1..max_threads).
std::optional<SharedCounts> shared_counts(const JsonMessage& message) {
    // All four values are required, and any that is absent or out of range makes the whole message
    // unreadable, so no answer is built from partial counts.
    const std::optional<std::uint64_t> reached = count_named(message, "reached");
    const std::optional<std::uint64_t> rearrangements = count_named(message, "rearrangements");
    std::optional<std::vector<std::uint64_t>> depths = counts_named(message, "depth_distribution");
    const std::optional<std::int64_t> threads = message.integer("threads");
    if (!reached || !rearrangements || !depths || !threads || *threads < 1 ||
        *threads > max_threads) {
        return std::nullopt;
    }
    SharedCounts counts;
    counts.reached = *reached;
    counts.rearrangements = *rearrangements;
    counts.depth_distribution = std::move(*depths);
    counts.threads = static_cast<int>(*threads);
    return counts;
}

}  // namespace

std::string plan_json(const PageFields& fields, const Request& settings) {
    const fields::CheckedRow checked = check_page(fields, settings);
    JsonWriter json;
    json.begin_object();
    write_faults(json, checked.faults);
    // A request with faults is not planned; the faults are written and a default plan takes its
    // place.
    const SharedPlan plan =
        checked.faults.empty() ? plan_shared_estimate(checked.row.request) : SharedPlan{};
    json.key("split");
    json.boolean(plan.split);
    // The key "split" is written in every case, but r, start and depths only with a split, so the
    // caller has to look at "split" before reading them.
    if (plan.split) {
        json.key("r");
        json.unsigned_integer(plan.r);
        json.key("start");
        write_state(json, plan.start);
        json.key("depths");
        json.integer(plan.depths);
    }
    json.end_object();
    return json.text();
}

std::string run_states_json(const PageFields& fields, const Request& settings,
                            std::string_view text) {
    // The message is read before the fields are checked, so an unreadable message is reported even
    // when the fields have faults too. The tests on `message` keep a failed read from being
    // dereferenced.
    const std::optional<JsonMessage> message = JsonMessage::read(text);
    const std::optional<GeneratorState> from =
        message ? state_named(*message, "from") : std::nullopt;
    const std::optional<std::vector<std::uint64_t>> runs =
        message ? counts_named(*message, "runs") : std::nullopt;
    if (!from || !runs) {
        return unreadable(R"(it takes {"from":[a generator state],"runs":[lengths]})");
    }
    const fields::CheckedRow checked = check_page(fields, settings);
    if (!checked.faults.empty()) {
        // A failure has room for one sentence, so only the first fault is passed on; plan_json is
        // the call that lists them all.
        return failure_json(checked.faults.front().sentence);
    }
    const RunStates states = run_states(checked.row.request, *from, *runs);
    // run_states can find faults of its own in a state or lengths that were readable as JSON, so
    // its result is tested before the states are written.
    if (!states.ok()) {
        return failure_json(states.faults.front().sentence);
    }
    JsonWriter json;
    json.begin_object();
    json.key("states");
    json.begin_array();
    for (const GeneratorState& state : states.states) {
        write_state(json, state);
    }
    json.end_array();
    json.end_object();
    return json.text();
}

std::string count_run_json(const PageFields& fields, const Request& settings, std::string_view text,
                           const ProgressCallback& progress) {
    const std::optional<JsonMessage> message = JsonMessage::read(text);
    const std::optional<GeneratorState> start =
        message ? state_named(*message, "start") : std::nullopt;
    const std::optional<std::uint64_t> length =
        message ? count_named(*message, "rearrangements") : std::nullopt;
    if (!start || !length) {
        return unreadable(R"(it takes {"start":[a generator state],"rearrangements":n})");
    }
    const fields::CheckedRow checked = check_page(fields, settings);
    if (!checked.faults.empty()) {
        return failure_json(checked.faults.front().sentence);
    }
    // `progress` may be empty, in which case the reports are dropped. The lambda returns true
    // whatever happens, so the page's callback can watch the run but has no say in it.
    const RunCount run = count_run(checked.row.request, *start, *length,
                                   [&](std::uint64_t done, std::uint64_t total) {
                                       if (progress) {
                                           progress(done, total);
                                       }
                                       return true;
                                   });
    if (!run.ok()) {
        return failure_json(run.faults.front().sentence);
    }
    // Tested after the faults, as a run can be properly asked for and still not finish for lack of
    // memory. Its counts must not reach the sum then.
    if (run.status != Status::done) {
        return failure_json("no memory for the working storage of this calculation");
    }
    JsonWriter json;
    json.begin_object();
    json.key("reached");
    json.unsigned_integer(run.reached);
    json.key("rearrangements");
    json.unsigned_integer(run.rearrangements);
    json.key("depth_distribution");
    json.unsigned_integers(run.depth_distribution);
    // The generator state after this run, written in the same form that "start" and "from" are
    // read in, so the caller can pass it on unchanged.
    json.key("after");
    write_state(json, run.after);
    json.end_object();
    return json.text();
}

std::string finish_json(const PageFields& fields, const Request& settings, std::string_view text,
                        double seconds) {
    const std::optional<JsonMessage> message = JsonMessage::read(text);
    const std::optional<SharedCounts> counts = message ? shared_counts(*message) : std::nullopt;
    if (!counts) {
        return unreadable(
            R"(it takes {"reached":K,"rearrangements":r,"depth_distribution":[H],"threads":w})");
    }
    const fields::CheckedRow checked = check_page(fields, settings);
    if (!checked.faults.empty()) {
        // Faults in the fields are answered in the shape of a normal answer and not as a failure,
        // so the caller reads them the way it reads any other answer. The empty Answer and the 0
        // seconds stand for a calculation that did not take place.
        return answer_json(checked, Answer{}, 0.0);
    }
    // The seconds come from the caller because the counting happened in earlier calls, which this
    // one cannot time.
    return answer_json(checked, finish_shared_estimate(checked.row.request, *counts), seconds);
}

}  // namespace chiasm::web
