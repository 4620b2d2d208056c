// The limits of one chiasm are those of the dialogue: 1 <= n, n + m <= 50,
// every count at least 2, all counts together at most 200, r >= 1,
// 0 <= d with n + d at most the pair capacity, N and M at least 1.
#include "batch/row_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "batch/utf8.h"
#include "likelihood/exact_count.h"
#include "likelihood/limits.h"

namespace chiasm::batch {

// The one spelling of each method: parse_method compares the input against these same strings, so
// a name that is written out can also be read back in.
std::string_view method_name(Method method) {
    switch (method) {
    case Method::estimate:
        return "estimate";
    case Method::exact:
        return "exact";
    case Method::closed:
        return "closed";
    }
    // Reached only by a value that matches no case above.
    return "estimate";
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, so it lives no longer than that text. Only spaces
// and tabs go: a carriage return stays and makes a number or a name fail to match. Text of nothing
// but blanks gives an empty view.
std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Shown inside a message: at most 40 bytes, cut before a character rather
// than inside one, control characters escaped.
std::string quoted(std::string_view text) {
    constexpr std::size_t most = 40;
    std::size_t shown = std::min(text.size(), most);
    // Example: in 50 bytes with a two-byte character at offsets 39 and 40, text[40] is a
    // continuation byte, so `shown` drops to 39 and the whole character is left out. Text of 40
    // bytes or fewer skips the loop, which also keeps text[shown] in range.
    while (shown > 0 && shown < text.size() &&
           (static_cast<unsigned char>(text[shown]) & 0xC0U) == 0x80U) {
        --shown;  // text[shown] continues a character begun before it
    }
    std::string out = "'";
    for (std::size_t i = 0; i < shown; ++i) {
        // Unsigned, since a plain char may be signed and bytes from 0x80 up would then compare
        // below 0x20 and be escaped.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            // Room for a backslash, an x, two hex digits and the terminating null: a tab becomes
            // \x09.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out += text.size() > shown ? "...'" : "'";
    return out;
}

// Takes a zero-based index and gives a one-based place: 0 is "1st", 20 is "21st".
std::string ordinal(std::size_t i) {
    const std::size_t k = i + 1;
    const char* suffix = "th";
    // 11, 12 and 13 keep "th" in every hundred: k = 111 leaves 11 and gives "111th", while k = 101
    // leaves 1 and gives "101st".
    if (k % 100 < 11 || k % 100 > 13) {
        suffix = k % 10 == 1 ? "st" : k % 10 == 2 ? "nd" : k % 10 == 3 ? "rd" : "th";
    }
    return std::to_string(k) + suffix;
}

// One row's messages, each "SOURCE:LINE: column: text".
class RowChecker {
public:
    // `errors` is shared with the rows checked before, so its size at this moment is kept as the
    // mark from which this row's own messages are counted. Both `where` and `errors` must outlive
    // the checker, which holds a view and a reference.
    RowChecker(std::string_view where, std::vector<std::string>& errors)
        : where_(where), errors_(errors), before_(errors.size()) {}

    void fail(std::string_view column, const std::string& text) {
        errors_.push_back(std::string(where_) + ": " + std::string(column) + ": " + text);
    }
    bool failed() const { return errors_.size() > before_; }

    // An optional sign and digits, in 32 bits; empty gives nullopt.
    bool integer(std::string_view column, std::string_view raw, std::optional<std::int32_t>& out) {
        const std::string_view text = trim(raw);
        // Cleared first, so that after a failure the caller sees no value rather than an old one.
        out.reset();
        if (text.empty()) {
            // Empty is no fault here; whether the column may be left empty is for check_row to
            // decide.
            return true;
        }
        std::string_view digits = text;
        if (digits.front() == '+') {
            digits.remove_prefix(1);  // from_chars takes only '-'
        }
        std::int64_t value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole text must be used up: "12x" stops at the x and is refused. The last condition
        // refuses "+-5", which would otherwise pass as -5 once its plus is removed.
        const bool all = end == digits.data() + digits.size() && !digits.empty() &&
                         (digits.front() != '-' || text.front() != '+');
        // Two ways to be too large: beyond 64 bits from_chars itself says so, while 3000000000
        // parses well in 64 bits and is caught by the comparison with the 32-bit limits.
        if (error == std::errc::result_out_of_range ||
            (error == std::errc() && all &&
             (value > std::numeric_limits<std::int32_t>::max() ||
              value < std::numeric_limits<std::int32_t>::min()))) {
            fail(column, quoted(text) + " is out of range (a 32-bit integer, at most 2147483647)");
            return false;
        }
        if (error != std::errc() || !all) {
            fail(column, quoted(text) + " is not an integer (an optional sign and digits)");
            return false;
        }
        out = static_cast<std::int32_t>(value);
        return true;
    }

    // Counts separated by blanks; each at least 2.
    bool counts(std::string_view column, std::string_view raw, std::vector<std::int32_t>& out) {
        std::string_view text = trim(raw);
        // An empty field ends with an empty list and true; check_description is what refuses a row
        // without chiastic counts.
        out.clear();
        bool ok = true;
        while (!text.empty()) {
            std::size_t end = 0;
            while (end < text.size() && !is_blank(text[end])) {
                ++end;
            }
            std::optional<std::int32_t> value;
            // A count that cannot be read ends the list at once, while one below 2 is noted and
            // reading goes on, so several low counts are reported together. The piece is never
            // empty here, so success means `value` is set.
            if (!integer(column, text.substr(0, end), value)) {
                return false;
            }
            if (*value < 2) {
                // out.size() is still the index of this count, as it is appended below: "3 1 2"
                // reports the 2nd count.
                fail(column, "the " + ordinal(out.size()) + " count is " + std::to_string(*value) +
                                 ", below 2 (every element appears at least twice)");
                ok = false;
            }
            // Appended even when too low, so that the places named for later counts stay right.
            out.push_back(*value);
            text = trim(text.substr(end));
        }
        return ok;
    }

private:
    std::string_view where_;
    std::vector<std::string>& errors_;
    std::size_t before_;
};

const std::optional<std::string>& field(const RowFields& fields, Column column) {
    return fields[static_cast<std::size_t>(column)];
}

// A column the header lacks and a field left empty both read as empty text, so the checks treat
// them alike. The view points into `fields`.
std::string_view text_of(const RowFields& fields, Column column) {
    const auto& value = field(fields, column);
    return value ? std::string_view(*value) : std::string_view();
}

// An empty field leaves `method` unset and succeeds; check_row then picks one from the chiasm and
// r. Names must match exactly, capitals included.
bool parse_method(RowChecker& check, std::string_view raw, std::optional<Method>& method) {
    const std::string_view text = trim(raw);
    method.reset();
    if (text.empty()) {
        return true;
    }
    for (const Method m : {Method::estimate, Method::exact, Method::closed}) {
        if (text == method_name(m)) {
            method = m;
            return true;
        }
    }
    check.fail("method", quoted(text) + " is not estimate, exact or closed");
    return false;
}

// The description: n, m, their counts, their total and the chiasm.
bool check_description(RowChecker& check, ChiasmRow& row) {
    const std::size_t n = row.chiastic.size();
    const std::size_t m = row.nonchiastic.size();
    bool ok = true;
    if (n < 1) {
        check.fail("chiastic", "no counts (n, the number of chiastic elements, is at least 1)");
        ok = false;
    } else if (n > static_cast<std::size_t>(max_elements)) {
        check.fail("chiastic", "n = " + std::to_string(n) + " counts, above 50");
        ok = false;
    } else if (n + m > static_cast<std::size_t>(max_elements)) {
        check.fail("nonchiastic", "n + m = " + std::to_string(n) + " + " + std::to_string(m) +
                                      " counts, above 50");
        ok = false;
    }
    // The number of elements must be within its limit before the counts are copied into
    // `appearances` below.
    if (!ok) {
        return false;
    }
    // 64 bits, since each count may be as large as 2147483647 and two of those already overflow
    // 32.
    std::int64_t total = 0;
    Appearances appearances{};
    // Elements are numbered from 1, chiastic ones first: with n = 2 and m = 1 the chiastic counts
    // go to entries 1 and 2, the nonchiastic one to 3.
    std::size_t e = 1;
    for (const auto* list : {&row.chiastic, &row.nonchiastic}) {
        for (const std::int32_t count : *list) {
            total += count;
            appearances[e++] = count;
        }
    }
    if (total > max_occurrences) {
        check.fail(m > 0 ? "nonchiastic" : "chiastic",
                   "all counts together are " + std::to_string(total) + ", above 200");
        return false;
    }
    // Built only when the limits on elements and total hold; the narrowing casts lose nothing
    // because n + m is at most max_elements.
    build_chiasm(static_cast<std::int32_t>(n), static_cast<std::int32_t>(m), appearances,
                 row.chiasm);
    return true;
}

}  // namespace

// Faults are gathered rather than stopping at the first: label, counts, numbers and method are
// read before the early return, and only checks that need a built chiasm and a readable method
// come after it. On false, `row` may be partly filled and is not to be used.
bool check_row(const RowFields& fields, std::string_view where, std::int64_t line,
               const CheckSettings& settings, ChiasmRow& row, std::vector<std::string>& errors) {
    RowChecker check(where, errors);
    row = ChiasmRow{};
    row.line = line;
    row.label = std::string(text_of(fields, Column::label));
    // The offset equals the size when the whole label is valid; the message counts bytes from 1.
    if (const std::size_t bad = first_invalid_utf8(row.label); bad != row.label.size()) {
        check.fail("label", "not valid UTF-8 (byte " + std::to_string(bad + 1) + ")");
    }
    const bool counts_read =
        check.counts("chiastic", text_of(fields, Column::chiastic), row.chiastic) &&
        check.counts("nonchiastic", text_of(fields, Column::nonchiastic), row.nonchiastic);
    // The lists are judged together only when both were read, as a partial list would give a wrong
    // n or total.
    const bool described = counts_read && check_description(check, row);

    std::optional<std::int32_t> r, d, N, M;
    std::optional<Method> method;
    check.integer("r", text_of(fields, Column::r), r);
    check.integer("d", text_of(fields, Column::d), d);
    check.integer("N", text_of(fields, Column::N), N);
    check.integer("M", text_of(fields, Column::M), M);
    const bool method_read = parse_method(check, text_of(fields, Column::method), method);

    // A missing r passes here, because whether it is needed depends on the method chosen further
    // down.
    if (r && *r < 1) {
        check.fail("r", std::to_string(*r) + " is below 1 (r, the rearrangements, is at least 1)");
    }
    for (const auto& [name, value] : {std::pair{"N", N}, std::pair{"M", M}}) {
        if (value && *value < 1) {
            check.fail(name, std::to_string(*value) + " is below 1");
        }
    }
    if (N.has_value() != M.has_value()) {
        check.fail(N ? "M" : "N", std::string(N ? "N" : "M") + " is given but " + (N ? "M" : "N") +
                                      " is empty: give both or neither");
    }
    // 0 stands for a missing r, which no accepted row can have given itself; for N and M, has_p
    // says whether the values count.
    row.r = r.value_or(0);
    row.has_p = N && M;
    row.N = N.value_or(0);
    row.M = M.value_or(0);
    // Whatever failed has left its message already, so nothing is added here.
    if (!described || !method_read) {
        return false;
    }

    row.d = d.value_or(0);
    // Example: chiastic counts "4 4" give n = 2 and a capacity of 2 + 2 = 4, so d = 2 fits and d =
    // 3 is refused with n + d = 5. The sum in the message is made in 64 bits because d may be
    // close to the 32-bit maximum.
    if (d && !duplicate_levels_fit(row.chiasm, row.d)) {
        check.fail("d", row.d < 0 ? std::to_string(row.d) + " is negative"
                                  : "n + d = " +
                                        std::to_string(row.chiasm.chiastic + std::int64_t{row.d}) +
                                        " exceeds the pair capacity " +
                                        std::to_string(row.chiasm.pair_capacity) +
                                        " (each count div 2, summed)");
        return false;
    }
    set_duplicate_levels(row.chiasm, row.d);

    const bool simple = is_simple(row.chiasm);
    // Without a named method, "2 2" and no r is closed; the same counts with r = 1000 are an
    // estimate. Counts "3 2" without r also become an estimate, which is then refused for want of
    // r.
    row.method = method.value_or(simple && !r ? Method::closed : Method::estimate);
    switch (row.method) {
    case Method::closed:
        // The cases add messages without returning, so a wrong method and an unwanted r are both
        // reported.
        if (!simple) {
            check.fail("method",
                       "closed needs a simple chiasm (no nonchiastic elements, every count 2)");
        }
        if (r) {
            check.fail("r", "given, but method closed draws no rearrangements");
        }
        break;
    case Method::exact: {
        if (r) {
            check.fail("r", "given, but method exact draws no rearrangements");
        }
        const ArrangementCount count = distinct_arrangements(row.chiasm);
        // A count beyond 64 bits is refused whatever the limit is; `fits` is tested first because
        // `exact` is compared only when it holds the number.
        if (!count.fits || count.exact > settings.exact_limit) {
            // The number itself where it fits in 64 bits, so that a limit can be set to it.
            char number[32];
            if (count.fits) {
                std::snprintf(number, sizeof number, "%llu",
                              static_cast<unsigned long long>(count.exact));
            } else {
                std::snprintf(number, sizeof number, "%.6g", count.approximate);
            }
            char text[200];
            // The time is the approximate count over the rate: 1e9 arrangements at 1e8 a second
            // show as about 10 s.
            std::snprintf(text, sizeof text,
                          "exact needs %s arrangements, above --exact-limit %llu "
                          "(about %.3g s here); use estimate or raise the limit",
                          number, static_cast<unsigned long long>(settings.exact_limit),
                          count.approximate / settings.exact_rate);
            check.fail("method", text);
        }
        row.arrangements = count.exact;
        break;
    }
    case Method::estimate:
        // Tests the text and not `r`, which is also unset when the field could not be read: "abc"
        // has its own message and is not called empty as well.
        if (trim(text_of(fields, Column::r)).empty()) {
            check.fail("r", "empty, but method estimate needs r >= 1");
        }
        break;
    }
    // Also catches faults noted early that did not return, such as a bad label or an N below 1.
    return !check.failed();
}

// Merges two lists, both in line order: the reader's errors and the faults found in the records
// here. Before a record is checked, the reader's errors from earlier lines are passed on, so the
// messages come out in the order of the source's lines.
void check_csv(const CsvText& text, std::string_view source, const CheckSettings& settings,
               CheckedTable& table) {
    const auto where = [&](std::int64_t line) {
        return std::string(source) + ":" + std::to_string(line) + ": ";
    };
    std::size_t first = 0;
    // Records and CSV errors come in line order; the header is the first line.
    std::size_t next_error = 0;
    const auto flush_errors_before = [&](std::int64_t line) {
        while (next_error < text.errors.size() && text.errors[next_error].line < line) {
            table.errors.push_back(where(text.errors[next_error].line) +
                                   "row: " + text.errors[next_error].message);
            ++next_error;
        }
    };
    if (text.records.empty() ||
        (!text.errors.empty() && text.errors.front().line < text.records.front().line)) {
        // With no records there is no later line to wait for, so the largest line number lets the
        // reader's errors out ahead of the header message.
        flush_errors_before(text.records.empty() ? std::numeric_limits<std::int64_t>::max()
                                                 : text.records.front().line);
        if (text.records.empty()) {
            table.errors.push_back(std::string(source) +
                                   ": header: no header line (it names the "
                                   "columns, such as label,chiastic,r)");
            return;
        }
    }
    const CsvRecord& header = text.records[first++];
    // For each known column, its position in a record; unset when the header does not name it.
    std::array<std::optional<std::size_t>, column_count> index;
    bool header_ok = true;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string_view name = trim(header.fields[i]);
        std::size_t c = 0;
        // Ends with c equal to column_count when no known name matches.
        while (c < column_count && column_names[c] != name) {
            ++c;
        }
        if (c == column_count) {
            table.errors.push_back(where(header.line) + "header: unknown column " + quoted(name) +
                                   " (known: label, chiastic, nonchiastic, r, d, N, M, method)");
            header_ok = false;
        } else if (index[c]) {
            table.errors.push_back(where(header.line) + "header: column " + quoted(name) +
                                   " named twice");
            header_ok = false;
        } else {
            index[c] = i;
        }
    }
    // The only column a table must have; the others read as empty when absent.
    if (!index[static_cast<std::size_t>(Column::chiastic)]) {
        table.errors.push_back(where(header.line) + "header: no column 'chiastic'");
        header_ok = false;
    }
    for (; first < text.records.size(); ++first) {
        const CsvRecord& record = text.records[first];
        flush_errors_before(record.line);
        // Without a sound header the fields cannot be assigned to columns, but the loop goes on so
        // that the reader's errors still come out.
        if (!header_ok) {
            continue;
        }
        // Equal lengths are what keep every position in `index` within record.fields below.
        if (record.fields.size() != header.fields.size()) {
            table.errors.push_back(
                where(record.line) + "row: " + std::to_string(record.fields.size()) +
                " fields, but the header names " + std::to_string(header.fields.size()));
            continue;
        }
        RowFields fields;
        for (std::size_t c = 0; c < column_count; ++c) {
            if (index[c]) {
                fields[c] = record.fields[*index[c]];
            }
        }
        ChiasmRow row;
        const std::string here = std::string(source) + ":" + std::to_string(record.line);
        // Only rows without a fault are kept; the messages of the others are already in
        // table.errors.
        if (check_row(fields, here, record.line, settings, row, table.errors)) {
            table.rows.push_back(std::move(row));
        }
    }
    // Errors on or after the last record's line are still waiting.
    flush_errors_before(std::numeric_limits<std::int64_t>::max());
}

}  // namespace chiasm::batch
