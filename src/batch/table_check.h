// A table checked record by record: its header mapped to the fields, then
// each row read and checked by the API and handed on at once, so that
// nothing of a table is held but its text. Every fault is
// "SOURCE:LINE: field: what is wrong".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chiasm/calculation.h"
#include "fields/row_request.h"
#include "fields/row_values.h"
#include "fields/table_columns.h"

namespace chiasm::batch {

using fields::ExtraColumn;
using fields::fault_status;

// A row with faults, as it is set apart: its cells as given, and what is
// wrong with it.
struct FailedRow {
    fields::RowCells cells;
    std::vector<std::string> extra;  // the unknown columns' cells, in their order
    std::string status;              // its faults: "field: sentence", joined by "; "
    std::size_t messages = 0;        // the fault lines told for it
};

// What a check hands on, in line order.
class TableVisitor {
public:
    // A header that maps, on `line`: the columns the program does not know,
    // before any of its rows. Returns false to stop the check.
    virtual bool header(std::int64_t /*line*/, const std::vector<ExtraColumn>& /*extra*/) {
        return true;
    }
    // A row with no fault and its unknown columns' cells; returns false to
    // stop the check.
    virtual bool passed(std::int64_t line, fields::CheckedRow& row,
                        std::vector<std::string>& extra) = 0;
    // A row with faults, after the messages of its faults; returns false to
    // stop the check.
    virtual bool failed(std::int64_t /*line*/, FailedRow& /*row*/) { return true; }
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
// read into a copy of `settings`; `method` (where not empty) fills the
// rows' empty method cells. The columns a result table adds to its inputs
// are ignored, every other unknown column is passed on. A record that
// cannot be read, or has another number of fields than the header, is a
// failed row. Returns false when the visitor stopped it.
bool check_table(std::string_view text, std::string_view source, const Request& settings,
                 TableVisitor& visitor, std::string_view method = {});

}  // namespace chiasm::batch
