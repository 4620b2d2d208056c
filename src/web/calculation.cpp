#include "web/calculation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/result_labels.h"
#include "likelihood/estimate.h"
#include "web/json_writer.h"
#include "web/row_compute.h"

namespace chiasm::web {

namespace {

// Steps in which an estimate's progress reaches the page: the estimate
// tells it far more often than a bar could show.
constexpr std::uint64_t estimate_steps = 40;

// An estimate's rearrangements drawn, passed on at each step.
class MarkCounter final : public chiasm::WorkProgress {
public:
    explicit MarkCounter(web::WorkProgress& progress) : progress_(progress) {}
    bool advanced(std::uint64_t done, std::uint64_t total) override {
        const std::uint64_t step = std::max<std::uint64_t>(1, total / estimate_steps);
        if (done >= told_ + step || (done == total && told_ < total)) {
            told_ = done;
            progress_.advanced(static_cast<double>(done), static_cast<double>(total));
        }
        return true;
    }

private:
    web::WorkProgress& progress_;  // the page's; the base's name is the library's
    std::uint64_t told_ = 0;       // the count last passed on
};

// An exact count's arrangements settled, told a few times a second.
class SettledCounter final : public chiasm::WorkProgress {
public:
    explicit SettledCounter(web::WorkProgress& progress) : progress_(progress) {}
    bool advanced(std::uint64_t done, std::uint64_t total) override {
        progress_.advanced(static_cast<double>(done), static_cast<double>(total));
        return true;
    }

private:
    web::WorkProgress& progress_;
};

void write_value(JsonWriter& json, std::string_view name, double value) {
    const std::array<char, 18> field = format_result_number(value);
    json.key(name);
    json.begin_object();
    json.key("shortest");
    json.number(value);
    json.key("field");
    json.string(std::string_view(field.data(), field.size()));
    json.end_object();
}

void write_likelihood(JsonWriter& json, std::string_view name, const LikelihoodResult& result,
                      const Interval& interval) {
    json.key(name);
    json.begin_object();
    write_value(json, "value", result.likelihood);
    write_value(json, "margin", result.margin);
    write_value(json, "low", interval.low);
    write_value(json, "high", interval.high);
    json.end_object();
}

}  // namespace

std::string result_line(std::string_view label, double value) {
    const std::array<char, 18> field = format_result_number(value);
    return std::string(label) + std::string(field.data(), field.size());
}

std::string calculate_json(const WebFields& fields, WorkProgress& progress) {
    const FieldReport report = check_fields(fields);
    JsonWriter json;
    json.begin_object();
    write_field_errors(json, report);
    if (!report.errors.empty()) {
        json.end_object();
        return json.text();
    }
    const batch::ChiasmRow& row = report.row;
    MarkCounter marks(progress);
    SettledCounter settled(progress);
    batch::ComputeSettings settings;
    settings.threads = 1;  // the worker is the page's one engine thread
    settings.histogram = fields.depth_distribution;
    const batch::RowResult result = batch::compute_row(
        row, settings,
        row.method == batch::Method::exact ? static_cast<chiasm::WorkProgress*>(&settled) : &marks);
    if (result.status != batch::RowStatus::done) {
        json.key("failure");
        json.string("no memory for the working storage of this calculation");
        json.end_object();
        return json.text();
    }

    json.key("method");
    json.string(batch::method_name(row.method));
    json.key("target");
    json.integer(row.chiasm.target_levels);
    json.key("K");
    json.unsigned_integer(result.K);
    json.key("r");
    json.unsigned_integer(result.r);
    json.key("fraction");
    json.string(result.L_fraction);
    json.key("lines");
    json.begin_array();
    json.string(result_line(label_reordering, result.L.likelihood));
    json.string(result_line(label_margin, result.L.margin));
    if (row.has_p) {
        json.string(result_line(label_chiastic, result.P.likelihood));
        json.string(result_line(label_margin, result.P.margin));
    }
    json.end_array();
    write_likelihood(json, "L", result.L, result.L_interval);
    if (row.has_p) {
        write_likelihood(json, "P", result.P, result.P_interval);
    }
    json.key("histogram");
    json.begin_array();
    for (const std::int32_t count : result.histogram) {
        json.integer(count);
    }
    json.end_array();
    json.key("csv_header");
    json.string(batch::csv_header(false));
    json.key("csv_row");
    json.string(batch::csv_row(row, result, false));
    json.key("seconds");
    json.number(result.seconds);
    json.end_object();
    return json.text();
}

}  // namespace chiasm::web
