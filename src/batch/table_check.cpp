#include "batch/table_check.h"

#include <array>
#include <optional>
#include <vector>

#include "batch/csv_reader.h"
#include "batch/utf8.h"

namespace chiasm::batch {

namespace {

using ColumnIndex = std::array<std::optional<std::size_t>, column_count>;

// Maps the header's names to columns; false with its faults when any name
// is unknown or twice, or chiastic is missing.
bool map_header(const CsvRecord& header, const std::string& where, ColumnIndex& index,
                TableVisitor& visitor) {
    bool ok = true;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string_view name = trim_blanks(header.fields[i]);
        std::size_t c = 0;
        while (c < column_count && column_names[c] != name) {
            ++c;
        }
        if (c == column_count) {
            visitor.fault(where + "header: unknown column " + quoted_excerpt(name) +
                          " (known: label, chiastic, nonchiastic, r, d, N, M, method)");
            ok = false;
        } else if (index[c]) {
            visitor.fault(where + "header: column " + quoted_excerpt(name) + " named twice");
            ok = false;
        } else {
            index[c] = i;
        }
    }
    if (!index[static_cast<std::size_t>(Column::chiastic)]) {
        visitor.fault(where + "header: no column 'chiastic'");
        ok = false;
    }
    return ok;
}

}  // namespace

bool check_table(std::string_view text, std::string_view source, const CheckSettings& settings,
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
    std::vector<std::string> faults;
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
        RowFields fields;
        for (std::size_t c = 0; c < column_count; ++c) {
            if (index[c]) {
                fields[c] = std::move(record.fields[*index[c]]);
            }
        }
        ChiasmRow row;
        faults.clear();
        const std::string here = std::string(source) + ":" + std::to_string(record.line);
        if (check_row(fields, here, record.line, settings, row, faults)) {
            if (!visitor.passed(row)) {
                return false;
            }
        }
        for (const std::string& fault : faults) {
            visitor.fault(fault);
        }
    }
    if (!header_read) {
        visitor.fault(where(scanner.last_line()) +
                      "header: no header line (it names the columns, such as label,chiastic,r)");
    }
    return true;
}

}  // namespace chiasm::batch
