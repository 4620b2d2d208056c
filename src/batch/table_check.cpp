#include "batch/table_check.h"

#include <array>
#include <optional>
#include <vector>

#include "batch/csv_reader.h"
#include "fields/field_list.h"
#include "fields/integer_text.h"
#include "fields/utf8.h"

namespace chiasm::batch {

namespace {

using ColumnIndex = std::array<std::optional<std::size_t>, fields::row_field_count>;

// Maps the header's names to fields; false with its faults when any name
// is unknown or twice, or chiastic is missing.
bool map_header(const CsvRecord& header, const std::string& where, ColumnIndex& index,
                TableVisitor& visitor) {
    bool ok = true;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string_view name = fields::trim_blanks(header.fields[i]);
        const std::optional<fields::RowField> field = fields::row_field_named(name);
        if (!field) {
            visitor.fault(where + "header: unknown column " + fields::quoted_excerpt(name) +
                          " (known: " + fields::row_field_names() + ")");
            ok = false;
        } else if (index[fields::index_of(*field)]) {
            visitor.fault(where + "header: column " + fields::quoted_excerpt(name) +
                          " named twice");
            ok = false;
        } else {
            index[fields::index_of(*field)] = i;
        }
    }
    if (!index[fields::index_of(fields::RowField::chiastic)]) {
        visitor.fault(where + "header: no column 'chiastic'");
        ok = false;
    }
    return ok;
}

}  // namespace

std::string fault_message(std::string_view where, const fields::RowFault& fault) {
    std::string message(where);
    message += ": ";
    message += fault.field;
    message += ": ";
    message += fault.sentence;
    return message;
}

bool check_table(std::string_view text, std::string_view source, const Request& settings,
                 TableVisitor& visitor) {
    const auto where = [&](std::int64_t line) {
        return std::string(source) + ":" + std::to_string(line) + ": ";
    };
    CsvScanner scanner(text);
    CsvRecord record;
    CsvError error;
    std::size_t header_fields = 0;
    bool header_read = false;
    bool header_ok = false;
    ColumnIndex index;
    for (;;) {
        const CsvScanner::Item item = scanner.next(record, error);
        if (item == CsvScanner::Item::end) {
            break;
        }
        if (item == CsvScanner::Item::error) {
            visitor.fault(where(error.line) + "row: " + error.message);
            continue;
        }
        if (!header_read) {  // the first record that reads is the header
            header_read = true;
            header_fields = record.fields.size();
            header_ok = map_header(record, where(record.line), index, visitor);
            continue;
        }
        if (!header_ok) {
            continue;
        }
        if (record.fields.size() != header_fields) {
            visitor.fault(where(record.line) + "row: " + std::to_string(record.fields.size()) +
                          " fields, but the header names " + std::to_string(header_fields));
            continue;
        }
        fields::RowTexts texts;
        for (std::size_t f = 0; f < fields::row_field_count; ++f) {
            if (index[f]) {
                texts[f] = record.fields[*index[f]];
            }
        }
        fields::CheckedRow row = fields::check_row(texts, settings);
        if (row.faults.empty()) {
            if (!visitor.passed(record.line, row)) {
                return false;
            }
            continue;
        }
        const std::string here = std::string(source) + ":" + std::to_string(record.line);
        for (const fields::RowFault& fault : row.faults) {
            visitor.fault(fault_message(here, fault));
        }
    }
    if (!header_read) {
        visitor.fault(where(scanner.last_line()) +
                      "header: no header line (it names the columns, such as label,chiastic,r)");
    }
    return true;
}

}  // namespace chiasm::batch
