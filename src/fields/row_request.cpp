#include "fields/row_request.h"

#include <algorithm>
#include <initializer_list>

#include "fields/count_list.h"
#include "fields/integer_text.h"
#include "fields/utf8.h"

namespace chiasm::fields {

namespace {

constexpr Method all_methods[] = {Method::automatic, Method::estimate, Method::exact,
                                  Method::closed};

}  // namespace

std::string method_names() {
    std::string out;
    for (std::size_t i = 0; i < std::size(all_methods); ++i) {
        if (i > 0) {
            out += i + 1 == std::size(all_methods) ? " or " : ", ";
        }
        out += method_name(all_methods[i]);
    }
    return out;
}

namespace {

class Reader {
public:
    Reader(const RowTexts& texts, RowRequest& row) : texts_(texts), row_(row) {}

    std::string_view text(RowField field) const {
        const auto& text = texts_[index_of(field)];
        return text ? *text : std::string_view();
    }

    void unreadable(RowField field, std::string sentence) {
        row_.unread[index_of(field)] = true;
        row_.faults.push_back(RowFault{row_field_name(field), std::move(sentence)});
    }

    // Empty and unreadable fields give nothing.
    std::optional<std::int64_t> integer(RowField field) {
        const ReadInteger read = read_integer(text(field));
        if (read.status == IntegerText::read) {
            return read.value;
        }
        if (read.status != IntegerText::empty) {
            unreadable(field, integer_fault(text(field), read.status));
        }
        return std::nullopt;
    }

    // False when the field could not be read.
    bool counts(RowField field, std::vector<std::int64_t>& out) {
        ReadCounts read = read_counts(text(field));
        if (!read.readable) {
            unreadable(field, std::move(read.fault));
            return false;
        }
        out = std::move(read.counts);
        return true;
    }

private:
    const RowTexts& texts_;
    RowRequest& row_;
};

bool count_field(RowField field) {
    return field == RowField::chiastic || field == RowField::nonchiastic;
}

// Where a fault is told among the others: by the field list, a passage's
// columns where the counts stand, then the request's fields no row gives,
// in the API's order.
std::size_t rank(const RowFault& fault) {
    if (const std::optional<RowField> field = row_field_named(fault.field)) {
        return index_of(*field);
    }
    if (passage_column_named(fault.field)) {
        return index_of(RowField::chiastic);
    }
    return row_field_count;
}

bool holds_text(const std::optional<std::string_view>& text) {
    return text && !trim_blanks(*text).empty();
}

// "chiastic", "nonchiastic" or both: the count fields that hold anything.
std::string given_counts(const RowTexts& texts) {
    std::string out;
    for (const RowField field : {RowField::chiastic, RowField::nonchiastic}) {
        if (holds_text(texts[index_of(field)])) {
            out += out.empty() ? "" : " and ";
            out += row_field_name(field);
        }
    }
    return out;
}

// The row's passage read into `row`, where it is described by one.
void read_passage_columns(const RowTexts& texts, const PassageTexts& columns, RowRequest& row) {
    const auto& passage = columns[index_of(PassageColumn::passage)];
    const auto& labels = columns[index_of(PassageColumn::chiastic_labels)];
    const bool chiastic_column = texts[index_of(RowField::chiastic)].has_value();
    if (!passage || (trim_blanks(*passage).empty() && chiastic_column)) {
        if (holds_text(labels)) {
            row.faults.push_back(
                RowFault{passage_column_name(PassageColumn::chiastic_labels),
                         "named, but the row has no passage (they name elements of its passage)"});
        }
        return;
    }
    const std::string counts = given_counts(texts);
    if (!counts.empty() &&
        (row.unread[index_of(RowField::chiastic)] || row.unread[index_of(RowField::nonchiastic)])) {
        // The counts are checked as given; the passage waits until it is
        // the row's only description.
        row.faults.push_back(
            RowFault{passage_column_name(PassageColumn::passage),
                     "given beside counts in " + counts +
                         " (a row is described by its counts or by a passage, not both)"});
        return;
    }
    row.from_passage = true;
    PassageRequest request;
    request.text = std::string(*passage);
    if (labels) {
        request.chiastic_labels = split_labels(*labels);
    }
    request.d = row.request.d;
    // A d that could not be read is passed as 0, which no passage refuses.
    Passage read = read_passage(request);
    for (PassageFault& fault : read.faults) {
        row.faults.push_back(RowFault{passage_field_name(fault.field), std::move(fault.sentence)});
    }
    if (!read.faults.empty()) {
        return;
    }
    // Counts beside the passage are accepted where they are its own, as a
    // result table read back has them; others would say two things.
    const std::vector<std::int64_t> given_chiastic = row.request.chiastic;
    const std::vector<std::int64_t> given_nonchiastic = row.request.nonchiastic;
    describe(read, row.request);
    if (!counts.empty() &&
        (given_chiastic != row.request.chiastic || given_nonchiastic != row.request.nonchiastic)) {
        row.faults.push_back(
            RowFault{passage_column_name(PassageColumn::passage),
                     "given beside counts in " + counts + " that are not its own, " +
                         description_text(row.request) +
                         " (a row is described by its counts or by a passage, not both)"});
        return;
    }
    row.passage = PassageSummary{std::move(read.structure), std::move(read.dropped), read.named,
                                 std::string(*passage), labels ? std::string(*labels) : ""};
}

}  // namespace

std::string unknown_method(std::string_view text) {
    std::string sentence = quoted_excerpt(text);
    sentence.append(" is not ").append(method_names());
    return sentence;
}

Method default_method(bool r_given) { return r_given ? Method::estimate : Method::automatic; }

RowRequest read_row(const RowTexts& texts, const Request& settings) {
    return read_row(texts, PassageTexts{}, settings);
}

RowRequest read_row(const RowTexts& texts, const PassageTexts& passage, const Request& settings) {
    RowRequest row;
    row.request = settings;
    Request& request = row.request;
    Reader reader(texts, row);

    row.label = std::string(reader.text(RowField::label));
    if (const std::size_t bad = first_invalid_utf8(row.label); bad != row.label.size()) {
        reader.unreadable(RowField::label,
                          "not valid UTF-8 (byte " + std::to_string(bad + 1) + ")");
    }
    const bool chiastic_read = reader.counts(RowField::chiastic, request.chiastic);
    const bool nonchiastic_read = reader.counts(RowField::nonchiastic, request.nonchiastic);
    if (!chiastic_read || !nonchiastic_read) {
        // Half a description would be checked as a whole one.
        request.chiastic.clear();
        request.nonchiastic.clear();
    }
    request.r = reader.integer(RowField::r);
    request.d = reader.integer(RowField::d).value_or(0);
    request.N = reader.integer(RowField::N);
    request.M = reader.integer(RowField::M);

    const std::string_view method = trim_blanks(reader.text(RowField::method));
    if (method.empty()) {
        request.method = default_method(!trim_blanks(reader.text(RowField::r)).empty());
    } else if (const std::optional<Method> named = method_named(method)) {
        request.method = *named;
    } else {
        // Checked as an estimate, which asks nothing of the counts; what
        // the method would need of r is not said.
        request.method = Method::estimate;
        reader.unreadable(RowField::method, unknown_method(method));
    }
    read_passage_columns(texts, passage, row);
    return row;
}

std::vector<RowFault> row_faults(const RowRequest& row, const std::vector<Fault>& api) {
    const auto unread = [&](RowField field) { return row.unread[index_of(field)]; };
    const bool counts_unread = unread(RowField::chiastic) || unread(RowField::nonchiastic);
    // Without r the only fault on it is what the method needs of it.
    const bool r_needs_unsaid = unread(RowField::method) && !row.request.r;
    // A passage row's counts and d are its passage's, which checked them
    // (or, with faults, gave none).
    const bool passage_row = row.from_passage;
    std::vector<RowFault> faults = row.faults;
    for (const Fault& fault : api) {
        const std::optional<RowField> field = row_field_of(fault.field);
        if (field && (unread(*field) || (counts_unread && count_field(*field)) ||
                      (r_needs_unsaid && *field == RowField::r) ||
                      (passage_row && (count_field(*field) || *field == RowField::d)))) {
            continue;
        }
        faults.push_back(
            RowFault{field ? row_field_name(*field) : field_name(fault.field), fault.sentence});
    }
    std::stable_sort(faults.begin(), faults.end(),
                     [](const RowFault& a, const RowFault& b) { return rank(a) < rank(b); });
    return faults;
}

CheckedRow check_row(const RowTexts& texts, const Request& settings) {
    return check_row(texts, PassageTexts{}, settings);
}

CheckedRow check_row(const RowTexts& texts, const PassageTexts& passage, const Request& settings) {
    CheckedRow checked;
    checked.row = read_row(texts, passage, settings);
    Request& request = checked.row.request;
    Checked api = check(request);
    // A result table read back gives an exact row's r as the arrangements
    // it counted: that r is the row's own, not a request to draw.
    if (request.method == Method::exact && request.r && *request.r > 0 &&
        static_cast<std::uint64_t>(*request.r) == api.facts.arrangements) {
        request.r.reset();
        api = check(request);
    }
    checked.faults = row_faults(checked.row, api.faults);
    checked.facts = api.facts;
    return checked;
}

}  // namespace chiasm::fields
