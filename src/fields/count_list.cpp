#include "fields/count_list.h"

#include "fields/integer_text.h"
#include "likelihood/limits.h"

namespace chiasm::fields {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Stands in for a count past max_elements, which is not read.
constexpr std::int64_t unread_count = 2;

}  // namespace

ReadCounts read_counts(std::string_view raw) {
    ReadCounts read;
    std::string_view text = trim_blanks(raw);
    while (!text.empty()) {
        std::size_t end = 0;
        while (end < text.size() && !is_blank(text[end])) {
            ++end;
        }
        if (read.counts.size() >= static_cast<std::size_t>(max_elements)) {
            read.counts.push_back(unread_count);
        } else {
            const std::string_view token = text.substr(0, end);
            const ReadInteger value = read_integer(token);
            if (value.status != IntegerText::read) {
                read.readable = false;
                read.fault = integer_fault(token, value.status);
                read.counts.clear();
                return read;
            }
            read.counts.push_back(value.value);
        }
        text = trim_blanks(text.substr(end));
    }
    return read;
}

std::string description_text(const Request& request) {
    std::string out = joined_integers(request.chiastic);
    if (!request.nonchiastic.empty()) {
        out.append(" / ");
        out.append(joined_integers(request.nonchiastic));
    }
    return out;
}

}  // namespace chiasm::fields
