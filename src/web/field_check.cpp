/*
 * Turns a checked set of fields into the JSON the page reads while its user types, and decides
 * whether the counts and d are good enough to time an estimate on. PageEngine::check asks
 * description_valid first, has the distribution's trial made only if it holds, then hands both
 * results to check_json. Nothing is kept here between calls.
 */
#include "web/field_check.h"

#include <algorithm>
#include <string_view>

#include "fields/field_list.h"

namespace chiasm::web {

void write_faults(JsonWriter& json, const std::vector<fields::RowFault>& faults) {
    json.key("faults");
    // With no faults the array is still written, empty.
    json.begin_array();
    for (const fields::RowFault& fault : faults) {
        json.begin_object();
        json.key("field");
        json.string(fault.field);
        json.key("sentence");
        json.string(fault.sentence);
        json.end_object();
    }
    json.end_array();
}

bool description_valid(const fields::CheckedRow& checked) {
    using fields::RowField;
    const auto on_description = [](const fields::RowFault& fault) {
        // A fault in another field, a bad r for instance, leaves the description usable, so the
        // trial can still run while that field is unfinished.
        for (const RowField field : {RowField::chiastic, RowField::nonchiastic, RowField::d}) {
            if (fault.field == fields::row_field_name(field)) {
                return true;
            }
        }
        return false;
    };
    // Counts that are not described always have a fault of their own.
    return std::none_of(checked.faults.begin(), checked.faults.end(), on_description);
}

std::string check_json(const fields::CheckedRow& checked,
                       const std::optional<ProbeTimes>& distribution) {
    const Facts& facts = checked.facts;
    JsonWriter json;
    json.begin_object();
    write_faults(json, checked.faults);
    json.key("described");
    json.boolean(facts.described);
    json.key("duplicates_offered");
    json.boolean(facts.duplicates_offered);
    json.key("simple");
    json.boolean(facts.simple);
    json.key("exact_allowed");
    json.boolean(facts.exact_allowed);
    json.key("arrangements");
    json.number(facts.approximate_arrangements);
    json.key("distribution");
    // Empty both where no trial was made and where a trial found no memory; the page gets null for
    // either.
    if (distribution) {
        json.begin_object();
        json.key("advised");
        json.boolean(distribution_advised(*distribution));
        json.key("cost");
        json.number(distribution_cost(*distribution));
        json.key("limit");
        json.number(distribution_cost_limit);
        json.end_object();
    } else {
        json.null();
    }
    json.end_object();
    return json.text();
}

}  // namespace chiasm::web
