#include "batch/csv_reader.h"

#include <utility>

namespace chiasm::batch {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// One pass over the text; `at` is the next byte, `line` its line.
class CsvScanner {
public:
    explicit CsvScanner(std::string_view text) : text_(text) {
        if (text_.substr(0, byte_order_mark.size()) == byte_order_mark) {
            at_ = byte_order_mark.size();
        }
    }

    void read_all(CsvText& out) {
        while (at_ < text_.size()) {
            if (line_end_length() > 0) {  // an empty line
                skip_line_end();
                continue;
            }
            CsvRecord record;
            record.line = line_;
            std::string error;
            if (read_record(record, error)) {
                out.records.push_back(std::move(record));
            } else {
                out.errors.push_back(CsvError{record.line, std::move(error)});
                skip_to_next_record();
            }
        }
    }

private:
    // 1 for LF, 2 for CR LF, 0 otherwise (a lone CR is not a line end).
    std::size_t line_end_length() const {
        if (text_[at_] == '\n') {
            return 1;
        }
        if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') {
            return 2;
        }
        return 0;
    }

    void skip_line_end() {
        at_ += line_end_length();
        ++line_;
    }

    // After an error, the rest of the physical line goes with the record.
    void skip_to_next_record() {
        while (at_ < text_.size() && line_end_length() == 0) {
            ++at_;
        }
        if (at_ < text_.size()) {
            skip_line_end();
        }
    }

    bool read_record(CsvRecord& record, std::string& error) {
        for (;;) {
            std::string field;
            if (!read_field(field, error)) {
                return false;
            }
            record.fields.push_back(std::move(field));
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

    bool read_field(std::string& field, std::string& error) {
        if (at_ < text_.size() && text_[at_] == '"') {
            return read_quoted(field, error);
        }
        while (at_ < text_.size() && text_[at_] != ',') {
            const char c = text_[at_];
            if (line_end_length() > 0) {
                return true;
            }
            if (c == '"') {
                error =
                    "a quote inside an unquoted field (quote the whole field and double the quote)";
                return false;
            }
            if (c == '\r') {
                error =
                    "a carriage return not followed by a line feed (quote the field to keep it)";
                return false;
            }
            field.push_back(c);
            ++at_;
        }
        return true;
    }

    bool read_quoted(std::string& field, std::string& error) {
        ++at_;  // the opening quote
        for (;;) {
            if (at_ == text_.size()) {
                error = "a quoted field is not closed before the end of the input";
                return false;
            }
            const char c = text_[at_++];
            if (c == '"') {
                if (at_ < text_.size() && text_[at_] == '"') {
                    field.push_back('"');
                    ++at_;
                    continue;
                }
                break;
            }
            if (c == '\n') {
                ++line_;
            }
            field.push_back(c);
        }
        if (at_ < text_.size() && text_[at_] != ',' && line_end_length() == 0) {
            error = "text after the closing quote of a field";
            return false;
        }
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::int64_t line_ = 1;
};

}  // namespace

CsvText read_csv(std::string_view text) {
    CsvText out;
    CsvScanner(text).read_all(out);
    return out;
}

}  // namespace chiasm::batch
