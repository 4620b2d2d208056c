/*
 * Turns one set of page fields into the JSON text the page shows. The fields are checked first,
 * and only a faultless row is computed and timed. One writer function then builds the answer for
 * every outcome, so faults, a failure and a full result share one outer object. Faults come first,
 * and a failure or a fault ends the object early, before any result key is written.
 */
#include "web/calculation.h"

#include <array>
#include <chrono>
#include <cstdint>

#include "console/console.h"
#include "console/result_labels.h"
#include "fields/csv_output.h"
#include "fields/row_values.h"
#include "web/field_check.h"
#include "web/json_writer.h"
#include "web/shown_number.h"

namespace chiasm::web {

namespace {

// Writes one number in three forms under its own key. The array's size bounds the field text, so
// no terminating NUL is needed.
void write_value(JsonWriter& json, std::string_view name, double value) {
    const std::array<char, 18> field = format_result_number(value);
    json.key(name);
    json.begin_object();
    json.key("shortest");
    json.number(value);
    json.key("field");
    json.string(std::string_view(field.data(), field.size()));
    json.key("shown");
    json.string(shown_number(value));
    json.end_object();
}

// Nests four such objects under one name, so a reader finds for example L, then low, then
// shortest.
void write_likelihood(JsonWriter& json, std::string_view name, double value, double margin,
                      const Interval& interval) {
    json.key(name);
    json.begin_object();
    write_value(json, "value", value);
    write_value(json, "margin", margin);
    write_value(json, "low", interval.low);
    write_value(json, "high", interval.high);
    json.end_object();
}

// Expects a status other than done: done is listed only to complete the switch, and would get the
// memory sentence.
std::string failure(const Result& result) {
    switch (result.status) {
    case Status::cancelled:
        return "the calculation was stopped";
    case Status::budget_passed:
        // The default value stands in when no passed count was recorded, so the optional is never
        // read empty.
        return exact_passed_sentence(result.exact_passed.value_or(ExactPassed{})) +
               "; choose the estimate instead";
    case Status::done:
    case Status::out_of_memory:
        break;
    }
    return "no memory for the working storage of this calculation";
}

}  // namespace

// Nothing is put between the two parts, so the label must bring its own padding: 26 characters and
// 18 give a line of 44.
std::string result_line(std::string_view label, double value) {
    const std::array<char, 18> field = format_result_number(value);
    return std::string(label) + std::string(field.data(), field.size());
}

std::string calculate_json(const PageFields& fields, const Request& settings,
                           const ProgressCallback& progress) {
    const fields::CheckedRow checked = check_page(fields, settings);
    if (!checked.faults.empty()) {
        // The empty answer and the zero time are never read, since the faults end the JSON first.
        return answer_json(checked, Answer{}, 0.0);
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Answer answer =
        calculate(checked.row.request, [&](std::uint64_t done, std::uint64_t total) {
            // The callback may be empty, and calling an empty one would throw.
            if (progress) {
                progress(done, total);
            }
            return true;
        });
    // Taken before the JSON is built, so the time covers the calculation alone.
    const std::chrono::duration<double> seconds = Clock::now() - start;
    return answer_json(checked, answer, seconds.count());
}

std::string answer_json(const fields::CheckedRow& checked, const Answer& answer, double seconds) {
    JsonWriter json;
    json.begin_object();
    write_faults(json, checked.faults);
    if (!checked.faults.empty()) {
        json.end_object();
        return json.text();
    }
    const Request& request = checked.row.request;
    const Result& result = answer.result;
    if (!answer.ok() || result.status != Status::done) {
        json.key("failure");
        // A request that was refused gives its first fault's sentence; one that was accepted but
        // not finished gives the sentence for its status.
        json.string(answer.ok() ? failure(result) : answer.faults.front().sentence);
        json.end_object();
        return json.text();
    }

    json.key("method");
    json.string(method_name(result.method));
    json.key("target");
    json.integer(result.target_levels);
    // K and r as strings of digits: an exact count's pass 2^53, beyond
    // which a JavaScript number loses them.
    json.key("K");
    json.string(decimal_text(result.K));
    json.key("r");
    json.string(decimal_text(result.r));
    // Where auto gave the exact count up for the estimate, what it came to.
    json.key("fallback");
    json.string(result.exact_passed ? exact_passed_sentence(*result.exact_passed) : std::string());
    json.key("fraction");
    // Numerator 3 and denominator 8 give "3/8"; without a fraction the key stays, with an empty
    // string.
    json.string(result.L_fraction ? decimal_text(result.L_fraction->numerator) + "/" +
                                        decimal_text(result.L_fraction->denominator)
                                  : std::string());
    // L and its margin are the dialogue's bytes. P and its margin are the
    // tail itself: the same bytes but where the dialogue's recurrence loses
    // digits.
    json.key("lines");
    json.begin_array();
    json.string(result_line(label_reordering, result.L));
    // Both margins carry the same label, so only the order of the lines tells whose margin it is.
    json.string(result_line(label_margin, result.L_margin));
    if (result.has_P) {
        json.string(result_line(label_chiastic, result.P));
        json.string(result_line(label_margin, result.P_margin));
    }
    json.end_array();
    write_likelihood(json, "L", result.L, result.L_margin, result.L_interval);
    // Without P the key is absent, and the lines above number two instead of four.
    if (result.has_P) {
        write_likelihood(json, "P", result.P, result.P_margin, result.P_interval);
    }
    json.key("histogram");
    json.unsigned_integers(result.depth_distribution);
    const std::vector<fields::RowValue> values =
        fields::row_values(checked.row.label, request, result);
    json.key("csv_header");
    json.string(fields::csv_header(fields::value_names()));
    json.key("csv_row");
    // For a spreadsheet: a label such as =1+1 is not run as a formula.
    json.string(fields::csv_row(values, fields::CsvText::inert));
    json.key("seconds");
    json.number(seconds);
    json.end_object();
    return json.text();
}

}  // namespace chiasm::web
