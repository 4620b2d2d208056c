// Labels are split at ASCII blanks and commas alone: every other byte,
// whatever its script, belongs to a label, and labels are compared byte
// for byte once their prime marks are folded.
#include "passage/passage_labels.h"

#include <array>
#include <cstddef>

#include "calculation/utf8.h"

namespace chiasm {

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

// U+2032, U+2033, U+2034, the apostrophe and U+2019, which scholars and
// their keyboards use for the returning half of an element, and the
// Hebrew geresh and gershayim (U+05F3, U+05F4), which Hebrew keyboards
// give for a prime.
constexpr std::array<std::string_view, 7> prime_marks = {
    "\xE2\x80\xB2", "\xE2\x80\xB3", "\xE2\x80\xB4", "'", "\xE2\x80\x99", "\xD7\xB3", "\xD7\xB4"};

void add(std::vector<PassageFault>& faults, std::string sentence) {
    faults.push_back(PassageFault{PassageField::text, std::move(sentence)});
}

// The labels that start before byte `at` (0-based), and so the number of
// the label that holds it.
std::size_t label_holding(std::string_view text, std::size_t at) {
    std::size_t labels = 0;
    for (std::size_t i = 0; i <= at && i < text.size(); ++i) {
        if (!is_separator(text[i]) && (i == 0 || is_separator(text[i - 1]))) {
            ++labels;
        }
    }
    return labels;
}

}  // namespace

std::vector<std::string> split_labels(std::string_view text) {
    std::vector<std::string> labels;
    std::size_t at = 0;
    while (at < text.size()) {
        if (is_separator(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !is_separator(text[end])) {
            ++end;
        }
        labels.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return labels;
}

std::string_view fold_primes(std::string_view label) {
    for (bool folded = true; folded;) {
        folded = false;
        for (const std::string_view mark : prime_marks) {
            if (label.ends_with(mark)) {
                label.remove_suffix(mark.size());
                folded = true;
            }
        }
    }
    return label;
}

bool read_labels(std::string_view text, std::vector<std::string>& labels,
                 std::vector<PassageFault>& faults) {
    if (text.size() > max_passage_bytes) {
        add(faults, std::to_string(text.size()) + " bytes, above the " +
                        std::to_string(max_passage_bytes) + " a passage may hold");
        return false;
    }
    if (const std::size_t bad = text::first_invalid_utf8(text); bad != text.size()) {
        add(faults, "byte " + std::to_string(bad + 1) + ", in label " +
                        std::to_string(label_holding(text, bad)) + ", is not well-formed UTF-8");
        return false;
    }
    std::size_t count = 0;
    std::size_t first_past_limit = 0;  // where label max_passage_labels + 1 starts
    bool ok = true;
    for (std::size_t at = 0; at < text.size();) {
        if (is_separator(text[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < text.size() && !is_separator(text[at])) {
            ++at;
        }
        if (++count > max_passage_labels) {
            if (count == max_passage_labels + 1) {
                first_past_limit = start;
            }
            continue;  // only counted
        }
        const std::string_view label = text.substr(start, at - start);
        const std::string_view folded = fold_primes(label);
        if (folded.empty()) {
            add(faults, "label " + std::to_string(count) + ", " + text::quoted_excerpt(label) +
                            ", is only prime marks");
            ok = false;
        }
        labels.emplace_back(folded);
    }
    if (count > max_passage_labels) {
        add(faults, std::to_string(count) + " labels, above the " +
                        std::to_string(max_passage_labels) + " a passage may hold (label " +
                        std::to_string(max_passage_labels + 1) + " starts at byte " +
                        std::to_string(first_past_limit + 1) + ")");
        ok = false;
    }
    return ok;
}

}  // namespace chiasm
