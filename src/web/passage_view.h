// A passage as the page shows it: read through the library as it is
// typed, and answered as JSON with everything the page draws (the labels in
// order, the structure, the elements and their counts, what was dropped)
// and the counts fields it fills, so that its calculation is that of the
// counts row it stands for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chiasm::web {

// The passage `text` read with the named `chiastic_labels` (a field's text,
// empty for the passage's own deepest structure) and `d` (an integer
// field's text, empty for 0). The answer: {"faults":[{field, sentence}]}
// where there is any fault; else the faults (none), "labels" (primes
// folded), "tokens" (as typed, where they stand one for one), "named",
// "structure" [{label, left, right}], "chiastic" and "nonchiastic"
// [{label, count, positions}], "dropped", "d", and "counts", the texts of
// the counts fields ({chiastic, nonchiastic, d}).
std::string passage_json(std::string_view text, std::string_view chiastic_labels,
                         std::string_view d);

}  // namespace chiasm::web
