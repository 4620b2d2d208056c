/*
 * Turns one computed row into the named text values of the output. The names and the values come
 * from separate functions but share one table: row_values takes the next name from it with each
 * value it adds, so its statements must follow the table's order. A value that does not apply is
 * added as empty, never skipped, or the names after it would shift. The optional seconds column is
 * outside the table and comes last in both.
 */
#include "batch/row_values.h"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <version>

#include "batch/shortest_decimal.h"

namespace chiasm::batch {

namespace {

constexpr std::string_view names[] = {
    "label", "chiastic", "nonchiastic", "d",        "N",     "M",        "method",
    "s",     "target",   "K",           "r",        "L",     "L_margin", "L_exact",
    "L_low", "L_high",   "P",           "P_margin", "P_low", "P_high",   "H"};

// "3 2 2" for three counts, an empty string for none.
template <class Integers>
std::string joined(const Integers& values) {
    std::string out;
    for (const auto value : values) {
        if (!out.empty()) {
            out.push_back(' ');
        }
        out += std::to_string(value);
    }
    return out;
}

}  // namespace

std::string shortest(double value) {
#if defined(__cpp_lib_to_chars)
    // The shortest decimal that reads back as the same double takes at most 24 characters.
    char buffer[32];
    // to_chars writes no terminating null, so the string is made from the two pointers.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
#else
    // No floating-point std::to_chars in this standard library.
    return shortest_decimal(value);
#endif
}

// The views point at string literals and stay valid for the whole run.
std::vector<std::string_view> value_names(bool timing) {
    std::vector<std::string_view> out(std::begin(names), std::end(names));
    if (timing) {
        out.push_back("seconds");
    }
    return out;
}

std::vector<RowValue> row_values(const ChiasmRow& row, const RowResult& result, bool timing) {
    std::vector<RowValue> out;
    std::size_t next = 0;
    const auto add = [&](ValueKind kind, std::string text) {
        out.push_back(RowValue{names[next++], kind, std::move(text)});
    };
    const auto number = [&](double value) { add(ValueKind::number, shortest(value)); };
    const auto integer = [&](std::int64_t value) { add(ValueKind::number, std::to_string(value)); };
    const auto empty = [&] { add(ValueKind::empty, {}); };

    add(ValueKind::text, row.label);
    add(ValueKind::numbers, joined(row.chiastic));
    add(ValueKind::numbers, joined(row.nonchiastic));
    integer(row.d);
    // Two values either way, to keep the names in step.
    if (row.has_p) {
        integer(row.N);
        integer(row.M);
    } else {
        empty();
        empty();
    }
    add(ValueKind::text, std::string(method_name(row.method)));
    integer(row.chiasm.s);
    integer(row.chiasm.target_levels);
    if (result.counted) {
        add(ValueKind::number, std::to_string(result.K));
        add(ValueKind::number, std::to_string(result.r));
    } else {
        empty();
        empty();
    }
    number(result.L.likelihood);
    number(result.L.margin);
    if (result.L_fraction.empty()) {
        empty();
    } else {
        add(ValueKind::text, result.L_fraction);
    }
    number(result.L_interval.low);
    number(result.L_interval.high);
    if (row.has_p) {
        number(result.P.likelihood);
        number(result.P.margin);
        number(result.P_interval.low);
        number(result.P_interval.high);
    } else {
        // Stands for P, P_margin, P_low and P_high.
        for (int i = 0; i < 4; ++i) {
            empty();
        }
    }
    if (result.histogram.empty()) {
        empty();
    } else {
        add(ValueKind::numbers, joined(result.histogram));
    }
    if (timing) {
        // Not through `add`, since `next` has passed the table's last name by now.
        out.push_back(RowValue{"seconds", ValueKind::number, shortest(result.seconds)});
    }
    return out;
}

}  // namespace chiasm::batch
