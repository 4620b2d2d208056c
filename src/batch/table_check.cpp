/*
 * Makes one pass over a CSV text: the first record that reads becomes the header, and each later
 * one reaches the visitor as a checked row or a failed one. The header is mapped once to an index
 * of column places, and the cells of every row are found through it. A faulty header does not end
 * the pass: later records are still scanned so that their read errors are told, but no row is
 * handed on. A row's faults are told before the failed row itself, and a false return from the
 * visitor ends the pass at once.
 */
#include "batch/table_check.h"

#include <array>
#include <optional>
#include <vector>

#include "batch/csv_reader.h"
#include "batch/output_format.h"
#include "fields/field_list.h"
#include "fields/integer_text.h"
#include "fields/utf8.h"

namespace chiasm::batch {

namespace {

using fields::PassageColumn;
using fields::RowField;

using ColumnIndex = fields::TableColumns;

// Maps the header's names to fields; false with its faults when a known
// name is there twice, or neither chiastic nor passage is there.
bool map_header(const CsvRecord& header, const std::string& where, ColumnIndex& index,
                std::vector<ExtraColumn>& extra, TableVisitor& visitor) {
    std::vector<std::string_view> names(header.fields.begin(), header.fields.end());
    index = fields::map_columns(names, batch_output_named);
    for (const std::string& sentence : index.faults) {
        std::string message = where;
        message.append("header: ").append(sentence);
        visitor.fault(message);
    }
    // Filled even when the header has faults; the caller passes it on only when this returns true.
    extra = index.extra;
    return index.faults.empty();
}

// The cells of a record at the index's places; absent where the record
// is too short for them.
fields::RowCells record_cells(const CsvRecord& record, const ColumnIndex& index) {
    fields::RowCells cells;
    const auto cell = [&](const std::optional<std::size_t>& at) {
        // A column the header lacks and a cell past the record's end both give an empty string, so
        // the two cannot be told apart later. With a column at place 3, a record of 2 fields gives
        // "".
        return at && *at < record.fields.size() ? record.fields[*at] : std::string();
    };
    for (std::size_t f = 0; f < fields::row_field_count; ++f) {
        cells.fields[f] = cell(index.row[f]);
    }
    for (std::size_t c = 0; c < fields::passage_column_count; ++c) {
        cells.passage[c] = cell(index.passage[c]);
    }
    return cells;
}

// Gives one cell per unknown column, empty where the record is too short, so that position e here
// matches position e of the header's extra columns.
std::vector<std::string> extra_cells(const CsvRecord& record, const ColumnIndex& index) {
    std::vector<std::string> cells;
    for (const std::size_t at : index.extra_places) {
        cells.push_back(at < record.fields.size() ? record.fields[at] : std::string());
    }
    return cells;
}

}  // namespace

// `where` comes without a trailing colon, such as "SOURCE:12", unlike the prefix that
// check_table's own lambda builds, which already ends in ": ".
std::string fault_message(std::string_view where, const fields::RowFault& fault) {
    std::string message(where);
    message += ": ";
    message += fault.field;
    message += ": ";
    message += fault.sentence;
    return message;
}

// A true return means the text was read to its end, not that it had no faults: a table with a
// faulty header, or with none, gives true as well.
bool check_table(std::string_view text, std::string_view source, const Request& settings,
                 TableVisitor& visitor, std::string_view method) {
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
    // A record that is not a row: its fault said, the row set apart with
    // whatever cells it has.
    const auto unread_row = [&](std::int64_t line, const std::string& sentence,
                                const CsvRecord* cells) {
        visitor.fault(where(line) + "row: " + sentence);
        FailedRow failed;
        if (cells != nullptr) {
            failed.cells = record_cells(*cells, index);
            failed.extra = extra_cells(*cells, index);
        } else {
            // No record could be read, so the known cells stay empty, but the extra cells keep
            // their number and so their places.
            failed.extra.resize(index.extra_places.size());
        }
        failed.status = "row: " + sentence;
        failed.messages = 1;
        return visitor.failed(line, failed);
    };
    for (;;) {
        const CsvScanner::Item item = scanner.next(record, error);
        if (item == CsvScanner::Item::end) {
            break;
        }
        if (item == CsvScanner::Item::error) {
            // Without a usable header there is no index to lay out a failed row by, so the error
            // is told as a fault only. Before the header, the search for it goes on with the next
            // record.
            if (header_read && header_ok) {
                if (!unread_row(error.line, error.message, nullptr)) {
                    return false;
                }
            } else {
                visitor.fault(where(error.line) + "row: " + error.message);
            }
            continue;
        }
        if (!header_read) {  // the first record that reads is the header
            header_read = true;
            header_fields = record.fields.size();
            std::vector<ExtraColumn> extra;
            header_ok = map_header(record, where(record.line), index, extra, visitor);
            // Told before the header callback, so the visitor knows of the passage column by the
            // time it handles the header.
            if (header_ok && index.passage[fields::index_of(PassageColumn::passage)]) {
                visitor.passage_column();
            }
            if (header_ok && !visitor.header(record.line, extra)) {
                return false;
            }
            continue;
        }
        if (!header_ok) {
            continue;
        }
        // This must come before the cells are read below: those lookups index the record without a
        // bounds check, relying on it being as long as the header. A row of 3 fields under a
        // header of 5 fails with "3 fields, but the header names 5".
        if (record.fields.size() != header_fields) {
            if (!unread_row(record.line,
                            std::to_string(record.fields.size()) +
                                " fields, but the header names " + std::to_string(header_fields),
                            &record)) {
                return false;
            }
            continue;
        }
        // A column the header lacks stays unset here, while an empty cell is set to an empty text,
        // a difference that record_cells does not keep.
        fields::RowTexts texts;
        for (std::size_t f = 0; f < fields::row_field_count; ++f) {
            if (index.row[f]) {
                texts[f] = record.fields[*index.row[f]];
            }
        }
        const std::size_t method_field = fields::index_of(RowField::method);
        // A missing method column and a cell of blanks alone count as empty too. The record itself
        // is not changed, so a failed row still shows the cell as it was given.
        if (!method.empty() && fields::trim_blanks(texts[method_field].value_or("")).empty()) {
            texts[method_field] = method;
        }
        fields::PassageTexts passage;
        for (std::size_t c = 0; c < fields::passage_column_count; ++c) {
            if (index.passage[c]) {
                passage[c] = record.fields[*index.passage[c]];
            }
        }
        fields::CheckedRow row = fields::check_row(texts, passage, settings);
        if (row.faults.empty()) {
            // Both the row and these cells are made anew for each record, so the visitor may move
            // from them.
            std::vector<std::string> extra = extra_cells(record, index);
            if (!visitor.passed(record.line, row, extra)) {
                return false;
            }
            continue;
        }
        const std::string here = std::string(source) + ":" + std::to_string(record.line);
        for (const fields::RowFault& fault : row.faults) {
            visitor.fault(fault_message(here, fault));
        }
        FailedRow failed;
        failed.cells = record_cells(record, index);
        failed.extra = extra_cells(record, index);
        failed.status = fault_status(row.faults);
        // Equals the number of fault calls just made, one for each fault.
        failed.messages = row.faults.size();
        if (!visitor.failed(record.line, failed)) {
            return false;
        }
    }
    // Reached with no header when the text holds no records or when none of them could be read.
    if (!header_read) {
        visitor.fault(where(scanner.last_line()) +
                      "header: no header line (it names the columns, such as label,chiastic,r)");
    }
    return true;
}

}  // namespace chiasm::batch
