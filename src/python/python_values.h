// Between Python's values and the calculation API's: the settings every
// call shares read from their texts, faults as (argument, sentence) pairs,
// a result and a row's values as Python objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <pybind11/pybind11.h>

#include "chiasm/calculation.h"
#include "chiasm/passage.h"
#include "fields/row_request.h"
#include "fields/row_values.h"

namespace chiasm::python {

// The settings of a call, as the package passes them: seed, threads and
// exact_limit as the decimal text of Python ints (which may be of any
// size), confidence and exact_time floats, distribution a bool.
struct SettingTexts {
    std::string seed;
    std::string threads;
    std::string exact_limit;
    double confidence = 0.95;
    bool distribution = false;
    double exact_time = 0.0;
};

// The integer of an argument's text (a Python int of any size): its
// value, or `otherwise` with the reader's fault under `name` where it
// does not fit 64 bits; `otherwise` alone for an empty text.
std::int64_t integer_argument(std::string_view name, const std::string& text,
                              std::int64_t otherwise, std::vector<fields::RowFault>& faults);

// The settings in a request, and what could not be read into it (an
// integer beyond 64 bits, a negative exact limit): the API checks the rest.
Request read_settings(const SettingTexts& texts, std::vector<fields::RowFault>& faults);

// [(argument, sentence), ...]
pybind11::list fault_list(const std::vector<fields::RowFault>& faults);

// The result's values by name (none of them text): method, s, target,
// depth, K, r, L, L_margin, fraction (numerator, denominator) or None,
// L_low, L_high, p_value, P, P_margin, P_low, P_high (None without N and
// M), H (a list, or None), threads.
pybind11::dict result_dict(const Result& result);

// The passage as read: labels, structure [(label, left, right)], chiastic
// and nonchiastic [(label, [positions])], dropped, d, named.
pybind11::dict passage_dict(const Passage& passage);

// Text as Python holds it: UTF-8, where a lone surrogate's bytes come
// back as the surrogate the package sent them for.
pybind11::object text_object(const std::string& text);

// A row value as Python holds it: None where empty, int or float for a
// number, str for anything else (a list of numbers as its text).
pybind11::object python_value(const fields::RowValue& value);

}  // namespace chiasm::python
