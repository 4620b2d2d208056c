// The compiled part of the Python package, chiasm._chiasm: calls of the
// calculation API and the passage reader with the GIL released. The
// package's Python part turns their plain values into its result objects
// and exceptions; the texts of every fault are the API's and the fields'.
#include <map>
#include <string>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "chiasm/calculation.h"
#include "chiasm/passage.h"
#include "fields/field_list.h"
#include "fields/passage_columns.h"
#include "fields/row_request.h"
#include "python/python_progress.h"
#include "python/python_values.h"
#include "python/table.h"

namespace chiasm::python {

namespace py = pybind11;

namespace {

// One chiasm from its fields' texts by name (chiasm-batch's column names,
// "passage" and "chiastic_labels" among them); absent names are absent
// fields. Returns {"faults": [...]}, {"status": "cancelled"}, or
// {"result": {...}, "chiastic": [...], "nonchiastic": [...], "d": d}
// with "passage": {...} for a passage.
py::dict compute(const std::map<std::string, std::string>& given, const SettingTexts& setting_texts,
                 py::object progress) {
    py::dict out;
    std::vector<fields::RowFault> faults;
    // Faults of the settings do not end the call here: the row is checked too, so that one answer
    // carries both kinds.
    const Request settings = read_settings(setting_texts, faults);
    fields::RowTexts texts;
    fields::PassageTexts passage_texts;
    for (const auto& [name, text] : given) {
        if (const std::optional<fields::RowField> field = fields::row_field_named(name)) {
            texts[fields::index_of(*field)] = text;
        } else if (const std::optional<fields::PassageColumn> column =
                       fields::passage_column_named(name)) {
            passage_texts[fields::index_of(*column)] = text;
        } else {
            // An unknown name is raised as KeyError instead of joining the faults, and ends the
            // call before the row is checked.
            throw py::key_error("no field named '" + name + "'");
        }
    }
    fields::CheckedRow row = fields::check_row(texts, passage_texts, settings);
    // The row's faults go in front of the settings': a fault on L and one on the seed come out as
    // L, seed.
    faults.insert(faults.begin(), row.faults.begin(), row.faults.end());
    if (!faults.empty()) {
        out["faults"] = fault_list(faults);
        return out;
    }
    const Request& request = row.row.request;
    // No set_scale here, so the callback is told the API's own done and total.
    PythonProgress bridge(std::move(progress));
    // An exception from the callback or from Ctrl-C is thrown out of this call, so a cancelled
    // status below means that the callback asked to stop by its answer.
    const Answer answer = calculate_in_python(request, bridge);
    if (answer.result.status == Status::cancelled) {
        out["status"] = "cancelled";
        return out;
    }
    if (answer.result.status == Status::budget_passed) {
        out["status"] = "budget_passed";
        out["message"] = exact_passed_sentence(answer.result.exact_passed.value_or(ExactPassed{}));
        return out;
    }
    out["result"] = result_dict(answer.result);
    out["chiastic"] = request.chiastic;
    out["nonchiastic"] = request.nonchiastic;
    out["d"] = request.d;
    if (row.row.passage) {
        // The passage is read here for what passage_dict shows; the likelihood is already in the
        // result. It takes d from the request, so both parts of the answer speak of the same d.
        PassageRequest passage;
        passage.text = row.row.passage->text;
        passage.chiastic_labels = split_labels(row.row.passage->labels);
        passage.d = request.d;
        out["passage"] = passage_dict(read_passage(passage));
    }
    return out;
}

// P alone from L and the texts of N and M. Returns {"faults": [...]} or
// {"P": P}.
py::dict tail(double L, const std::string& N_text, const std::string& M_text) {
    py::dict out;
    std::vector<fields::RowFault> faults;
    // 1 where a text does not fit: only its own fault is told.
    const std::int64_t N = integer_argument(field_name(Field::N), N_text, 1, faults);
    const std::int64_t M = integer_argument(field_name(Field::M), M_text, 1, faults);
    const TailAnswer answer = chiastic_likelihood(L, N, M);
    for (const Fault& fault : answer.faults) {
        faults.push_back(fields::RowFault{field_name(fault.field), fault.sentence});
    }
    // P leaves only without faults, so a value worked out from the 1 put in for an unreadable N or
    // M never reaches the caller.
    if (!faults.empty()) {
        out["faults"] = fault_list(faults);
    } else {
        out["P"] = answer.P;
    }
    return out;
}

// Fills SettingTexts by the order of its members. The first three are all strings, so a change of
// that order would still compile and swap, say, seed and threads.
SettingTexts setting_texts(const std::string& seed, const std::string& threads,
                           const std::string& exact_limit, double confidence, bool distribution,
                           double exact_time) {
    return SettingTexts{seed, threads, exact_limit, confidence, distribution, exact_time};
}

}  // namespace

}  // namespace chiasm::python

// The name has to match the compiled module's file name, or Python's import does not find its
// entry point.
PYBIND11_MODULE(_chiasm, module) {
    namespace py = pybind11;
    using namespace chiasm::python;
    module.doc() = "The compiled calculations of the chiasm package; use the package itself.";
    // The settings come as separate arguments and are gathered into one SettingTexts. The py::arg
    // names are bound by position, so they have to stay in the order of the lambda's parameters.
    module.def(
        "compute",
        [](const std::map<std::string, std::string>& texts, const std::string& seed,
           const std::string& threads, const std::string& exact_limit, double confidence,
           bool distribution, double exact_time, py::object progress) {
            return compute(
                texts,
                setting_texts(seed, threads, exact_limit, confidence, distribution, exact_time),
                std::move(progress));
        },
        "One chiasm from its fields' texts.", py::arg("texts"), py::arg("seed"), py::arg("threads"),
        py::arg("exact_limit"), py::arg("confidence"), py::arg("distribution"),
        py::arg("exact_time"), py::arg("progress"));
    // Takes the same six settings as compute, with the table's own method, keep_going and adjust
    // beside them. The GIL is held on entry; calculate_in_python releases it around each row's
    // calculation.
    module.def(
        "table",
        [](const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows,
           const std::string& seed, const std::string& threads, const std::string& exact_limit,
           double confidence, bool distribution, double exact_time, const std::string& method,
           bool keep_going, const std::string& adjust, py::object progress) {
            TableSettings settings;
            settings.settings =
                setting_texts(seed, threads, exact_limit, confidence, distribution, exact_time);
            settings.method = method;
            settings.keep_going = keep_going;
            settings.adjust = adjust;
            return compute_table(names, rows, settings, std::move(progress));
        },
        "A table's rows of texts under its column names.", py::arg("names"), py::arg("rows"),
        py::arg("seed"), py::arg("threads"), py::arg("exact_limit"), py::arg("confidence"),
        py::arg("distribution"), py::arg("exact_time"), py::arg("method"), py::arg("keep_going"),
        py::arg("adjust"), py::arg("progress"));
    // N and M come as texts so that a Python int beyond 64 bits becomes a fault on its field
    // instead of failing in the argument conversion.
    module.def("tail", &tail, "P alone from L and the texts of N and M.", py::arg("L"),
               py::arg("N"), py::arg("M"));
    module.def(
        "version", [] { return std::string(chiasm::version()); },
        "The library's version, MAJOR.MINOR.PATCH.");
}
