// The calculation API's progress, told to Python: the user's callback
// called with the GIL held, Ctrl-C seen, and whatever either raised kept
// to be raised once the work has stopped.
#pragma once

#include <cstdint>
#include <optional>

#include <pybind11/pybind11.h>

#include "chiasm/calculation.h"

namespace chiasm::python {

class PythonProgress {
public:
    // `callback`: None, or called as callback(done, total); a result that
    // is not None and is false asks the work to stop.
    explicit PythonProgress(pybind11::object callback) : callback_(std::move(callback)) {}

    // Called by the API on the thread that called it, which holds no GIL
    // while the work runs. Returns false to stop the work.
    bool operator()(std::uint64_t done, std::uint64_t total);

    // The work of another part (a table's rows) counted as `done` of
    // `total` while this one runs.
    void set_scale(std::uint64_t done, std::uint64_t total) {
        scaled_ = true;
        done_ = done;
        total_ = total;
    }

    // Raises what the callback or a signal handler raised, if anything;
    // needs the GIL.
    void raise_pending();

private:
    pybind11::object callback_;
    std::optional<pybind11::error_already_set> error_;
    bool stopped_ = false;
    bool scaled_ = false;
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
};

// chiasm::calculate with the GIL released and `progress` told, then what
// the callback or a signal raised raised here; std::bad_alloc (Python's
// MemoryError) where the work found no memory. A cancelled answer is the
// caller's to report.
Answer calculate_in_python(const Request& request, PythonProgress& progress);

}  // namespace chiasm::python
