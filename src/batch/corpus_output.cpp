/*
 * Turns the L values and intervals of the computed rows into figures for the whole table, and
 * writes those as aligned text, as a JSON Lines record or as a CSV table. The formatters share one
 * convention: the entry at index k - 1 is the probability of at least k, since the certain entry
 * for k = 0 is dropped when the figures are made. Seed, confidence and version go with the figures
 * in each format.
 */
#include "batch/corpus_output.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "chiasm/corpus.h"
#include "console/console.h"
#include "fields/csv_output.h"
#include "fields/shortest_decimal.h"

namespace chiasm::batch {

namespace {

using fields::shortest;

std::string table_number(double value) {
    // Copied by its length, so any blanks in the field are kept; the columns of table_summary
    // count on them.
    const auto field = format_result_number(value);
    return std::string(field.data(), field.size());
}

std::string json_numbers(const std::vector<double>& values) {
    std::string out = "[";
    for (const double value : values) {
        // The opening bracket is already there, so a length above 1 means a value came before and
        // a comma is due. An empty list gives [].
        if (out.size() > 1) {
            out.push_back(',');
        }
        out.append(shortest(value));
    }
    out.push_back(']');
    return out;
}

// Pieces joined in one string, without the temporaries of operator+.
std::string cat(std::initializer_list<std::string_view> pieces) {
    // Pieces may view temporaries made in the call itself: those live until the full expression
    // ends, and by then their text has been copied.
    std::string out;
    for (const std::string_view piece : pieces) {
        out.append(piece);
    }
    return out;
}

// Bare members without braces or a leading comma; the caller supplies both.
std::string provenance_json(const OutputSettings& settings) {
    return cat({"\"seed\":", std::to_string(settings.made_by.seed), ",\"confidence\":",
                shortest(settings.made_by.confidence), ",\"version\":\"", version(), "\""});
}

std::string table_summary(const CorpusFigures& figures, const OutputSettings& settings) {
    std::string out = cat({"\nsummary of ", std::to_string(figures.rows), " computed rows"});
    if (figures.failed > 0) {
        out.append(cat({" (", std::to_string(figures.failed), " set apart)"}));
    }
    out.append(cat({", seed ", std::to_string(settings.made_by.seed), ", confidence ",
                    shortest(settings.made_by.confidence), ", version ", version(), "\n"}));
    out.append(std::string(26, ' '));
    for (const std::string_view name : {"value", "low", "high"}) {
        // "value" gets 14 blanks, "low" 16 and "high" 15, so each name ends at the right edge of
        // its column. A name longer than 19 would wrap the unsigned subtraction.
        out.append(std::string(19 - name.size(), ' '));  // a blank, then 18 columns
        out.append(name);
    }
    out.push_back('\n');
    const auto line = [&](std::string name, double value, const Interval& interval) {
        // Pads to 26, the length of "expected chance structures"; "at least 3 by chance" has 20
        // characters and gets 6 blanks. The maximum keeps a longer name from being cut.
        name.resize(std::max<std::size_t>(name.size(), 26), ' ');
        out.append(cat({name, " ", table_number(value), " ", table_number(interval.low), " ",
                        table_number(interval.high), "\n"}));
    };
    line("expected chance structures", figures.expected, figures.expected_interval);
    for (std::size_t k = 1; k <= figures.at_least.size(); ++k) {
        line(cat({"at least ", std::to_string(k), " by chance"}), figures.at_least[k - 1],
             figures.at_least_interval[k - 1]);
    }
    return out;
}

std::string jsonl_summary(const CorpusFigures& figures, const OutputSettings& settings) {
    std::vector<double> low;
    std::vector<double> high;
    // Split into two lists parallel to at_least, so that one index finds a probability and both
    // its ends.
    for (const Interval& interval : figures.at_least_interval) {
        low.push_back(interval.low);
        high.push_back(interval.high);
    }
    return cat({"{\"summary\":{\"rows\":", std::to_string(figures.rows), ",\"failed\":",
                std::to_string(figures.failed), ",\"expected\":", shortest(figures.expected),
                ",\"expected_low\":", shortest(figures.expected_interval.low),
                ",\"expected_high\":", shortest(figures.expected_interval.high), ",\"at_least\":",
                json_numbers(figures.at_least), ",\"at_least_low\":", json_numbers(low),
                ",\"at_least_high\":", json_numbers(high), "},", provenance_json(settings), "}\n"});
}

}  // namespace

// `low` and `high` need an entry for each one of L, as they are read by its index.
CorpusFigures corpus_figures(const std::vector<double>& L, const std::vector<double>& low,
                             const std::vector<double>& high, std::size_t failed,
                             const ProgressCallback& progress) {
    std::vector<CorpusRow> rows;
    rows.reserve(L.size());
    for (std::size_t i = 0; i < L.size(); ++i) {
        rows.push_back(CorpusRow{L[i], Interval{low[i], high[i]}});
    }
    CorpusSummary summary = summarize_corpus(rows, progress);
    CorpusFigures figures;
    // Where this is not done, the caller has to drop the figures; run_checked tests it before
    // formatting.
    figures.status = summary.status;
    figures.rows = L.size();
    figures.failed = failed;
    figures.expected = summary.expected;
    figures.expected_interval = summary.expected_interval;
    // From k = 1: at least none is certain.
    if (!summary.at_least.empty()) {
        // Entries 1, 0.4, 0.1 for k = 0, 1, 2 become 0.4, 0.1. The test above keeps begin() + 1
        // from stepping past the end of an empty list.
        figures.at_least.assign(summary.at_least.begin() + 1, summary.at_least.end());
        figures.at_least_interval.assign(summary.at_least_interval.begin() + 1,
                                         summary.at_least_interval.end());
    }
    return figures;
}

std::string corpus_after_rows(const CorpusFigures& figures, const OutputSettings& settings) {
    switch (settings.format) {
    case Format::csv:
        return {};
    case Format::jsonl:
        return jsonl_summary(figures, settings);
    case Format::table:
        return table_summary(figures, settings);
    }
    return {};
}

std::string corpus_csv(const CorpusFigures& figures, const OutputSettings& settings) {
    // The last three columns and the line end, the same on each line. It starts with a comma, so
    // what goes before it must not end with one of its own for the seed.
    const std::string made =
        cat({",", std::to_string(settings.made_by.seed), ",", shortest(settings.made_by.confidence),
             ",", fields::csv_field(version()), "\r\n"});
    std::string out = "quantity,k,value,low,high,seed,confidence,version\r\n";
    // Value alone: the commas leave k, low and high empty, and the line still has the header's
    // eight columns.
    out.append(cat({"rows,,", std::to_string(figures.rows), ",,", made}));
    out.append(cat({"failed,,", std::to_string(figures.failed), ",,", made}));
    out.append(
        cat({"expected,,", shortest(figures.expected), ",", shortest(figures.expected_interval.low),
             ",", shortest(figures.expected_interval.high), made}));
    for (std::size_t k = 1; k <= figures.at_least.size(); ++k) {
        out.append(cat({"at_least,", std::to_string(k), ",", shortest(figures.at_least[k - 1]), ",",
                        shortest(figures.at_least_interval[k - 1].low), ",",
                        shortest(figures.at_least_interval[k - 1].high), made}));
    }
    return out;
}

}  // namespace chiasm::batch
