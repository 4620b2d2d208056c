/*
 * Reads a passage as typed and writes what the page needs to draw it, or the faults that stop it.
 * passage_json splits the chiastic labels, reads d, lets read_passage do the analysis, and then
 * writes the faults; the other helpers add the rest only when there are none. They all append to
 * one JsonWriter, inside an object that passage_json opens and closes, so the order of calls is
 * the order of members.
 */
#include "web/passage_view.h"

#include <cstdint>

#include "chiasm/calculation.h"
#include "chiasm/passage.h"
#include "fields/integer_text.h"
#include "web/json_writer.h"

namespace chiasm::web {

namespace {

void write_faults(JsonWriter& json, const std::vector<PassageFault>& faults) {
    json.key("faults");
    json.begin_array();
    for (const PassageFault& fault : faults) {
        json.begin_object();
        json.key("field");
        json.string(passage_field_name(fault.field));
        json.key("sentence");
        json.string(fault.sentence);
        json.end_object();
    }
    json.end_array();
}

void write_elements(JsonWriter& json, std::string_view name,
                    const std::vector<PassageElement>& elements) {
    json.key(name);
    json.begin_array();
    for (const PassageElement& element : elements) {
        json.begin_object();
        json.key("label");
        json.string(element.label);
        json.key("count");
        // The count is taken from the positions written below, so the two cannot disagree.
        json.unsigned_integer(element.positions.size());
        json.key("positions");
        json.begin_array();
        for (const std::int32_t position : element.positions) {
            json.integer(position);
        }
        json.end_array();
        json.end_object();
    }
    json.end_array();
}

// Counts as the counts field takes them: "2 2 3".
std::string counts_text(const std::vector<std::int64_t>& counts) {
    std::string text;
    for (const std::int64_t count : counts) {
        // The space goes before each count but the first, so no counts at all give an empty text.
        text += text.empty() ? "" : " ";
        text += std::to_string(count);
    }
    return text;
}

// The counts fields of the row the passage stands for, from the library's
// own description of it.
void write_counts(JsonWriter& json, const Passage& passage) {
    Request request;
    describe(passage, request);
    json.key("counts");
    json.begin_object();
    json.key("chiastic");
    // Written as texts, d included, because they go into the page's fields, which hold text.
    json.string(counts_text(request.chiastic));
    json.key("nonchiastic");
    json.string(counts_text(request.nonchiastic));
    json.key("d");
    json.string(std::to_string(request.d));
    json.end_object();
}

void write_labels(JsonWriter& json, std::string_view name, const std::vector<std::string>& labels) {
    json.key(name);
    json.begin_array();
    for (const std::string& label : labels) {
        json.string(label);
    }
    json.end_array();
}

void write_passage(JsonWriter& json, const Passage& passage, std::string_view text) {
    write_labels(json, "labels", passage.labels);
    // The labels as typed, primes and all, for the diagram to show; only
    // where they stand one for one with the labels read.
    const std::vector<std::string> tokens = split_labels(text);
    // With unequal numbers a token could stand beside the wrong label, so the member tokens is
    // left out and a reader of the answer must allow for its absence.
    if (tokens.size() == passage.labels.size()) {
        write_labels(json, "tokens", tokens);
    }
    json.key("named");
    json.boolean(passage.named);
    json.key("structure");
    json.begin_array();
    for (const StructureLevel& level : passage.structure) {
        json.begin_object();
        json.key("label");
        json.string(level.label);
        json.key("left");
        json.integer(level.left);
        json.key("right");
        json.integer(level.right);
        json.end_object();
    }
    json.end_array();
    write_elements(json, "chiastic", passage.chiastic);
    write_elements(json, "nonchiastic", passage.nonchiastic);
    write_labels(json, "dropped", passage.dropped);
    json.key("d");
    // A number here, whereas write_counts gives its d as text.
    json.integer(passage.d);
    write_counts(json, passage);
}

}  // namespace

std::string passage_json(std::string_view text, std::string_view chiastic_labels,
                         std::string_view d) {
    PassageRequest request;
    request.text = std::string(text);
    request.chiastic_labels = split_labels(chiastic_labels);
    // An unreadable d is a fault of its own; the passage is still read, with
    // none, so that its faults show beside it too.
    std::vector<PassageFault> d_faults;
    const fields::ReadInteger read_d = fields::read_integer(d);
    // Three outcomes: a number is used, an empty text leaves request.d at its default without a
    // fault, and anything else becomes a fault.
    if (read_d.status == fields::IntegerText::read) {
        request.d = read_d.value;
    } else if (read_d.status != fields::IntegerText::empty) {
        d_faults.push_back({PassageField::d, fields::integer_fault(d, read_d.status)});
    }
    Passage passage = read_passage(request);
    // Added after the passage's own faults, so those come first in the list. This must also come
    // before the test for an empty list below, or an unreadable d would let the passage be written
    // as if d had been left empty.
    passage.faults.insert(passage.faults.end(), d_faults.begin(), d_faults.end());

    JsonWriter json;
    json.begin_object();
    write_faults(json, passage.faults);
    // With faults the answer holds the member faults alone, so an empty list there tells the page
    // that the rest follows.
    if (passage.faults.empty()) {
        write_passage(json, passage, text);
    }
    json.end_object();
    return json.text();
}

}  // namespace chiasm::web
