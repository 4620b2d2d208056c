// One chiasm's fields read from text into a calculation request, and the
// row's faults: what could not be read, then what the API finds wrong with
// the rest. Every limit and its sentence is the API's; a field that could
// not be read is passed as absent and said once, as unreadable, so that no
// message follows from a value that was never given.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chiasm/calculation.h"
#include "fields/field_list.h"
#include "fields/passage_columns.h"

namespace chiasm::fields {

// A row's texts by field; absent where the table has no such column.
using RowTexts = std::array<std::optional<std::string_view>, row_field_count>;

struct RowFault {
    std::string_view field;  // the field's name: a row field's, else the API's
    std::string sentence;    // what is wrong, and the limit it breaks
};

struct RowRequest {
    std::string label;
    Request request;
    // The fields that could not be read, and the faults of a passage.
    std::vector<RowFault> faults;
    std::array<bool, row_field_count> unread = {};  // such fields, passed as absent
    // Described by a passage, read or not: the passage's faults are its own
    // and the API's on the counts and d would follow from counts never given.
    bool from_passage = false;
    // A passage read: its counts and d are in `request`, and this is what
    // its output adds.
    std::optional<PassageSummary> passage;
};

// "auto, estimate, exact or closed", from the API's names.
std::string method_names();

// What is wrong with a method of no such name: "'fast' is not auto,
// estimate, exact or closed".
std::string unknown_method(std::string_view text);

// The method of a row whose method field is empty: the estimate where r
// is given; else `auto`, which is the closed form for a simple chiasm and
// the exact count where it is allowed.
Method default_method(bool r_given);

// The fields read into a copy of `settings`, which gives what a row does
// not: the seed, the threads, the confidence, the exact limit and whether
// to fill the depth distribution.
RowRequest read_row(const RowTexts& texts, const Request& settings);

// The same with a passage's columns. A row is described by its passage
// where that is not empty, or where the table has no chiastic column;
// its counts and d are then the passage's (read_passage and describe), so
// that it computes as the counts row it stands for. A passage beside
// counts, and chiastic labels without a passage, are faults.
RowRequest read_row(const RowTexts& texts, const PassageTexts& passage, const Request& settings);

// The row's own faults and those the API found in its request (`api`),
// in the order of the field list (a passage's columns where the counts
// stand), others after. None on a field that could not be read, none on
// the counts where either count field could not be read (both are then
// passed as empty), none on what a method that could not be read would
// need of r, and none on the counts or d of a passage row: its passage
// checks them.
std::vector<RowFault> row_faults(const RowRequest& row, const std::vector<Fault>& api);

struct CheckedRow {
    RowRequest row;
    std::vector<RowFault> faults;  // none: the request may be computed
    Facts facts;                   // from the API's check
};

// read_row, then chiasm::check. Throws std::bad_alloc, as check does.
CheckedRow check_row(const RowTexts& texts, const Request& settings);
CheckedRow check_row(const RowTexts& texts, const PassageTexts& passage, const Request& settings);

}  // namespace chiasm::fields
