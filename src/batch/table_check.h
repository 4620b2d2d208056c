// A table checked record by record: its header mapped to the fields, then
// each row read and checked by the API and handed on at once, so that
// nothing of a table is held but its text. Every fault is
// "SOURCE:LINE: field: what is wrong".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chiasm/calculation.h"
#include "fields/row_request.h"

namespace chiasm::batch {

// What a check hands on, in line order.
class TableVisitor {
public:
    // A row with no fault; returns false to stop the check.
    virtual bool passed(std::int64_t line, fields::CheckedRow& row) = 0;
    // One fault, a whole message line without its end.
    virtual void fault(const std::string& message) = 0;
    // A header that names a passage column, before any of its rows.
    virtual void passage_column() {}

protected:
    ~TableVisitor() = default;
};

// "WHERE: field: sentence", one message line.
std::string fault_message(std::string_view where, const fields::RowFault& fault);

// Checks the table `text` from `source` (as messages name it), each row
// read into a copy of `settings`. Returns false when the visitor stopped it.
bool check_table(std::string_view text, std::string_view source, const Request& settings,
                 TableVisitor& visitor);

}  // namespace chiasm::batch
