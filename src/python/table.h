// A table of chiasms from Python: rows of cells under chiasm-batch's
// column names, read, checked and computed as chiasm-batch does, with its
// result columns and the user's own columns in their places.
#pragma once

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "python/python_values.h"

namespace chiasm::python {

struct TableSettings {
    SettingTexts settings;
    std::string method;  // for the rows whose method is empty; empty: none
    bool keep_going = false;
    std::string adjust;  // "", "holm" or "bh"
};

// Every cell as text ("" where empty). Returns one of:
//   {"faults": [(argument, sentence)]}: the settings' faults;
//   {"header_faults": [sentence]};
//   {"row_faults": [(row, [(field, sentence)])]}: without keep_going,
//     every faulty row (0-based), nothing computed;
//   {"status": "cancelled"};
//   {"columns": [name], "extra_from": [None or input column], "rows":
//     [[value]]}: at an extra column's place a row holds None, to be
//     filled from the input's own cell.
// A progress callback is told the rows done of all the rows.
pybind11::dict compute_table(const std::vector<std::string>& names,
                             const std::vector<std::vector<std::string>>& rows,
                             const TableSettings& settings, pybind11::object progress);

}  // namespace chiasm::python
