// Numbers leave as Python numbers with the very bits the API computed: a
// row value's shortest decimal reads back as the same double.
#include "python/python_values.h"

#include <charconv>

#include <pybind11/stl.h>

#include "fields/integer_text.h"

namespace chiasm::python {

namespace py = pybind11;

namespace {

// Gives (label, [positions]) tuples in the order the passage holds its elements.
py::list element_list(const std::vector<PassageElement>& elements) {
    py::list out;
    for (const PassageElement& element : elements) {
        py::list positions;
        for (const std::int32_t at : element.positions) {
            positions.append(at);
        }
        out.append(py::make_tuple(element.label, positions));
    }
    return out;
}

}  // namespace

// The faults list, not the returned value, tells whether the text was read. The fault keeps `name`
// as a view, so its characters have to outlive the list.
std::int64_t integer_argument(std::string_view name, const std::string& text,
                              std::int64_t otherwise, std::vector<fields::RowFault>& faults) {
    const fields::ReadInteger read = fields::read_integer(text);
    if (read.status == fields::IntegerText::read) {
        return read.value;
    }
    if (read.status != fields::IntegerText::empty) {
        faults.push_back(fields::RowFault{name, fields::integer_fault(text, read.status)});
    }
    return otherwise;
}

py::object text_object(const std::string& text) {
    // surrogatepass lets the three bytes of a lone surrogate through, which strict decoding
    // refuses: ED A0 80 becomes U+D800.
    PyObject* object =
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogatepass");
    if (object == nullptr) {
        throw py::error_already_set();
    }
    // The decoder returned a new reference; steal takes it over without adding another, which
    // would leak the string.
    return py::reinterpret_steal<py::object>(object);
}

Request read_settings(const SettingTexts& texts, std::vector<fields::RowFault>& faults) {
    Request settings;
    // An empty or unreadable seed leaves the request's own default.
    settings.seed = integer_argument(field_name(Field::seed), texts.seed, settings.seed, faults);
    settings.threads = integer_argument(field_name(Field::threads), texts.threads, 0, faults);
    const std::int64_t limit =
        integer_argument(field_name(Field::exact_limit), texts.exact_limit, 0, faults);
    // Tested before the cast to unsigned, where -1 would turn into 18446744073709551615, an
    // enormous limit. A text that did not fit has given 0 here and its own fault above.
    if (limit < 0) {
        faults.push_back(
            fields::RowFault{field_name(Field::exact_limit),
                             std::to_string(limit) + " is negative (0 for the default)"});
    } else {
        settings.exact_limit = static_cast<std::uint64_t>(limit);
    }
    settings.confidence = texts.confidence;
    settings.exact_time = texts.exact_time;
    settings.depth_distribution = texts.distribution;
    return settings;
}

py::list fault_list(const std::vector<fields::RowFault>& faults) {
    py::list out;
    for (const fields::RowFault& fault : faults) {
        out.append(py::make_tuple(std::string(fault.field), fault.sentence));
    }
    return out;
}

// pybind11 takes no 128-bit integer: Python's own int reads the digits.
py::object python_int(WideCount value) {
    // The value goes through its decimal digits in base 10, so no bits are lost beyond 64.
    return py::reinterpret_steal<py::object>(
        PyLong_FromString(decimal_text(value).c_str(), nullptr, 10));
}

py::dict result_dict(const Result& result) {
    py::dict out;
    out["method"] = std::string(method_name(result.method));
    out["s"] = result.s;
    out["target"] = result.target_levels;
    out["depth"] = result.search_depth;
    // Under the closed method K and r are given as None, whatever the result holds in them.
    const bool counted = result.method != Method::closed;
    out["K"] = counted ? python_int(result.K) : py::none();
    out["r"] = counted ? python_int(result.r) : py::none();
    out["L"] = result.L;
    out["L_margin"] = result.L_margin;
    // The tuple is made a py::object, since a tuple and None have no common type for the
    // conditional.
    out["fraction"] = result.L_fraction
                          ? py::object(py::make_tuple(python_int(result.L_fraction->numerator),
                                                      python_int(result.L_fraction->denominator)))
                          : py::none();
    out["L_low"] = result.L_interval.low;
    out["L_high"] = result.L_interval.high;
    out["fallback"] = result.exact_passed
                          ? py::object(py::str(exact_passed_sentence(*result.exact_passed)))
                          : py::none();
    out["p_value"] = result.p_value;
    // Without has_P all four P values become None, so that a number left in the result cannot be
    // taken for a likelihood.
    const auto p = [&](double value) {
        return result.has_P ? py::object(py::float_(value)) : py::none();
    };
    out["P"] = p(result.P);
    out["P_margin"] = p(result.P_margin);
    out["P_low"] = p(result.P_interval.low);
    out["P_high"] = p(result.P_interval.high);
    // An empty distribution is told as None, not as an empty list.
    if (result.depth_distribution.empty()) {
        out["H"] = py::none();
    } else {
        py::list H;
        for (const std::uint64_t count : result.depth_distribution) {
            H.append(count);
        }
        out["H"] = H;
    }
    out["threads"] = result.threads;
    return out;
}

py::dict passage_dict(const Passage& passage) {
    py::dict out;
    out["labels"] = passage.labels;
    py::list structure;
    for (const StructureLevel& level : passage.structure) {
        structure.append(py::make_tuple(level.label, level.left, level.right));
    }
    out["structure"] = structure;
    out["structure_text"] = structure_text(passage.structure);
    out["chiastic"] = element_list(passage.chiastic);
    out["nonchiastic"] = element_list(passage.nonchiastic);
    out["dropped"] = passage.dropped;
    out["d"] = passage.d;
    out["named"] = passage.named;
    return out;
}

py::object python_value(const fields::RowValue& value) {
    switch (value.kind) {
    case fields::ValueKind::empty:
        return py::none();
    case fields::ValueKind::number: {
        // Only digits and minus signs make an int: -12 is one, while the point in 0.5, the e in
        // 1e-05 and the letters of nan send them on to the float below.
        const bool integer = value.text.find_first_not_of("-0123456789") == std::string::npos;
        if (integer) {
            // Python parses the digits itself, so an integer beyond 64 bits keeps its full value.
            PyObject* number = PyLong_FromString(value.text.c_str(), nullptr, 10);
            if (number == nullptr) {
                throw py::error_already_set();
            }
            return py::reinterpret_steal<py::object>(number);
        }
        // from_chars, not strtod: the user's locale may have set another
        // decimal point.
        double number = 0.0;
        std::from_chars(value.text.data(), value.text.data() + value.text.size(), number);
        return py::float_(number);
    }
    default:
        return text_object(value.text);
    }
}

}  // namespace chiasm::python
