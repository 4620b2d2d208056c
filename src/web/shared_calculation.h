// A calculation of the page shared among its workers, each with an engine
// of its own, through the calculation API's shared estimate: the plan, the
// states that start runs, a run counted, and the answer finished from the
// summed counts, which is calculate_json's for the same fields. The fields
// come as for calculate_json, the rest as JSON messages (see JsonMessage),
// and every answer is JSON; a message the engine cannot take is answered
// {"failure": sentence}.
#pragma once

#include <string>
#include <string_view>

#include "chiasm/calculation.h"
#include "web/page_fields.h"

namespace chiasm::web {

// {"faults":[...],"split":false} where the fields have faults or the
// calculation is not shared (calculate_json computes it whole); else
// {"faults":[],"split":true,"r":r,"start":[34 integers],"depths":q}, depths
// the depth distribution's length where it is asked, else 0.
std::string plan_json(const PageFields& fields, const Request& settings);

// {"from":[state],"runs":[lengths]} to {"states":[[state],...]}: the
// state after each run in turn.
std::string run_states_json(const PageFields& fields, const Request& settings,
                            std::string_view message);

// {"start":[state],"rearrangements":n} to {"reached":K,"rearrangements":n,
// "depth_distribution":[H...],"after":[state]}, the depth distribution
// empty where not asked; `progress` is told the run's own work (its answer
// is not heeded: the page stops a run by ending its worker).
std::string count_run_json(const PageFields& fields, const Request& settings,
                           std::string_view message, const ProgressCallback& progress);

// {"reached":K,"rearrangements":r,"depth_distribution":[H...],"threads":w},
// the runs' counts summed, to calculate_json's answer for the fields, with
// `seconds` as its time.
std::string finish_json(const PageFields& fields, const Request& settings, std::string_view message,
                        double seconds);

}  // namespace chiasm::web
