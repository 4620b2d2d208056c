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
    std::vector<RowFault> faults;                   // the fields that could not be read
    std::array<bool, row_field_count> unread = {};  // such fields, passed as absent
};

// The method of a row whose method field is empty: the estimate where r
// is given; else `auto`, which is the closed form for a simple chiasm and
// the exact count where it is allowed.
Method default_method(bool r_given);

// The fields read into a copy of `settings`, which gives what a row does
// not: the seed, the threads, the confidence, the exact limit and whether
// to fill the depth distribution.
RowRequest read_row(const RowTexts& texts, const Request& settings);

// The row's own faults and those the API found in its request (`api`),
// in the order of the field list, others after. None on a field that
// could not be read, none on the counts where either count field could not
// be read (both are then passed as empty), and none on what a method that
// could not be read would need of r.
std::vector<RowFault> row_faults(const RowRequest& row, const std::vector<Fault>& api);

struct CheckedRow {
    RowRequest row;
    std::vector<RowFault> faults;  // none: the request may be computed
    Facts facts;                   // from the API's check
};

// read_row, then chiasm::check. Throws std::bad_alloc, as check does.
CheckedRow check_row(const RowTexts& texts, const Request& settings);

}  // namespace chiasm::fields
