// The limits of one chiasm are those of the dialogue: 1 <= n, n + m <= 50,
// every count at least 2, all counts together at most 200, r >= 1,
// 0 <= d with n + d at most the pair capacity, N and M at least 1.
#include "web/row_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "fields/utf8.h"
#include "likelihood/exact_count.h"
#include "likelihood/limits.h"

namespace chiasm::batch {

using fields::first_invalid_utf8;
using fields::quoted_excerpt;

// These are the words parse_method compares a method field with, so a name changed here changes
// what a row may say as well.
std::string_view method_name(Method method) {
    switch (method) {
    case Method::estimate:
        return "estimate";
    case Method::exact:
        return "exact";
    case Method::closed:
        return "closed";
    }
    // Reached by a value outside the three enumerators, where running off the end of the function
    // would be undefined.
    return "estimate";
}

// Only spaces and tabs count as blanks, so a line break stays in the text and turns a number into
// a fault. The result is a view into the caller's characters, and text of nothing but blanks comes
// back empty.
std::string_view trim_blanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Turns a position counted from 0 into its English ordinal: 0 gives 1st, 20 gives 21st. The test
// on k % 100 keeps 11, 12 and 13 out of the st, nd, rd rule, so 10 gives 11th and 110 gives 111th.
std::string ordinal(std::size_t i) {
    const std::size_t k = i + 1;
    const char* suffix = "th";
    if (k % 100 < 11 || k % 100 > 13) {
        suffix = k % 10 == 1 ? "st" : k % 10 == 2 ? "nd" : k % 10 == 3 ? "rd" : "th";
    }
    return std::to_string(k) + suffix;
}

// One row's messages, each "SOURCE:LINE: column: text".
class RowChecker {
public:
    // Keeps a view of `where` and a reference to `errors`, so both must outlive the checker. The
    // size of `errors` at the start is remembered because the list may already hold the faults of
    // earlier rows, which failed() must not count against this one.
    RowChecker(std::string_view where, std::vector<std::string>& errors)
        : where_(where), errors_(errors), before_(errors.size()) {}

    void fail(std::string_view column, const std::string& text) {
        errors_.push_back(std::string(where_) + ": " + std::string(column) + ": " + text);
    }
    bool failed() const { return errors_.size() > before_; }

    // An optional sign and digits, in 32 bits; empty gives nullopt.
    bool integer(std::string_view column, std::string_view raw, std::optional<std::int32_t>& out) {
        // `out` is reset before anything is read, so after true an empty `out` means an empty
        // field, and after false it is empty too. Callers need both answers to tell an empty field
        // from an unreadable one.
        const std::string_view text = trim_blanks(raw);
        out.reset();
        if (text.empty()) {
            return true;
        }
        std::string_view digits = text;
        if (digits.front() == '+') {
            digits.remove_prefix(1);  // from_chars takes only '-'
        }
        std::int64_t value = 0;
        // Reads into 64 bits so that 2147483648 arrives as a value and can be called out of range.
        // A number too long even for 64 bits gives result_out_of_range, with `end` still past its
        // last digit.
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // True where the number takes up the whole text. The last condition refuses "+-5": once
        // the plus is removed, from_chars would read -5 without complaint. A lone "+" leaves no
        // digits and is refused by the emptiness test, which has to come before front().
        const bool all = end == digits.data() + digits.size() && !digits.empty() &&
                         (digits.front() != '-' || text.front() != '+');
        // Out of range only where every byte is a digit: digits followed
        // by anything else are no integer at all.
        if (all && (error == std::errc::result_out_of_range ||
                    (error == std::errc() && (value > std::numeric_limits<std::int32_t>::max() ||
                                              value < std::numeric_limits<std::int32_t>::min())))) {
            fail(column,
                 quoted_excerpt(text) + " is out of range (a 32-bit integer, at most 2147483647)");
            return false;
        }
        if (error != std::errc() || !all) {
            fail(column, quoted_excerpt(text) + " is not an integer (an optional sign and digits)");
            return false;
        }
        out = static_cast<std::int32_t>(value);
        return true;
    }

    // Counts separated by blanks, each at least 2, `given` of them: no more
    // than max_elements are read into `out` (more are refused whatever
    // they hold), the rest only counted.
    bool counts(std::string_view column, std::string_view raw, std::vector<std::int32_t>& out,
                std::size_t& given) {
        // The text is trimmed here and after each token, so a token starts at a nonblank character
        // and is at least one character long. That is why integer() returning true means `value`
        // is set and can be read below.
        std::string_view text = trim_blanks(raw);
        out.clear();
        given = 0;
        bool ok = true;
        while (!text.empty()) {
            std::size_t end = 0;
            while (end < text.size() && !is_blank(text[end])) {
                ++end;
            }
            // `given` goes on counting past the limit while `out` stops growing, so
            // check_description can report the real number, such as 60 counts, without 60 being
            // stored.
            if (++given <= static_cast<std::size_t>(max_elements)) {
                std::optional<std::int32_t> value;
                if (!integer(column, text.substr(0, end), value)) {
                    // An unreadable count ends the reading at once, whereas a count below 2 is
                    // noted and the rest still read. For "2 1 x" both the 2nd count and the x are
                    // reported.
                    return false;
                }
                if (*value < 2) {
                    // out.size() is the position from 0 of this count, as it has not been appended
                    // yet.
                    fail(column, "the " + ordinal(out.size()) + " count is " +
                                     std::to_string(*value) +
                                     ", below 2 (every element appears at least twice)");
                    ok = false;
                }
                out.push_back(*value);
            }
            text = trim_blanks(text.substr(end));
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

// A missing field and an empty one both read as empty text. The view points into `fields`, which
// must outlive it.
std::string_view text_of(const RowFields& fields, Column column) {
    const auto& value = field(fields, column);
    return value ? std::string_view(*value) : std::string_view();
}

// An empty field is no fault: it returns true with `method` unset, and check_row then chooses the
// method. The comparison is exact, so "Exact" is refused.
bool parse_method(RowChecker& check, std::string_view raw, std::optional<Method>& method) {
    const std::string_view text = trim_blanks(raw);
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
    check.fail("method", quoted_excerpt(text) + " is not estimate, exact or closed");
    return false;
}

// The description: n and m counts given, their total and the chiasm.
bool check_description(RowChecker& check, std::size_t n, std::size_t m, ChiasmRow& row) {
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
    if (!ok) {
        return false;
    }
    // The sum is kept in 64 bits because a single count may be as large as 2147483647, and two of
    // those would overflow 32 bits.
    std::int64_t total = 0;
    Appearances appearances{};
    // Elements are numbered from 1, chiastic ones first: with n = 2 and m = 1 the counts go to
    // places 1, 2 and 3. The tests above keep e within max_elements.
    std::size_t e = 1;
    for (const auto* list : {&row.chiastic, &row.nonchiastic}) {
        for (const std::int32_t count : *list) {
            total += count;
            appearances[e++] = count;
        }
    }
    if (total > max_occurrences) {
        // The fault goes to the last list that has counts, since the total is complete only there.
        check.fail(m > 0 ? "nonchiastic" : "chiastic",
                   "all counts together are " + std::to_string(total) + ", above 200");
        return false;
    }
    build_chiasm(static_cast<std::int32_t>(n), static_cast<std::int32_t>(m), appearances,
                 row.chiasm);
    return true;
}

}  // namespace

bool check_row(const RowFields& fields, std::string_view where, std::int64_t line,
               const CheckSettings& settings, ChiasmRow& row, std::vector<std::string>& errors) {
    // Faults are gathered as far as possible rather than stopping at the first, so an early return
    // appears only where later checks lack something they need.
    RowChecker check(where, errors);
    row = ChiasmRow{};
    row.line = line;
    row.label = std::string(text_of(fields, Column::label));
    if (const std::size_t bad = first_invalid_utf8(row.label); bad != row.label.size()) {
        check.fail("label", "not valid UTF-8 (byte " + std::to_string(bad + 1) + ")");
    }
    std::size_t n = 0, m = 0;
    // A fault in the chiastic counts leaves the nonchiastic ones unread, and check_description
    // runs only when both lists were read, as its sums need complete lists.
    const bool counts_read =
        check.counts("chiastic", text_of(fields, Column::chiastic), row.chiastic, n) &&
        check.counts("nonchiastic", text_of(fields, Column::nonchiastic), row.nonchiastic, m);
    const bool described = counts_read && check_description(check, n, m, row);

    std::optional<std::int32_t> r, d, N, M;
    std::optional<Method> method;
    check.integer("r", text_of(fields, Column::r), r);
    check.integer("d", text_of(fields, Column::d), d);
    const bool N_read = check.integer("N", text_of(fields, Column::N), N);
    const bool M_read = check.integer("M", text_of(fields, Column::M), M);
    const bool method_read = parse_method(check, text_of(fields, Column::method), method);

    if (r && *r < 1) {
        check.fail("r", std::to_string(*r) + " is below 1 (r, the rearrangements, is at least 1)");
    }
    for (const auto& [name, value] : {std::pair{"N", N}, std::pair{"M", M}}) {
        if (value && *value < 1) {
            check.fail(name, std::to_string(*value) + " is below 1");
        }
    }
    // A field that could not be read has its own fault; it is not also empty.
    if (N_read && M_read && N.has_value() != M.has_value()) {
        // The fault is placed on the empty field: N = 100 with M empty is reported under M.
        check.fail(N ? "M" : "N", std::string(N ? "N" : "M") + " is given but " + (N ? "M" : "N") +
                                      " is empty: give both or neither");
    }
    row.r = r.value_or(0);
    row.has_p = N && M;
    row.N = N.value_or(0);
    row.M = M.value_or(0);
    // What follows needs the built chiasm for the limit on d and a readable method for the choice
    // below. An unreadable method must not be taken for an empty one and replaced by a default.
    if (!described || !method_read) {
        return false;
    }

    row.d = d.value_or(0);
    // An empty d counts as 0 and skips this test. Counts of 4 and 3 give a capacity of 2 + 1 = 3,
    // so with n = 2 a d of 1 fits and a d of 2 is refused with n + d = 4. The sum in the message
    // is widened to 64 bits because d may be close to the 32-bit maximum.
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
    // With the method left empty, a simple chiasm without r is closed and everything else an
    // estimate. Giving r therefore turns a simple chiasm into an estimate, and exact has to be
    // asked for by name.
    row.method = method.value_or(simple && !r ? Method::closed : Method::estimate);
    switch (row.method) {
    case Method::closed:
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
        // `fits` is tested first because `exact` is compared with the limit only when the number
        // fits in 64 bits; otherwise `approximate` stands in for it in the message.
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
        // Looks at the text, not at `r`, because an unreadable r is unset as well and already has
        // its own fault.
        if (trim_blanks(text_of(fields, Column::r)).empty()) {
            check.fail("r", "empty, but method estimate needs r >= 1");
        }
        break;
    }
    // Faults in the label, r, N or M did not return early, so the result has to come from the
    // whole list.
    return !check.failed();
}

}  // namespace chiasm::batch
