// The page's engine as its worker calls it: the field list, the check of
// the fields as they are typed, and a calculation, whole or shared among
// workers, each answered as JSON.
// One engine serves one worker, a call at a time.
#pragma once

#include <string>
#include <string_view>

#include "chiasm/calculation.h"
#include "web/distribution_cost.h"
#include "web/page_fields.h"

namespace chiasm::web {

class PageEngine {
public:
    explicit PageEngine(Request settings = page_settings(), EstimateTimer timer = timed_estimate);

    // The faults and facts of the fields (see check_json); the depth
    // distribution's trial where the method is estimate and the counts
    // and d are valid.
    std::string check(const PageFields& fields);

    // See calculate_json.
    std::string calculate(const PageFields& fields, const ProgressCallback& progress);

    // A calculation shared among workers: see shared_calculation.h.
    std::string plan(const PageFields& fields) const;
    std::string run_states(const PageFields& fields, std::string_view message) const;
    std::string count_run(const PageFields& fields, std::string_view message,
                          const ProgressCallback& progress) const;
    std::string finish(const PageFields& fields, std::string_view message, double seconds) const;

    const Request& settings() const { return settings_; }

private:
    Request settings_;
    DistributionAdvisor advisor_;
};

// The answer to a call whose fields the engine could not take: not as
// many texts as the field list holds.
std::string unreadable_fields_json();

}  // namespace chiasm::web
