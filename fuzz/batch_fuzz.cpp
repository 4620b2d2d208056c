// The whole of chiasm-batch over an arbitrary table. The first byte picks
// the format (bits 0-1), the chart (bit 2) and the escapes of a terminal
// (bit 3); the rest is the table. Rows run on one thread,
// r capped at 50 and exact counts at 20,000 arrangements, so that no input
// keeps the fuzzer busy for long.
//
// Checked on every input:
// - status 1 writes nothing to standard output and names every fault as
//   "fuzz:LINE: column: text" or "fuzz: header: text";
// - status 0 writes nothing to standard error, and the output reads back:
//   CSV as one record per row of 21 fields, JSON Lines as one object per
//   line, the table (and with the escapes of a terminal every format)
//   with no control character but the line end;
// - the same table with one write to standard output refused gives status
//   3, the same output up to that write, and the report.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/batch.h"
#include "batch/csv_reader.h"

namespace {

using namespace chiasm::batch;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

class Recording final : public PieceOutput {
public:
    int write(int fd, std::string_view piece) override {
        if (fd == 1 && writes_++ == refuse_) {
            return 28;  // ENOSPC
        }
        (fd == 1 ? out : err) += piece;
        return 0;
    }
    long refuse_ = -1;
    long writes_ = 0;
    std::string out;
    std::string err;
};

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        require(end != std::string_view::npos);  // every piece is whole lines
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool names_a_fault(std::string_view line) {
    if (line.substr(0, 5) != "fuzz:") {
        return false;
    }
    return line.find(": ", 5) != std::string_view::npos;
}

// No C0 control but CR and LF, no DEL, no C1 control (U+0080..U+009F).
bool terminal_safe(std::string_view out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if ((c < 0x20 && c != '\r' && c != '\n') || c == 0x7F ||
            (c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xA0)) {
            return false;
        }
    }
    return true;
}

void check_output(const BatchOptions& options, const std::string& out) {
    require(!options.output.escape_labels || terminal_safe(out));
    // Every row has the header's columns (a passage's and those passed
    // through among them), and every row that was written was computed.
    if (options.output.format == Format::csv) {
        const CsvText read = read_csv(out);
        require(read.errors.empty() && !read.records.empty());
        const std::vector<std::string>& header = read.records.front().fields;
        const auto status = std::find(header.begin(), header.end(), "status");
        require(status != header.end());
        const auto at = static_cast<std::size_t>(status - header.begin());
        for (std::size_t r = 1; r < read.records.size(); ++r) {
            require(read.records[r].fields.size() == header.size());
            require(read.records[r].fields[at] == "ok");
        }
    } else if (options.output.format == Format::jsonl) {
        std::size_t keys = 0;
        for (const std::string_view line : lines_of(out)) {
            const auto object = nlohmann::json::parse(line, nullptr, false);
            require(object.is_object() && object.contains("status") && object["status"] == "ok");
            require(keys == 0 || object.size() == keys);
            keys = object.size();
        }
    } else {
        for (const char c : out) {
            require(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
            require(c != 0x7F);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    BatchOptions options;
    const int format = data[0] & 3;  // 0 and 3 CSV, 1 JSON Lines, 2 the table
    options.output.format = format == 1 ? Format::jsonl : format == 2 ? Format::table : Format::csv;
    options.output.histogram = (data[0] & 4) != 0;
    options.output.escape_labels = (data[0] & 8) != 0;
    options.settings.threads = 1;
    options.rearrangement_cap = 50;
    options.settings.exact_limit = 20000;
    const std::vector<InputText> inputs{
        InputText{"fuzz", std::string(reinterpret_cast<const char*>(data) + 1, size - 1), ""}};

    Recording first;
    const int status = run_checked(options, inputs, 1, {}, first);
    require(status == 0 || status == status_bad_input);
    if (status == status_bad_input) {
        require(first.out.empty());
        for (const std::string_view line : lines_of(first.err)) {
            require(names_a_fault(line));
        }
        return 0;
    }
    require(first.err.empty());
    check_output(options, first.out);
    if (first.writes_ == 0) {
        return 0;  // a table without rows as JSON Lines: no write to refuse
    }
    Recording refused;
    refused.refuse_ = static_cast<long>(data[0] >> 4) % first.writes_;
    require(run_checked(options, inputs, 1, {}, refused) == status_output_failed);
    require(first.out.compare(0, refused.out.size(), refused.out) == 0);
    require(refused.err == "chiasm-batch: standard output: No space left on device\n");
    return 0;
}
