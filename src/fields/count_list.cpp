#include "fields/count_list.h"

#include "fields/integer_text.h"
#include "likelihood/limits.h"

namespace chiasm::fields {

namespace {

// Stands in for a count past max_elements, which is not read.
constexpr std::int64_t unread_count = 2;

// The bytes of the count that starts `text`: up to a blank or a comma.
std::size_t count_length(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != ',' && leading_blank(text.substr(end)) == 0) {
        ++end;
    }
    return end;
}

ReadCounts refused(std::string fault) {
    ReadCounts read;
    read.readable = false;
    read.fault = std::move(fault);
    return read;
}

}  // namespace

ReadCounts read_counts(std::string_view raw) {
    ReadCounts read;
    std::string_view text = trim_blanks(raw);
    while (!text.empty()) {
        // Past max_elements a count is only counted, whatever it holds.
        const bool past_limit = read.counts.size() >= static_cast<std::size_t>(max_elements);
        if (text.front() == ',') {
            if (!past_limit) {
                return refused(shown_text(trim_blanks(raw)) +
                               " has a comma with no count before it");
            }
            text = trim_blanks(text.substr(1));
            continue;
        }
        const std::size_t end = count_length(text);
        if (past_limit) {
            read.counts.push_back(unread_count);
        } else {
            const std::string_view token = text.substr(0, end);
            const ReadInteger value = read_integer(token);
            if (value.status != IntegerText::read) {
                return refused(integer_fault(token, value.status));
            }
            read.counts.push_back(value.value);
        }
        text = trim_blanks(text.substr(end));
        if (!text.empty() && text.front() == ',') {
            text = trim_blanks(text.substr(1));  // the comma that ends this count
        }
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
