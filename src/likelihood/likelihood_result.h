// A likelihood with its margin of error, as both computations return it.
#pragma once

namespace chiasm {

struct LikelihoodResult {
    double likelihood = 0.0;
    double margin = 0.0;
};

}  // namespace chiasm
