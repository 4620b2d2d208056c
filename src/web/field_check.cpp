// The table front end's row check does the work, so that the page and
// chiasm-batch accept and refuse the same descriptions; only the exact
// count's limit is the page's own.
#include "web/field_check.h"

#include <cstdio>
#include <string_view>

#include "likelihood/exact_count.h"
#include "web/json_writer.h"
#include "web/row_check.h"

namespace chiasm::web {

namespace {

constexpr std::string_view where = "page";

// "page: column: text" into its field and text.
FieldError split_message(const std::string& line) {
    std::string_view rest(line);
    rest.remove_prefix(where.size() + 2);
    const std::size_t colon = rest.find(": ");
    if (colon == std::string_view::npos) {
        return FieldError{"chiastic", std::string(rest)};
    }
    return FieldError{std::string(rest.substr(0, colon)), std::string(rest.substr(colon + 2))};
}

std::string exact_refusal(const FieldReport& report) {
    char text[240];
    if (report.exact_fits) {
        std::snprintf(text, sizeof text,
                      "exact needs %llu arrangements, more than the %llu this page counts "
                      "(about %.3g s here); choose estimate",
                      static_cast<unsigned long long>(report.arrangements),
                      static_cast<unsigned long long>(web_exact_limit),
                      report.approximate_arrangements / web_exact_rate);
    } else {
        std::snprintf(text, sizeof text,
                      "exact needs about %.6g arrangements, more than the %llu this page "
                      "counts; choose estimate",
                      report.approximate_arrangements,
                      static_cast<unsigned long long>(web_exact_limit));
    }
    return text;
}

}  // namespace

FieldReport check_fields(const WebFields& fields) {
    using batch::Column;
    batch::RowFields row_fields;
    const auto set = [&](Column column, const std::string& text) {
        row_fields[static_cast<std::size_t>(column)] = text;
    };
    set(Column::label, fields.label);
    set(Column::chiastic, fields.chiastic);
    set(Column::nonchiastic, fields.nonchiastic);
    set(Column::method, fields.method);
    set(Column::r, fields.r);
    set(Column::d, fields.d);
    set(Column::N, fields.N);
    set(Column::M, fields.M);

    FieldReport report;
    // The row check refuses an exact count only where the number does not
    // fit; the page's own limit is applied below, with its own words.
    const batch::CheckSettings settings{UINT64_MAX, web_exact_rate};
    std::vector<std::string> lines;
    const bool ok = batch::check_row(row_fields, where, 0, settings, report.row, lines);
    const Chiasm& chiasm = report.row.chiasm;
    report.described = chiasm.s > 0;
    if (report.described) {
        report.duplicates_offered = allows_duplicate_levels(chiasm);
        report.simple = is_simple(chiasm);
        const ArrangementCount count = distinct_arrangements(chiasm);
        report.exact_fits = count.fits;
        report.arrangements = count.exact;
        report.approximate_arrangements = count.approximate;
    }
    const bool exact_too_many = report.described && report.row.method == batch::Method::exact &&
                                (!report.exact_fits || report.arrangements > web_exact_limit);
    for (const std::string& line : lines) {
        FieldError error = split_message(line);
        if (exact_too_many && error.field == "method") {
            continue;  // said below in the page's words
        }
        report.errors.push_back(std::move(error));
    }
    if (exact_too_many) {
        report.errors.push_back(FieldError{"method", exact_refusal(report)});
    }
    if (!ok || exact_too_many) {
        report.row = batch::ChiasmRow{};
    }
    return report;
}

void write_field_errors(JsonWriter& json, const FieldReport& report) {
    json.key("errors");
    json.begin_array();
    for (const FieldError& error : report.errors) {
        json.begin_object();
        json.key("field");
        json.string(error.field);
        json.key("message");
        json.string(error.message);
        json.end_object();
    }
    json.end_array();
}

std::string report_json(const FieldReport& report) {
    JsonWriter json;
    json.begin_object();
    write_field_errors(json, report);
    json.key("described");
    json.boolean(report.described);
    json.key("duplicates_offered");
    json.boolean(report.duplicates_offered);
    json.key("simple");
    json.boolean(report.simple);
    json.key("exact_allowed");
    json.boolean(report.described && report.exact_fits && report.arrangements <= web_exact_limit);
    json.key("arrangements");
    json.number(report.approximate_arrangements);
    json.end_object();
    return json.text();
}

}  // namespace chiasm::web
