// The table for the terminal: one line per row, L, P, their margins and
// interval ends in the dialogue's 18-character layout, labels with their
// control characters escaped.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "batch/display_width.h"
#include "batch/output_format.h"
#include "console/console.h"
#include "fields/count_list.h"
#include "fields/shortest_decimal.h"
#include "fields/utf8.h"

namespace chiasm::batch {

namespace {

using fields::escape_controls;

// Columns of one number field, without the blank before it.
constexpr std::size_t number_width = 18;
constexpr std::size_t bar_width = 40;

// Escaped before it is cut, so that the limit counts the columns really shown: an escape is wider
// than the character it stands for.
std::string shown_label(std::string_view label) {
    return cut_to_columns(escape_controls(label), table_label_columns);
}

// A failed row's counts as given, or its passage where it has no counts.
std::string given_description(const fields::RowCells& cells) {
    // Counts of 12 and 5 give "12 / 5", and 12 alone gives "12". With only the second count the
    // slash stays, as " / 5", so that it is not taken for the first.
    const std::string& chiastic = cells.fields[fields::index_of(fields::RowField::chiastic)];
    const std::string& nonchiastic = cells.fields[fields::index_of(fields::RowField::nonchiastic)];
    if (chiastic.empty() && nonchiastic.empty()) {
        return cells.passage[fields::index_of(fields::PassageColumn::passage)];
    }
    return nonchiastic.empty() ? chiastic : chiastic + " / " + nonchiastic;
}

// A failed row is described from its cells as given, which need escaping; a computed row from its
// request.
std::string shown_description(const BatchRow& row) {
    return cut_to_columns(row.failure ? escape_controls(given_description(row.cells))
                                      : fields::description_text(row.request),
                          table_description_columns);
}

// A row with fewer extra cells than there are names gives an empty text, which the caller pads to
// the column's width.
std::string shown_extra(const BatchRow& row, std::size_t e) {
    return e < row.extra.size() ? cut_to_columns(escape_controls(row.extra[e]), table_extra_columns)
                                : std::string();
}

std::string given_cell(const BatchRow& row, fields::RowField field, std::size_t columns) {
    return cut_to_columns(escape_controls(row.cells.fields[fields::index_of(field)]), columns);
}

// At least as wide as the heading "seed": seed 42 takes 4 columns, seed 123456 takes 6. The two
// widths below follow the same rule with their own headings.
std::size_t seed_width(const OutputSettings& settings) {
    return std::max<std::size_t>(4, std::to_string(settings.made_by.seed).size());
}

std::size_t confidence_width(const OutputSettings& settings) {
    return std::max<std::size_t>(10, fields::shortest(settings.made_by.confidence).size());
}

std::size_t version_width() { return std::max<std::size_t>(7, version().size()); }

std::string shown_structure(const fields::PassageSummary& passage) {
    return cut_to_columns(escape_controls(structure_text(passage.structure)),
                          table_structure_columns);
}

std::string shown_dropped(const fields::PassageSummary& passage) {
    return cut_to_columns(escape_controls(fields::dropped_text(passage)), table_dropped_columns);
}

// "from" holds "passage" or "labels".
constexpr std::size_t from_width = 7;
constexpr std::size_t depth_width = 5;

std::size_t digits(WideCount value) { return decimal_text(value).size(); }

// Pads by columns shown, not bytes, so that text beyond ASCII lines up. The min keeps the unsigned
// difference from wrapping: a text wider than `width` gets no padding and is not cut, and pushes
// the rest of the line right.
void left(std::string& out, const std::string& text, std::size_t width) {
    out += text;
    out.append(width - std::min(width, display_width(text)), ' ');
}

void right(std::string& out, const std::string& text, std::size_t width) {
    out.append(width - std::min(width, display_width(text)), ' ');
    out += text;
}

void result_number(std::string& out, double value) {
    const auto field = format_result_number(value);
    out.append(field.data(), field.size());
}

// Stands in for `count` numbers, each with its leading blank: 4 of them take 4 * 19 = 76 columns.
std::string blank_numbers(std::size_t count) {
    return std::string(count * (number_width + 1), ' ');
}

// Under a row: one bar per depth from the least to the deepest reached.
std::string chart(const std::vector<std::uint64_t>& histogram) {
    // An empty or all-zero histogram leaves the peak at 0, and the loop below then draws nothing.
    std::uint64_t peak = 0;
    std::size_t low = histogram.size(), high = 0;
    for (std::size_t k = 0; k < histogram.size(); ++k) {
        if (histogram[k] > 0) {
            peak = std::max(peak, histogram[k]);
            low = std::min(low, k);
            high = k;
        }
    }
    std::string out;
    // Depths with no count between the least and the deepest still get a line, with an empty bar,
    // so that the scale has no gaps. Index k stands for depth k + 1.
    for (std::size_t k = low; k <= high && peak > 0; ++k) {
        // H(k) <= r < 2^31, so the product stays far inside 64 bits.
        const auto length = static_cast<std::size_t>((histogram[k] * bar_width + peak - 1) / peak);
        std::string line = "    depth ";
        right(line, std::to_string(k + 1), 3);
        line += " |" + std::string(length, '#') + std::string(bar_width - length, ' ') + "| ";
        line += std::to_string(histogram[k]);
        out += line + "\n";
    }
    return out;
}

}  // namespace

// Measures the very texts that table_row prints, so each row must pass through here before the
// header or a row is written. Widths only grow, so the order of rows does not matter. `count` sets
// the one width that K and r share, so it must have as many digits as the longer of them.
void fit_table_row(TableWidths& widths, const BatchRow& row, WideCount count) {
    widths.label = std::max(widths.label, display_width(shown_label(row.label)));
    // Columns not met before start at width 0 and are measured just below.
    if (widths.extra.size() < row.extra.size()) {
        widths.extra.resize(row.extra.size(), 0);
    }
    for (std::size_t e = 0; e < row.extra.size(); ++e) {
        widths.extra[e] = std::max(widths.extra[e], display_width(shown_extra(row, e)));
    }
    widths.description = std::max(widths.description, display_width(shown_description(row)));
    widths.count = std::max(widths.count, digits(count));
    if (row.passage) {
        widths.structure = std::max(widths.structure, display_width(shown_structure(*row.passage)));
        widths.dropped = std::max(widths.dropped, display_width(shown_dropped(*row.passage)));
    }
}

// Columns, their order and the blanks between them must match table_row, table_adjusted and the
// tail; a change in one place needs the same change in the others.
std::string table_header(const TableWidths& widths, const OutputSettings& settings) {
    std::string out;
    left(out, "label", widths.label);
    for (std::size_t e = 0; e < settings.extra_names.size(); ++e) {
        out += "  ";
        const std::size_t width = e < widths.extra.size() ? widths.extra[e] : 0;
        left(out, cut_to_columns(escape_controls(settings.extra_names[e]), table_extra_columns),
             width);
    }
    out += "  ";
    left(out, "description", widths.description);
    // These 17 characters match a row's d in 6 columns, two blanks, the method in 8 and one blank.
    out += "     d  method   ";
    if (settings.passage_columns) {
        right(out, "depth", depth_width);
        out += "  ";
        left(out, "structure", widths.structure);
        out += "  ";
        left(out, "dropped", widths.dropped);
        out += "  ";
        left(out, "from", from_width);
        out += " ";
    }
    right(out, "K", widths.count);
    out += " ";
    right(out, "r", widths.count);
    for (const char* name :
         {"L", "L margin", "L low", "L high", "P", "P margin", "P low", "P high"}) {
        out += " ";
        right(out, name, number_width);
    }
    if (settings.timing) {
        // Ten characters, as wide as the " %9.3f" of a row.
        out += "   seconds";
    }
    out += " ";
    right(out, "p value", number_width);
    // Placed between the p value and the seed, just where a row's head ends and its tail begins.
    if (settings.adjusted) {
        out += " ";
        right(out, "p adjusted", number_width);
    }
    out += " ";
    right(out, "seed", seed_width(settings));
    out += " ";
    right(out, "confidence", confidence_width(settings));
    out += " ";
    left(out, "version", version_width());
    out += " status";
    return out + "\n";
}

// Gives the piece that goes between a row's head and tail. Without a value it is 19 blanks, so
// that the seed and what follows stay in their columns.
std::string table_adjusted(std::optional<double> p) {
    if (!p) {
        return blank_numbers(1);
    }
    std::string out = " ";
    result_number(out, *p);
    return out;
}

// Builds the line in two pieces, the head up to the p value and the tail from the seed on. For a
// failed row the outcome's numbers are not printed: its own cells or blanks take their places, so
// that all rows line up.
RowPieces table_row(const BatchRow& row, const RowOutcome& outcome, const TableWidths& widths,
                    const OutputSettings& settings) {
    const bool timing = settings.timing;
    const bool computed = !row.failure;
    const Result& result = outcome.answer.result;
    // The closed form counts nothing.
    const bool counted = computed && result.method != Method::closed;
    std::string out;
    left(out, shown_label(row.label), widths.label);
    for (std::size_t e = 0; e < settings.extra_names.size(); ++e) {
        out += "  ";
        left(out, shown_extra(row, e), e < widths.extra.size() ? widths.extra[e] : 0);
    }
    out += "  ";
    left(out, shown_description(row), widths.description);
    if (computed) {
        right(out, std::to_string(row.request.d), 6);
        out += "  ";
        left(out, std::string(method_name(result.method)), 8);
    } else {
        // Cells as given can be of any length, so they are cut to the column; the computed values
        // above are not.
        right(out, given_cell(row, fields::RowField::d, 6), 6);
        out += "  ";
        left(out, given_cell(row, fields::RowField::method, 8), 8);
    }
    out += " ";
    if (settings.passage_columns) {
        const auto& passage = row.passage;
        right(out, passage ? std::to_string(passage->structure.size()) : "", depth_width);
        out += "  ";
        left(out, passage ? shown_structure(*passage) : "", widths.structure);
        out += "  ";
        left(out, passage ? shown_dropped(*passage) : "", widths.dropped);
        out += "  ";
        left(out, passage ? std::string(fields::structure_from(*passage)) : "", from_width);
        out += " ";
    }
    // Blank rather than 0 when nothing was counted, so that it cannot be read as a count of zero.
    right(out, counted ? decimal_text(result.K) : "", widths.count);
    out += " ";
    right(out, counted ? decimal_text(result.r) : "", widths.count);
    if (computed) {
        for (const double value :
             {result.L, result.L_margin, result.L_interval.low, result.L_interval.high}) {
            out += " ";
            result_number(out, value);
        }
    } else {
        out += blank_numbers(4);
    }
    // A computed row may have no P; its four fields are then blank, as in a failed row.
    if (computed && result.has_P) {
        for (const double value :
             {result.P, result.P_margin, result.P_interval.low, result.P_interval.high}) {
            out += " ";
            result_number(out, value);
        }
    } else {
        out += blank_numbers(4);
    }
    if (timing) {
        if (computed) {
            char seconds[32];
            // 1.5 seconds gives "     1.500", ten characters. The size passed keeps a huge value
            // from running past the buffer.
            std::snprintf(seconds, sizeof seconds, " %9.3f", outcome.seconds);
            out += seconds;
        } else {
            out += std::string(10, ' ');
        }
    }
    if (computed) {
        out += " ";
        result_number(out, result.p_value);
    } else {
        out += blank_numbers(1);
    }
    RowPieces pieces;
    pieces.head = std::move(out);
    // A string that was moved from holds an unspecified value, so it is emptied before the tail is
    // built in it.
    out.clear();
    out += " ";
    right(out, std::to_string(settings.made_by.seed), seed_width(settings));
    out += " ";
    right(out, fields::shortest(settings.made_by.confidence), confidence_width(settings));
    out += " ";
    left(out, std::string(version()), version_width());
    out += " ";
    // The failure text is escaped so that a line break in it cannot split the row. The status
    // comes last and unpadded, since its length is free.
    out += computed ? fields::computed_status_text(result) : escape_controls(*row.failure);
    out += "\n";
    // The tail may go on past the row's own line: first the exact fraction, then the chart, each
    // line indented under the row.
    if (computed && result.L_fraction) {
        out += "    L = " + decimal_text(result.L_fraction->numerator) + "/" +
               decimal_text(result.L_fraction->denominator) + "\n";
    }
    if (computed && settings.histogram) {
        out += chart(result.depth_distribution);
    }
    pieces.tail = std::move(out);
    return pieces;
}

}  // namespace chiasm::batch
