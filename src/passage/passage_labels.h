// A passage's text read into its labels: separators, prime marks, UTF-8
// and the limits of a passage's size.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chiasm/passage.h"

namespace chiasm {

// The label without its trailing prime marks (′ ″ ‴ ' ’, any number).
std::string_view fold_primes(std::string_view label);

// Every label of the text in passage order, primes folded; false, with
// the faults on the text, where it is refused.
bool read_labels(std::string_view text, std::vector<std::string>& labels,
                 std::vector<PassageFault>& faults);

}  // namespace chiasm
