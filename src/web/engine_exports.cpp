// The engine's entry points for the page's worker script. The fields come
// as an array of UTF-8 strings in the order chiasm_fields gives, and every
// answer is JSON text, valid until the next call. Progress goes to the
// module's onProgress function, if it has one.
#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <string>

#include "web/page_engine.h"
#include "web/page_fields.h"
#include "web/passage_view.h"

namespace {

// NOLINTNEXTLINE: the macro defines a JavaScript function
EM_JS(void, report_progress, (double done, double total), {
    if (Module["onProgress"]) {
        Module["onProgress"](done, total);
    }
});

chiasm::web::PageEngine& engine() {
    static chiasm::web::PageEngine page_engine;
    return page_engine;
}

std::string answer;

// The fields of the texts, with the depth distribution where nonzero.
std::optional<chiasm::web::PageFields> fields_of(const char* const* texts, int count,
                                                 int depth_distribution) {
    std::optional<chiasm::web::PageFields> fields = chiasm::web::page_fields(texts, count);
    if (fields) {
        fields->depth_distribution = depth_distribution != 0;
    }
    return fields;
}

const char* answered(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

}  // namespace

extern "C" {

// {"fields":["label","chiastic",...]}: the names, in the order the other
// entry points take the fields.
EMSCRIPTEN_KEEPALIVE const char* chiasm_fields() { return answered(chiasm::web::fields_json()); }

EMSCRIPTEN_KEEPALIVE const char* chiasm_check(const char* const* texts, int count) {
    const std::optional<chiasm::web::PageFields> fields = chiasm::web::page_fields(texts, count);
    return answered(fields ? engine().check(*fields) : chiasm::web::unreadable_fields_json());
}

// depth_distribution: nonzero to fill the depth distribution of an estimate.
EMSCRIPTEN_KEEPALIVE const char* chiasm_calculate(const char* const* texts, int count,
                                                  int depth_distribution) {
    std::optional<chiasm::web::PageFields> fields = chiasm::web::page_fields(texts, count);
    if (!fields) {
        return answered(chiasm::web::unreadable_fields_json());
    }
    fields->depth_distribution = depth_distribution != 0;
    return answered(engine().calculate(*fields, [](std::uint64_t done, std::uint64_t total) {
        report_progress(static_cast<double>(done), static_cast<double>(total));
        return true;
    }));
}

// The entry points of a calculation shared among workers (see
// web/shared_calculation.h): the fields and the depth distribution as for
// chiasm_calculate, the rest as a JSON message.
EMSCRIPTEN_KEEPALIVE const char* chiasm_plan(const char* const* texts, int count,
                                             int depth_distribution) {
    const auto fields = fields_of(texts, count, depth_distribution);
    return answered(fields ? engine().plan(*fields) : chiasm::web::unreadable_fields_json());
}

EMSCRIPTEN_KEEPALIVE const char* chiasm_run_states(const char* const* texts, int count,
                                                   int depth_distribution, const char* message) {
    const auto fields = fields_of(texts, count, depth_distribution);
    if (!fields || message == nullptr) {
        return answered(chiasm::web::unreadable_fields_json());
    }
    return answered(engine().run_states(*fields, message));
}

EMSCRIPTEN_KEEPALIVE const char* chiasm_count_run(const char* const* texts, int count,
                                                  int depth_distribution, const char* message) {
    const auto fields = fields_of(texts, count, depth_distribution);
    if (!fields || message == nullptr) {
        return answered(chiasm::web::unreadable_fields_json());
    }
    return answered(
        engine().count_run(*fields, message, [](std::uint64_t done, std::uint64_t total) {
            report_progress(static_cast<double>(done), static_cast<double>(total));
            return true;
        }));
}

EMSCRIPTEN_KEEPALIVE const char* chiasm_finish(const char* const* texts, int count,
                                               int depth_distribution, const char* message,
                                               double seconds) {
    const auto fields = fields_of(texts, count, depth_distribution);
    if (!fields || message == nullptr) {
        return answered(chiasm::web::unreadable_fields_json());
    }
    return answered(engine().finish(*fields, message, seconds));
}

// A passage, the chiastic labels and d as the passage box gives them, each
// UTF-8 text: its faults, or what the page draws and the counts it fills.
EMSCRIPTEN_KEEPALIVE const char* chiasm_passage(const char* text, const char* chiastic_labels,
                                                const char* d) {
    if (text == nullptr || chiastic_labels == nullptr || d == nullptr) {
        return answered(R"({"failure":"the engine takes a passage, its chiastic labels and d"})");
    }
    return answered(chiasm::web::passage_json(text, chiastic_labels, d));
}

}  // extern "C"
