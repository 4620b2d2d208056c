/*
 * Turns a caller's list of labels into elements of the passage and tries to nest them as mirrored
 * levels, outermost first. Each name is resolved on its own, and only when all of them resolve are
 * their positions narrowed level by level. Failures become sentences on the chiastic_labels field.
 * The elements handed back are pointers into the caller's PassageElements, which must outlive them
 * and stay unmoved.
 */
#include "passage/named_structure.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calculation/utf8.h"
#include "passage/passage_labels.h"
#include "passage/passage_structure.h"

namespace chiasm {

namespace {

void add(std::vector<PassageFault>& faults, std::string sentence) {
    faults.push_back(PassageFault{PassageField::chiastic_labels, std::move(sentence)});
}

const PassageElement* find(const std::vector<PassageElement>& elements, std::string_view label) {
    const auto at = std::find_if(elements.begin(), elements.end(),
                                 [&](const PassageElement& e) { return e.label == label; });
    return at == elements.end() ? nullptr : &*at;
}

// The named element of the name at `i`, or nothing with a fault.
const PassageElement* named_element(const std::vector<std::string>& names, std::size_t i,
                                    const PassageElements& elements,
                                    std::vector<PassageFault>& faults) {
    const std::string& name = names[i];
    const std::string number = "chiastic label " + std::to_string(i + 1);
    // Malformed bytes are refused first, so the later messages quote only well-formed text.
    if (const std::size_t bad = text::first_invalid_utf8(name); bad != name.size()) {
        add(faults, number + " is not well-formed UTF-8 at byte " + std::to_string(bad + 1));
        return nullptr;
    }
    const std::string_view label = fold_primes(name);
    if (label.empty()) {
        add(faults,
            number + (name.empty() ? " is empty"
                                   : ", " + text::quoted_excerpt(name) + ", is only prime marks"));
        return nullptr;
    }
    // Only earlier names are compared, so a repeat is reported at its second place. Folding makes
    // A and A' the same name.
    for (std::size_t j = 0; j < i; ++j) {
        if (fold_primes(names[j]) == label) {
            add(faults, text::quoted_excerpt(label) + " is named twice, as chiastic labels " +
                            std::to_string(j + 1) + " and " + std::to_string(i + 1));
            return nullptr;
        }
    }
    // Looked up only to give a label with one occurrence its own sentence rather than "is not in
    // the passage".
    if (const PassageElement* once = find(elements.singles, label)) {
        add(faults, text::quoted_excerpt(label) + " appears once, at position " +
                        std::to_string(once->positions.front()) +
                        " (a chiastic element appears at least twice)");
        return nullptr;
    }
    const PassageElement* element = find(elements.repeated, label);
    if (element == nullptr) {
        add(faults, text::quoted_excerpt(label) + " is not in the passage");
    }
    return element;
}

// The levels in the order named, each as wide as the level around it
// allows: where any choice of positions holds them, this one does.
bool mirrored_in_order(const std::vector<const PassageElement*>& chiastic,
                       std::vector<StructureLevel>& structure) {
    // Positions count from 1, so 0 and INT32_MAX leave the outermost level unbounded.
    std::int32_t left = 0;
    std::int32_t right = INT32_MAX;
    for (const PassageElement* element : chiastic) {
        const std::vector<std::int32_t>& at = element->positions;
        // Both bounds are strict: inside a level 1-9, an element at 3, 5 and 12 gives first at 3
        // and past_last at 12, so its level is 3-5.
        const auto first = std::upper_bound(at.begin(), at.end(), left);
        const auto past_last = std::lower_bound(at.begin(), at.end(), right);
        // The first two tests keep the dereferences in range; the third refuses a single position
        // left inside, as with 3 and 12 within 1-9.
        if (first == at.end() || past_last == at.begin() || *first >= *(past_last - 1)) {
            return false;
        }
        left = *first;
        right = *(past_last - 1);
        // Levels pushed before a failure stay in structure, so it is no result after false.
        structure.push_back(StructureLevel{element->label, left, right});
    }
    return true;
}

}  // namespace

bool named_structure(const std::vector<std::string>& names, const PassageElements& elements,
                     std::vector<const PassageElement*>& chiastic,
                     std::vector<StructureLevel>& structure, std::vector<PassageFault>& faults) {
    if (names.size() > static_cast<std::size_t>(max_elements)) {
        // No more can be chiastic than a chiasm has elements: the check's
        // own sentence says so.
        Request probe;
        probe.chiastic.assign(names.size(), 2);
        add(faults,
            std::to_string(names.size()) + " labels named: " + check(probe).faults.at(0).sentence);
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const PassageElement* element = named_element(names, i, elements, faults);
        // The loop goes on after a failure so that each bad name gets its fault. A null is then
        // pushed for it, so chiastic must not be used until ok is tested below.
        ok = ok && element != nullptr;
        chiastic.push_back(element);
    }
    if (!ok) {
        return false;
    }
    if (mirrored_in_order(chiastic, structure)) {
        return true;
    }
    // What the named labels do hold, as the search finds it among them
    // alone, their ids by first appearance.
    std::vector<const PassageElement*> by_first = chiastic;
    // Distinct elements never share a position, so first positions give a strict order; chiastic
    // itself keeps the order named.
    std::sort(by_first.begin(), by_first.end(),
              [](const PassageElement* a, const PassageElement* b) {
                  return a->positions.front() < b->positions.front();
              });
    add(faults,
        "the passage does not hold these labels in mirrored order, outermost first; "
        "the deepest structure they form is " +
            text::escape_controls(structure_text(deepest_structure(by_first, false))));
    return false;
}

}  // namespace chiasm
