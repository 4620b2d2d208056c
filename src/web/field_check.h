// The page's fields checked against the dialogue's limits before anything
// is computed: each fault named by its field, in plain words, and what the
// counts allow (duplicate levels, the exact count, the closed form).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "web/chiasm_row.h"

namespace chiasm::web {

// The fields as typed. The page leaves r empty unless the method is
// estimate, and d empty unless duplicate levels are offered.
struct WebFields {
    std::string label;
    std::string chiastic;
    std::string nonchiastic;
    std::string method;  // estimate, exact or closed
    std::string r;
    std::string d;
    std::string N;
    std::string M;
    bool depth_distribution = true;  // an estimate fills H, which costs time on deep chiasms
};

struct FieldError {
    std::string field;  // label, chiastic, nonchiastic, method, r, d, N or M
    std::string message;
};

// An exact count here runs on the page's one engine thread: the most
// arrangements it takes, about a minute's counting in a browser.
inline constexpr std::uint64_t web_exact_limit = 100'000'000;
inline constexpr double web_exact_rate = 1.5e6;  // arrangements per second, for the refusal

struct FieldReport {
    std::vector<FieldError> errors;
    bool described = false;  // the counts are within the limits
    bool duplicates_offered = false;
    bool simple = false;
    bool exact_fits = false;              // the arrangements fit in 64 bits
    std::uint64_t arrangements = 0;       // distinct arrangements, where they fit
    double approximate_arrangements = 0;  // also where they do not
    batch::ChiasmRow row;                 // where there are no errors: ready to compute
};

FieldReport check_fields(const WebFields& fields);

// The report as the page reads it (errors and facts, not the row).
std::string report_json(const FieldReport& report);

class JsonWriter;
// The report's errors as the member "errors": [{"field", "message"}, ...].
void write_field_errors(JsonWriter& json, const FieldReport& report);

}  // namespace chiasm::web
