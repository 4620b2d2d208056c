// Ctrl-C reaches Python's handler only where Python runs: the API calls
// progress about every 50 ms, and each call gives the handler its turn, so
// an interrupt stops the work within about 0.1 s.
#include "python/python_progress.h"

#include <Python.h>

#include <new>

namespace chiasm::python {

namespace py = pybind11;

bool PythonProgress::operator()(std::uint64_t done, std::uint64_t total) {
    if (error_ || stopped_) {
        return false;
    }
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0) {
        error_.emplace();  // takes the raised error, KeyboardInterrupt for Ctrl-C
        return false;
    }
    if (callback_.is_none()) {
        return true;
    }
    try {
        const py::object answer = scaled_ ? callback_(done_, total_) : callback_(done, total);
        if (!answer.is_none() && !py::bool_(answer)) {
            stopped_ = true;
            return false;
        }
    } catch (py::error_already_set& error) {
        error_.emplace(std::move(error));
        return false;
    }
    return true;
}

void PythonProgress::raise_pending() {
    if (error_) {
        py::error_already_set error = std::move(*error_);
        error_.reset();
        throw error;
    }
}

Answer calculate_in_python(const Request& request, PythonProgress& progress) {
    Answer answer;
    {
        py::gil_scoped_release release;
        answer = calculate(request, [&progress](std::uint64_t done, std::uint64_t total) {
            return progress(done, total);
        });
    }
    progress.raise_pending();
    if (answer.result.status == Status::out_of_memory) {
        throw std::bad_alloc();
    }
    return answer;
}

}  // namespace chiasm::python
