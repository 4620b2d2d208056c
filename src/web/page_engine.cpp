/*
 * Passes the page's fields, with the settings every request shares, to the functions that compute
 * and write the JSON. What it keeps from call to call is the advisor's last trial, which check
 * alone uses; the calls for a shared calculation are const and get what they need, besides
 * settings_, as arguments.
 */
#include "web/page_engine.h"

#include <optional>
#include <utility>

#include "fields/field_list.h"
#include "web/calculation.h"
#include "web/field_check.h"
#include "web/json_writer.h"
#include "web/shared_calculation.h"

namespace chiasm::web {

PageEngine::PageEngine(Request settings, EstimateTimer timer)
    : settings_(std::move(settings)), advisor_(std::move(timer)) {}

std::string PageEngine::check(const PageFields& fields) {
    const fields::CheckedRow checked = check_page(fields, settings_);
    std::optional<ProbeTimes> distribution;
    // Only the estimate offers the distribution.
    if (checked.row.request.method == Method::estimate && description_valid(checked)) {
        // The probe needs valid counts and d, hence the test before it. It times real estimates,
        // so a new description makes this check slower, while typing in other fields reuses the
        // kept times.
        distribution = advisor_.probe(checked.row.request);
    }
    return check_json(checked, distribution);
}

std::string PageEngine::calculate(const PageFields& fields, const ProgressCallback& progress) {
    return calculate_json(fields, settings_, progress);
}

std::string PageEngine::plan(const PageFields& fields) const {
    return plan_json(fields, settings_);
}

std::string PageEngine::run_states(const PageFields& fields, std::string_view message) const {
    return run_states_json(fields, settings_, message);
}

std::string PageEngine::count_run(const PageFields& fields, std::string_view message,
                                  const ProgressCallback& progress) const {
    return count_run_json(fields, settings_, message, progress);
}

std::string PageEngine::finish(const PageFields& fields, std::string_view message,
                               double seconds) const {
    return finish_json(fields, settings_, message, seconds);
}

std::string unreadable_fields_json() {
    JsonWriter json;
    json.begin_object();
    json.key("failure");
    // row_field_count is also the number page_fields compares against, so the sentence stays right
    // when the list changes.
    json.string("the engine takes " + std::to_string(fields::row_field_count) +
                " fields, in the order of its field list");
    json.end_object();
    return json.text();
}

}  // namespace chiasm::web
