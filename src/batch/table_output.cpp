// The table for the terminal: one line per row, L, P, their margins and
// interval ends in the dialogue's 18-character layout, labels with their
// control characters escaped.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "batch/output_format.h"
#include "batch/row_values.h"
#include "batch/utf8.h"
#include "console/console.h"

namespace chiasm::batch {

namespace {

constexpr std::size_t number_width = 18;
constexpr std::size_t bar_width = 40;

std::string description(const ChiasmRow& row) {
    std::string out;
    for (const std::int32_t c : row.chiastic) {
        if (!out.empty()) {
            out += ' ';
        }
        out += std::to_string(c);
    }
    if (!row.nonchiastic.empty()) {
        out += " /";
        for (const std::int32_t c : row.nonchiastic) {
            out += ' ';
            out += std::to_string(c);
        }
    }
    return out;
}

std::string shown_label(const ChiasmRow& row) {
    return cut_to_columns(escape_controls(row.label), table_label_columns);
}

std::string shown_description(const ChiasmRow& row) {
    return cut_to_columns(description(row), table_description_columns);
}

std::size_t digits(std::uint64_t value) { return std::to_string(value).size(); }

void left(std::string& out, const std::string& text, std::size_t width) {
    out += text;
    out.append(width - std::min(width, display_width(text)), ' ');
}

void right(std::string& out, const std::string& text, std::size_t width) {
    out.append(width - std::min(width, display_width(text)), ' ');
    out += text;
}

void result_number(std::string& out, double value) {
    const auto field = format_result_number(value);
    out.append(field.data(), field.size());
}

std::string blank_numbers(std::size_t count) {
    return std::string(count * (number_width + 1), ' ');
}

// Under a row: one bar per depth from the least to the deepest reached.
std::string chart(const std::vector<std::int32_t>& histogram) {
    std::int32_t peak = 0;
    std::size_t low = histogram.size(), high = 0;
    for (std::size_t k = 0; k < histogram.size(); ++k) {
        if (histogram[k] > 0) {
            peak = std::max(peak, histogram[k]);
            low = std::min(low, k);
            high = k;
        }
    }
    std::string out;
    for (std::size_t k = low; k <= high && peak > 0; ++k) {
        const auto length = static_cast<std::size_t>(
            (static_cast<std::int64_t>(histogram[k]) * bar_width + peak - 1) / peak);
        std::string line = "    depth ";
        right(line, std::to_string(k + 1), 3);
        line += " |" + std::string(length, '#') + std::string(bar_width - length, ' ') + "| ";
        line += std::to_string(histogram[k]);
        out += line + "\n";
    }
    return out;
}

}  // namespace

void fit_table_row(TableWidths& widths, const ChiasmRow& row) {
    widths.label = std::max(widths.label, display_width(shown_label(row)));
    widths.description = std::max(widths.description, display_width(shown_description(row)));
    const std::uint64_t count =
        row.method == Method::exact ? row.arrangements : static_cast<std::uint64_t>(row.r);
    widths.count = std::max(widths.count, digits(count));
}

std::string table_header(const TableWidths& widths, bool timing) {
    std::string out;
    left(out, "label", widths.label);
    out += "  ";
    left(out, "description", widths.description);
    out += "     d  method   ";
    right(out, "K", widths.count);
    out += " ";
    right(out, "r", widths.count);
    for (const char* name :
         {"L", "L margin", "L low", "L high", "P", "P margin", "P low", "P high"}) {
        out += " ";
        right(out, name, number_width);
    }
    if (timing) {
        out += "   seconds";
    }
    return out + "\n";
}

std::string table_row(const ChiasmRow& row, const RowResult& result, const TableWidths& widths,
                      bool timing, bool histogram) {
    std::string out;
    left(out, shown_label(row), widths.label);
    out += "  ";
    left(out, shown_description(row), widths.description);
    right(out, std::to_string(row.d), 6);
    out += "  ";
    left(out, std::string(method_name(row.method)), 8);
    out += " ";
    right(out, result.counted ? std::to_string(result.K) : "", widths.count);
    out += " ";
    right(out, result.counted ? std::to_string(result.r) : "", widths.count);
    for (const double value :
         {result.L.likelihood, result.L.margin, result.L_interval.low, result.L_interval.high}) {
        out += " ";
        result_number(out, value);
    }
    if (row.has_p) {
        for (const double value : {result.P.likelihood, result.P.margin, result.P_interval.low,
                                   result.P_interval.high}) {
            out += " ";
            result_number(out, value);
        }
    } else if (timing) {
        out += blank_numbers(4);
    }
    if (timing) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, " %9.3f", result.seconds);
        out += seconds;
    }
    out += "\n";
    if (!result.L_fraction.empty()) {
        out += "    L = " + result.L_fraction + "\n";
    }
    if (histogram) {
        out += chart(result.histogram);
    }
    return out;
}

RowFormatter::RowFormatter(const OutputSettings& settings, const TableWidths& widths)
    : settings_(settings), widths_(widths) {}

std::string RowFormatter::header() const {
    switch (settings_.format) {
    case Format::csv:
        return csv_header(settings_.timing);
    case Format::jsonl:
        return {};
    case Format::table:
        return table_header(widths_, settings_.timing);
    }
    return {};
}

std::string RowFormatter::row(const ChiasmRow& row, const RowResult& result) const {
    switch (settings_.format) {
    case Format::csv:
        return csv_row(row, result, settings_.timing, settings_.escape_labels);
    case Format::jsonl:
        return jsonl_row(row, result, settings_.timing, settings_.escape_labels);
    case Format::table:
        return table_row(row, result, widths_, settings_.timing, settings_.histogram);
    }
    return {};
}

}  // namespace chiasm::batch
