// Records of a CSV text by RFC 4180: fields separated by commas, quoted
// fields that may hold commas, doubled quotes and line ends, records ended
// by LF or CR LF. Every byte of a field is kept as it stands. Records come
// one at a time, so that a table is never held but as its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chiasm::batch {

// The most bytes a field may hold, far above what any column needs: a
// longer field is refused as soon as it passes this, and nothing longer is
// ever copied.
inline constexpr std::size_t max_field_bytes = std::size_t{1} << 20;  // 1 MiB
// The most fields a record may have: a result table read back has some 30
// columns of its own beside those passed through.
inline constexpr std::size_t max_record_fields = 128;

struct CsvRecord {
    std::int64_t line = 0;  // where the record starts, from 1
    std::vector<std::string> fields;
};

struct CsvError {
    std::int64_t line = 0;
    std::string message;
};

// One pass over a text: each record, or each record's error, in line
// order. A leading UTF-8 byte order mark is dropped (spreadsheets write
// one) and empty lines are skipped; a last record without its line end
// counts. The text must outlive the scanner.
class CsvScanner {
public:
    explicit CsvScanner(std::string_view text);

    enum class Item { record, error, end };
    // Reads the next record into `record` or its error into `error`.
    Item next(CsvRecord& record, CsvError& error);

    // The text's last line, from 1 (an empty text has one).
    std::int64_t last_line() const;

private:
    std::size_t line_end_length() const;
    void skip_line_end();
    void skip_to_next_record();
    bool skip_rest_of_quoted();
    bool read_record(CsvRecord& record, std::string& error);
    bool read_field(std::string& field, std::string& error);
    bool read_quoted(std::string& field, std::string& error);

    std::string_view text_;
    std::size_t at_ = 0;
    std::int64_t line_ = 1;
};

struct CsvText {
    std::vector<CsvRecord> records;
    std::vector<CsvError> errors;  // a record with an error is not in records
};

// Every record of `text` at once, as the scanner reads them.
CsvText read_csv(std::string_view text);

}  // namespace chiasm::batch
