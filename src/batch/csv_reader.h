// Records of a CSV text by RFC 4180: fields separated by commas, quoted
// fields that may hold commas, doubled quotes and line ends, records ended
// by LF or CR LF. Every byte of a field is kept as it stands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chiasm::batch {

struct CsvRecord {
    std::int64_t line = 0;  // where the record starts, from 1
    std::vector<std::string> fields;
};

struct CsvError {
    std::int64_t line = 0;
    std::string message;
};

struct CsvText {
    std::vector<CsvRecord> records;
    std::vector<CsvError> errors;  // a record with an error is not in records
};

// Reads every record of `text`. A leading UTF-8 byte order mark is dropped
// (spreadsheets write one) and empty lines are skipped; a last record
// without its line end counts.
CsvText read_csv(std::string_view text);

}  // namespace chiasm::batch
