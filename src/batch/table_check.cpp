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

using fields::PassageColumn;
using fields::RowField;

// The columns' places in a record: the field list's, then the passage's.
struct ColumnIndex {
    std::array<std::optional<std::size_t>, fields::row_field_count> row;
    std::array<std::optional<std::size_t>, fields::passage_column_count> passage;

    std::optional<std::size_t>* named(std::string_view name) {
        if (const std::optional<RowField> field = fields::row_field_named(name)) {
            return &row[fields::index_of(*field)];
        }
        if (const std::optional<PassageColumn> column = fields::passage_column_named(name)) {
            return &passage[fields::index_of(*column)];
        }
        return nullptr;
    }
};

// Maps the header's names to fields; false with its faults when any name
// is unknown or twice, or neither chiastic nor passage is there.
bool map_header(const CsvRecord& header, const std::string& where, ColumnIndex& index,
                TableVisitor& visitor) {
    bool ok = true;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string_view name = fields::trim_blanks(header.fields[i]);
        std::optional<std::size_t>* column = index.named(name);
        if (column == nullptr) {
            std::string message = where + "header: unknown column " + fields::quoted_excerpt(name) +
                                  " (known: " + fields::row_field_names();
            for (const PassageColumn passage_column : fields::passage_columns) {
                message += ", ";
                message += fields::passage_column_name(passage_column);
            }
            message += ")";
            visitor.fault(message);
            ok = false;
        } else if (*column) {
            visitor.fault(where + "header: column " + fields::quoted_excerpt(name) +
                          " named twice");
            ok = false;
        } else {
            *column = i;
        }
    }
    if (!index.row[fields::index_of(RowField::chiastic)] &&
        !index.passage[fields::index_of(PassageColumn::passage)]) {
        visitor.fault(where + "header: no column 'chiastic' or 'passage'");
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
            if (header_ok && index.passage[fields::index_of(PassageColumn::passage)]) {
                visitor.passage_column();
            }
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
            if (index.row[f]) {
                texts[f] = record.fields[*index.row[f]];
            }
        }
        fields::PassageTexts passage;
        for (std::size_t c = 0; c < fields::passage_column_count; ++c) {
            if (index.passage[c]) {
                passage[c] = record.fields[*index.passage[c]];
            }
        }
        fields::CheckedRow row = fields::check_row(texts, passage, settings);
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
