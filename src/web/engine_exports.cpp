// The engine's entry points for the page's worker script: each takes the
// fields as UTF-8 strings and answers with JSON text, valid until the next
// call. Progress goes to the module's onProgress function, if it has one.
#include <emscripten.h>

#include <string>

#include "web/calculation.h"
#include "web/field_check.h"

namespace {

// NOLINTNEXTLINE: the macro defines a JavaScript function
EM_JS(void, report_progress, (double done, double total), {
    if (Module["onProgress"]) {
        Module["onProgress"](done, total);
    }
});

class ModuleProgress final : public chiasm::web::WorkProgress {
public:
    void advanced(double done, double total) override { report_progress(done, total); }
};

std::string answer;

chiasm::web::WebFields fields_of(const char* label, const char* chiastic, const char* nonchiastic,
                                 const char* method, const char* r, const char* d, const char* N,
                                 const char* M, int depth_distribution = 1) {
    return chiasm::web::WebFields{
        label, chiastic, nonchiastic, method, r, d, N, M, depth_distribution != 0};
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* chiasm_check(const char* label, const char* chiastic,
                                              const char* nonchiastic, const char* method,
                                              const char* r, const char* d, const char* N,
                                              const char* M) {
    answer = chiasm::web::report_json(
        chiasm::web::check_fields(fields_of(label, chiastic, nonchiastic, method, r, d, N, M)));
    return answer.c_str();
}

// depth_distribution: nonzero to fill the depth distribution of an estimate.
EMSCRIPTEN_KEEPALIVE const char* chiasm_calculate(const char* label, const char* chiastic,
                                                  const char* nonchiastic, const char* method,
                                                  const char* r, const char* d, const char* N,
                                                  const char* M, int depth_distribution) {
    ModuleProgress progress;
    answer = chiasm::web::calculate_json(
        fields_of(label, chiastic, nonchiastic, method, r, d, N, M, depth_distribution), progress);
    return answer.c_str();
}

}  // extern "C"
