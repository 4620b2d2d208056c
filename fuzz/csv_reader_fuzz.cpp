// The CSV reader over arbitrary bytes. Checked on every input:
// - records and errors come in ascending line order, no line past the
//   input's line count, no field or record past its limit;
// - the records written back with every field quoted read back as the
//   same fields, with no error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "batch/csv_reader.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string quoted_record(const chiasm::batch::CsvRecord& record) {
    std::string out;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        out += i == 0 ? "\"" : ",\"";
        for (const char c : record.fields[i]) {
            out += c == '"' ? "\"\"" : std::string(1, c);
        }
        out += '"';
    }
    return out + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const chiasm::batch::CsvText read = chiasm::batch::read_csv(text);
    std::int64_t lines = 1;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    std::int64_t last = 0;
    for (const auto& record : read.records) {
        require(record.line > last && record.line <= lines && !record.fields.empty());
        require(record.fields.size() <= chiasm::batch::max_record_fields);
        for (const std::string& field : record.fields) {
            require(field.size() <= chiasm::batch::max_field_bytes);
        }
        last = record.line;
    }
    last = 0;
    for (const auto& error : read.errors) {
        require(error.line > last && error.line <= lines && !error.message.empty());
        last = error.line;
    }
    std::string written;
    for (const auto& record : read.records) {
        written += quoted_record(record);
    }
    const chiasm::batch::CsvText again = chiasm::batch::read_csv(written);
    require(again.errors.empty() && again.records.size() == read.records.size());
    for (std::size_t i = 0; i < read.records.size(); ++i) {
        require(again.records[i].fields == read.records[i].fields);
    }
    return 0;
}
