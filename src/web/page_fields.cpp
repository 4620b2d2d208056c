/*
 * Carries the page's texts into the shared row check and describes the field list back to the
 * page. Raw pointers or named texts become a PageFields, whose texts stand at the field list's
 * indices; check_page then joins them with the page's settings for fields::check_row. In the
 * pointer form the order is the only link between a text and its field, so the page has to follow
 * the order fields_json gives.
 */
#include "web/page_fields.h"

#include <stdexcept>

#include "fields/column_notes.h"
#include "fields/row_values.h"
#include "web/json_writer.h"

namespace chiasm::web {

Request page_settings(std::uint64_t exact_limit) {
    Request settings;
    settings.threads = 1;
    settings.exact_limit = exact_limit;
    settings.exact_rate = page_exact_rate;
    settings.exact_limit_adjustable = false;
    return settings;
}

std::optional<PageFields> page_fields(const char* const* texts, int count) {
    // count is tested before the loop reads texts, so the loop does not run past the number of
    // pointers the caller declared.
    if (texts == nullptr || count != static_cast<int>(fields::row_field_count)) {
        return std::nullopt;
    }
    PageFields page;
    for (std::size_t i = 0; i < fields::row_field_count; ++i) {
        if (texts[i] == nullptr) {
            return std::nullopt;
        }
        // Copies the characters up to the terminating zero, so the result does not depend on the
        // caller's buffers.
        page.texts[i] = texts[i];
    }
    return page;
}

PageFields page_fields(const std::vector<std::pair<std::string_view, std::string>>& named_texts) {
    PageFields page;
    for (const auto& [name, text] : named_texts) {
        const std::optional<fields::RowField> field = fields::row_field_named(name);
        if (!field) {
            throw std::invalid_argument("no page field " + std::string(name));
        }
        // A name given twice keeps its later text.
        page.texts[fields::index_of(*field)] = text;
    }
    return page;
}

fields::CheckedRow check_page(const PageFields& page, const Request& settings) {
    fields::RowTexts texts;
    for (std::size_t i = 0; i < fields::row_field_count; ++i) {
        texts[i] = page.texts[i];
    }
    // A copy, so that one request's distribution choice does not stay in the shared settings.
    Request request = settings;
    request.depth_distribution = page.depth_distribution;
    return fields::check_row(texts, request);
}

std::string fields_json() {
    JsonWriter json;
    json.begin_object();
    json.key("fields");
    json.begin_array();
    for (const fields::FieldEntry& entry : fields::row_fields) {
        json.string(entry.name);
    }
    json.end_array();
    // The columns of a calculation's CSV row, with what each holds.
    json.key("columns");
    json.begin_array();
    for (const std::string_view name : fields::value_names()) {
        json.begin_object();
        json.key("name");
        json.string(name);
        json.key("note");
        json.string(fields::column_note(name));
        json.end_object();
    }
    json.end_array();
    json.end_object();
    return json.text();
}

}  // namespace chiasm::web
