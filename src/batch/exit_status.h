// chiasm-batch's exit statuses beyond 0, and the report of a refused write
// to standard output, which every part of the program gives alike.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace chiasm::batch {

inline constexpr int status_bad_input = 1;
inline constexpr int status_usage = 2;
inline constexpr int status_output_failed = 3;
inline constexpr int status_no_memory = 4;
// With --keep-going: every row was written, but some were set apart (their
// status says why).
inline constexpr int status_rows_failed = 5;
// A row's exact count passed its time budget (method exact, or auto
// without r to estimate instead); the rows before it are written.
inline constexpr int status_budget_passed = 6;

// The line for standard error when `output` (standard output, or the
// file of --output) refused a write with `error` (an errno value).
inline std::string output_refused(std::string_view output, int error) {
    return "chiasm-batch: " + std::string(output) + ": " + std::strerror(error) + "\n";
}
inline std::string output_refused(int error) { return output_refused("standard output", error); }

}  // namespace chiasm::batch
