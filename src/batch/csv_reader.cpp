/*
 * Splits a CSV text into records with one cursor, at_, and a line number, line_. next skips empty
 * lines and calls read_record, which calls read_field for each field; a field that opens with a
 * quote goes on to read_quoted. A step that fails sets its message, returns false and leaves at_
 * where it stopped, and next then passes the rest of that line, so one bad record does not end the
 * reading. read_csv runs the scanner to the end and gathers records and errors apart.
 */
#include "batch/csv_reader.h"

#include <utility>

namespace chiasm::batch {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

constexpr std::string_view field_too_long =
    "a field of more than 1048576 bytes (1 MiB, the most a field may hold)";
constexpr std::string_view too_many_fields =
    "more than 128 fields (the most a record may have, a result table's columns and those "
    "passed through)";
constexpr std::string_view not_closed = "a quoted field is not closed before the end of the input";
static_assert(max_field_bytes == 1048576 && max_record_fields == 128, "the messages name them");

}  // namespace

CsvScanner::CsvScanner(std::string_view text) : text_(text) {
    // Left in, the mark would become part of the first field, and a quote right after it would be
    // refused as one inside an unquoted field.
    if (text_.substr(0, byte_order_mark.size()) == byte_order_mark) {
        at_ = byte_order_mark.size();
    }
}

CsvScanner::Item CsvScanner::next(CsvRecord& record, CsvError& error) {
    while (at_ < text_.size() && line_end_length() > 0) {  // empty lines
        skip_line_end();
    }
    if (at_ == text_.size()) {
        return Item::end;
    }
    // Taken before the fields are read: a quoted field with line ends moves line_ on, and both the
    // record and its error are to name the line where the record starts.
    record.line = line_;
    record.fields.clear();
    error.message.clear();
    if (read_record(record, error.message)) {
        return Item::record;
    }
    error.line = record.line;
    skip_to_next_record();
    return Item::error;
}

std::int64_t CsvScanner::last_line() const {
    // "a\nb" holds one LF and gives 2. "a\nb\n" counts up to 3 here and goes back to 2 below.
    std::int64_t lines = 1;
    for (const char c : text_) {
        lines += c == '\n' ? 1 : 0;
    }
    // A line end ends its line; it begins none.
    return text_.empty() || text_.back() != '\n' ? lines : lines - 1;
}

// 1 for LF, 2 for CR LF, 0 otherwise (a lone CR is not a line end).
std::size_t CsvScanner::line_end_length() const {
    // Reads text_[at_] without a bounds test, so a caller must first know that at_ is before the
    // end.
    if (text_[at_] == '\n') {
        return 1;
    }
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') {
        return 2;
    }
    return 0;
}

void CsvScanner::skip_line_end() {
    at_ += line_end_length();
    ++line_;
}

// After an error, the rest of the physical line goes with the record.
void CsvScanner::skip_to_next_record() {
    while (at_ < text_.size() && line_end_length() == 0) {
        ++at_;
    }
    if (at_ < text_.size()) {
        skip_line_end();
    }
}

bool CsvScanner::read_record(CsvRecord& record, std::string& error) {
    for (;;) {
        // Tested before a field is added: a 128th field is read, and only a comma after it brings
        // the loop back here to fail.
        if (record.fields.size() == max_record_fields) {
            error = too_many_fields;
            return false;
        }
        record.fields.emplace_back();
        if (!read_field(record.fields.back(), error)) {
            return false;
        }
        // "a," at the end of the text gives two fields: the comma starts another round, which adds
        // an empty field, and read_field returns at once.
        if (at_ == text_.size()) {
            return true;
        }
        if (text_[at_] == ',') {
            ++at_;
            continue;
        }
        skip_line_end();  // read_field stops only at a comma or a line end
        return true;
    }
}

bool CsvScanner::read_field(std::string& field, std::string& error) {
    // Only a quote as the very first byte opens a quoted field; after a blank it is an error
    // below.
    if (at_ < text_.size() && text_[at_] == '"') {
        return read_quoted(field, error);
    }
    while (at_ < text_.size() && text_[at_] != ',') {
        const char c = text_[at_];
        // Before the test for '\r', so that CR LF ends the field and only a lone CR is refused.
        // The line end itself is left for read_record to skip.
        if (line_end_length() > 0) {
            return true;
        }
        if (c == '"') {
            error = "a quote inside an unquoted field (quote the whole field and double the quote)";
            return false;
        }
        if (c == '\r') {
            error = "a carriage return not followed by a line feed (quote the field to keep it)";
            return false;
        }
        // Tested before the byte is added, so a field of exactly max_field_bytes still passes.
        if (field.size() == max_field_bytes) {
            error = field_too_long;
            return false;
        }
        field.push_back(c);
        ++at_;
    }
    return true;
}

bool CsvScanner::read_quoted(std::string& field, std::string& error) {
    ++at_;  // the opening quote
    for (;;) {
        if (at_ == text_.size()) {
            error = not_closed;
            return false;
        }
        const char c = text_[at_++];
        if (c == '"') {
            // Of a doubled quote the second is skipped and c, the first, is kept; a single one
            // closes the field.
            if (at_ < text_.size() && text_[at_] == '"') {
                ++at_;
            } else {
                break;
            }
        }
        // Counted before the length test, since skip_rest_of_quoted starts after this byte and
        // would miss it. CR LF counts once, by its LF, and both bytes are kept.
        if (c == '\n') {
            ++line_;
        }
        if (field.size() == max_field_bytes) {
            // Its line ends are passed by, so that the next record starts
            // after the field, not inside it.
            error = skip_rest_of_quoted() ? field_too_long : not_closed;
            return false;
        }
        field.push_back(c);
    }
    // Keeps what read_record relies on: after a field comes a comma, a line end or the end of the
    // text.
    if (at_ < text_.size() && text_[at_] != ',' && line_end_length() == 0) {
        error = "text after the closing quote of a field";
        return false;
    }
    return true;
}

// Past the closing quote of the field being read; false when there is none.
bool CsvScanner::skip_rest_of_quoted() {
    while (at_ < text_.size()) {
        const char c = text_[at_++];
        if (c == '\n') {
            ++line_;
        } else if (c == '"') {
            if (at_ < text_.size() && text_[at_] == '"') {
                ++at_;
            } else {
                return true;
            }
        }
    }
    return false;
}

CsvText read_csv(std::string_view text) {
    CsvText out;
    CsvScanner scanner(text);
    CsvRecord record;
    CsvError error;
    for (;;) {
        const CsvScanner::Item item = scanner.next(record, error);
        if (item == CsvScanner::Item::end) {
            return out;
        }
        if (item == CsvScanner::Item::record) {
            out.records.push_back(std::move(record));
            record = CsvRecord{};
        } else {
            out.errors.push_back(std::move(error));
            error = CsvError{};
        }
    }
}

}  // namespace chiasm::batch
