// The counts' limits are the calculation's own: the check of a request
// decides them and gives their sentence, and the passage adds the label or
// position where it passes them.
#include "passage/passage_elements.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "calculation/utf8.h"

namespace chiasm {

namespace {

void add(std::vector<PassageFault>& faults, std::string sentence) {
    faults.push_back(PassageFault{PassageField::text, std::move(sentence)});
}

// The passage position of the first repeated occurrence past the limit on
// occurrences, and its label.
std::string first_occurrence_past_limit(const std::vector<std::string>& labels,
                                        const PassageElements& elements) {
    std::vector<bool> repeated(labels.size() + 1, false);
    for (const PassageElement& element : elements.repeated) {
        for (const std::int32_t p : element.positions) {
            repeated[static_cast<std::size_t>(p)] = true;
        }
    }
    std::size_t seen = 0;
    for (std::size_t p = 1; p <= labels.size(); ++p) {
        if (repeated[p] && ++seen > static_cast<std::size_t>(max_occurrences)) {
            return "position " + std::to_string(p) + " (" + text::quoted_excerpt(labels[p - 1]) +
                   ")";
        }
    }
    return {};
}

// The repeated elements' counts as a request's, checked there.
void check_limits(const std::vector<std::string>& labels, const PassageElements& elements,
                  std::vector<PassageFault>& faults) {
    Request counts;
    for (const PassageElement& element : elements.repeated) {
        counts.chiastic.push_back(static_cast<std::int64_t>(element.positions.size()));
    }
    counts.method = Method::estimate;  // nothing but the counts is at stake
    counts.r = 1;
    counts.exact_limit = 1;
    for (const Fault& fault : check(counts).faults) {
        if (fault.field != Field::chiastic && fault.field != Field::nonchiastic) {
            continue;
        }
        if (elements.repeated.size() > static_cast<std::size_t>(max_elements)) {
            const PassageElement& past = elements.repeated[static_cast<std::size_t>(max_elements)];
            add(faults, "the repeated labels pass the limit on elements at " +
                            text::quoted_excerpt(past.label) + " (first at position " +
                            std::to_string(past.positions.front()) + "): " + fault.sentence);
        } else {
            add(faults, "the repeated labels pass the limit on occurrences at " +
                            first_occurrence_past_limit(labels, elements) + ": " + fault.sentence);
        }
    }
}

}  // namespace

bool gather_elements(const std::vector<std::string>& labels, PassageElements& elements,
                     std::vector<PassageFault>& faults) {
    if (labels.empty()) {
        add(faults, "no labels");
        return false;
    }
    std::vector<PassageElement> all;  // by first appearance
    std::unordered_map<std::string_view, std::size_t> index;
    for (std::size_t p = 0; p < labels.size(); ++p) {
        const auto [at, added] = index.try_emplace(labels[p], all.size());
        if (added) {
            all.push_back(PassageElement{labels[p], {}});
        }
        all[at->second].positions.push_back(static_cast<std::int32_t>(p + 1));
    }
    for (PassageElement& element : all) {
        (element.positions.size() >= 2 ? elements.repeated : elements.singles)
            .push_back(std::move(element));
    }
    if (elements.repeated.empty()) {
        add(faults, "no label appears twice, so the passage has no element to mirror");
        return false;
    }
    const std::size_t before = faults.size();
    check_limits(labels, elements, faults);
    return faults.size() == before;
}

}  // namespace chiasm
