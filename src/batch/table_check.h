// A table checked record by record: its header mapped to columns, then each
// row checked and handed on at once, so that nothing of a table is held but
// its text. Every fault is "SOURCE:LINE: column: what is wrong".
#pragma once

#include <string>
#include <string_view>

#include "batch/chiasm_row.h"
#include "batch/row_check.h"

namespace chiasm::batch {

// What a check hands on, in line order.
class TableVisitor {
public:
    // A row with no fault; returns false to stop the check.
    virtual bool passed(ChiasmRow& row) = 0;
    // One fault, a whole message line without its end.
    virtual void fault(const std::string& message) = 0;

protected:
    ~TableVisitor() = default;
};

// Checks the table `text` from `source` (as messages name it). Returns false
// when the visitor stopped it.
bool check_table(std::string_view text, std::string_view source, const CheckSettings& settings,
                 TableVisitor& visitor);

}  // namespace chiasm::batch
