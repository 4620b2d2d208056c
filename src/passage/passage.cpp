// A passage read into the counts it stands for: its labels, its elements,
// then its structure, found or checked, and the split into chiastic and
// nonchiastic elements that follows from it.
#include "chiasm/passage.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "passage/named_structure.h"
#include "passage/passage_elements.h"
#include "passage/passage_labels.h"
#include "passage/passage_structure.h"

namespace chiasm {

namespace {

// d on its own: not negative (the check's sentence), and 0 with named
// labels.
void check_d(const PassageRequest& request, std::vector<PassageFault>& faults) {
    if (request.d < 0) {
        Request probe;  // any counts: a negative d is refused before them
        probe.chiastic = {2};
        probe.d = request.d;
        probe.exact_limit = 1;
        // Only the fault on d is passed on; another would be about the probe, not the passage.
        for (const Fault& fault : check(probe).faults) {
            if (fault.field == Field::d) {
                faults.push_back(PassageFault{PassageField::d, fault.sentence});
            }
        }
    } else if (request.d > 0 && !request.chiastic_labels.empty()) {
        // Named labels are distinct, so there are as many elements as levels and d, the
        // difference, can only be 0.
        faults.push_back(PassageFault{
            PassageField::d, std::to_string(request.d) +
                                 " is not 0: named chiastic labels give each level an element "
                                 "of its own"});
    }
}

// The structure's elements, outermost first by first use.
std::vector<const PassageElement*> elements_of(const std::vector<StructureLevel>& structure,
                                               const PassageElements& elements) {
    // The result points into elements.repeated, so that vector must stay put while it is used.
    std::vector<const PassageElement*> used;
    for (const StructureLevel& level : structure) {
        const auto at =
            std::find_if(elements.repeated.begin(), elements.repeated.end(),
                         [&](const PassageElement& e) { return e.label == level.label; });
        assert(at != elements.repeated.end());
        // An element used by several levels is kept once, at its outermost: levels A, B, A give A,
        // B.
        if (std::find(used.begin(), used.end(), &*at) == used.end()) {
            used.push_back(&*at);
        }
    }
    return used;
}

// The passage's own deepest structure, and with d > 0 d checked against it.
bool found_structure(const PassageRequest& request, const PassageElements& elements,
                     std::vector<const PassageElement*>& chiastic,
                     std::vector<StructureLevel>& structure, std::vector<PassageFault>& faults) {
    std::vector<const PassageElement*> all;
    for (const PassageElement& element : elements.repeated) {
        all.push_back(&element);
    }
    // d is the number of levels beyond the distinct elements, so the search may reuse elements
    // only when d is above 0.
    const bool reuse = request.d > 0;
    structure = deepest_structure(all, reuse);
    chiastic = elements_of(structure, elements);
    const auto levels = static_cast<std::int64_t>(structure.size());
    const auto distinct = static_cast<std::int64_t>(chiastic.size());
    // Levels A, B, A are 3 levels of 2 elements, so only d = 1 passes. Without reuse nothing is
    // compared.
    if (reuse && levels - distinct != request.d) {
        faults.push_back(PassageFault{
            PassageField::d, "the passage's deepest structure with repeated elements has " +
                                 std::to_string(levels) + " levels of " + std::to_string(distinct) +
                                 " elements, so d is " + std::to_string(levels - distinct) +
                                 ", not " + std::to_string(request.d)});
        return false;
    }
    return true;
}

}  // namespace

std::string_view passage_field_name(PassageField field) {
    switch (field) {
    case PassageField::text:
        return "passage";
    case PassageField::chiastic_labels:
        return "chiastic_labels";
    case PassageField::d:
        return "d";
    }
    return "";
}

// Runs labels, elements and structure in that order, each step needing the one before. Whether the
// structure step succeeded is read from the fault lists, not from its return value, so a step that
// fails must leave a fault. With faults, the passage is returned before its other members are
// filled.
Passage read_passage(const PassageRequest& request) {
    Passage passage;
    // Kept apart so that faults on d come after those on the text and labels, though d is checked
    // first.
    std::vector<PassageFault> d_faults;
    check_d(request, d_faults);
    std::vector<std::string> labels;
    PassageElements elements;
    std::vector<const PassageElement*> chiastic;
    std::vector<StructureLevel> structure;
    const bool named = !request.chiastic_labels.empty();
    if (read_labels(request.text, labels, passage.faults) &&
        gather_elements(labels, elements, passage.faults)) {
        if (named) {
            named_structure(request.chiastic_labels, elements, chiastic, structure, passage.faults);
        } else if (request.d >= 0) {
            // Not reached with a negative d, which already has its fault.
            found_structure(request, elements, chiastic, structure, d_faults);
        }
    }
    passage.faults.insert(passage.faults.end(), d_faults.begin(), d_faults.end());
    if (!passage.faults.empty()) {
        return passage;
    }
    passage.labels = std::move(labels);
    passage.named = named;
    passage.structure = std::move(structure);
    for (const PassageElement* element : chiastic) {
        passage.chiastic.push_back(*element);
    }
    for (const PassageElement& element : elements.repeated) {
        // Compared by address, which works because both ways of filling chiastic point into
        // elements.repeated. The order of first appearance is kept.
        if (std::find(chiastic.begin(), chiastic.end(), &element) == chiastic.end()) {
            passage.nonchiastic.push_back(element);
        }
    }
    for (PassageElement& single : elements.singles) {
        passage.dropped.push_back(std::move(single.label));
    }
    // Here d is 0 or equals the levels beyond distinct elements that the search found.
    passage.d = request.d;
    return passage;
}

// Gives the levels in the order held, as in "A 1-9; B 3-5"; no levels give an empty text. Labels
// go in as they are, so named_structure escapes control characters before putting the text in a
// message.
std::string structure_text(const std::vector<StructureLevel>& structure) {
    std::string text;
    for (const StructureLevel& level : structure) {
        if (!text.empty()) {
            text += "; ";
        }
        text += level.label + " " + std::to_string(level.left) + "-" + std::to_string(level.right);
    }
    return text;
}

// Needs a passage without faults. Replaces the counts and d and leaves the request's other fields
// as the caller set them; an element at 1, 4 and 9 becomes the count 3.
void describe(const Passage& passage, Request& request) {
    assert(passage.faults.empty());
    request.chiastic.clear();
    request.nonchiastic.clear();
    for (const PassageElement& element : passage.chiastic) {
        request.chiastic.push_back(static_cast<std::int64_t>(element.positions.size()));
    }
    for (const PassageElement& element : passage.nonchiastic) {
        request.nonchiastic.push_back(static_cast<std::int64_t>(element.positions.size()));
    }
    request.d = passage.d;
}

}  // namespace chiasm
