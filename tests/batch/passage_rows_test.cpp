// A passage row computes as the counts row it stands for: the same
// numbers in every value column and every format, its counts those of its
// repeated labels, its structure a mirrored one of the passage and its
// dropped labels those that appear once. Checked on the hand-made passage
// and on random passages of a fixed seed, found and named.
#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "batch/batch.h"
#include "batch/csv_reader.h"
#include "support/recorded_pieces.h"

namespace chiasm::batch {
namespace {

using Recording = chiasm::testing::RecordedPieces;

// The order matters: the CSV test compares this vector with the six header names right after
// method. The same names are erased from a passage row before it is compared with its counts row.
const std::vector<std::string> passage_names = {"passage",   "chiastic_labels", "passage_depth",
                                                "structure", "dropped",         "structure_from"};

// Gives the table to run_checked as one input named t and returns what went to the output. Any
// message or a status other than 0 fails here, so a caller compares only output of a run without
// complaints. EXPECT is used because ASSERT cannot stand in a function that returns a value.
std::string run(const BatchOptions& options, const std::string& table = "") {
    Recording output;
    const std::vector<InputText> inputs{InputText{"t", table, ""}};
    EXPECT_EQ(run_checked(options, inputs, 4, {}, output), 0) << output.err;
    EXPECT_EQ(output.err, "");
    return output.out;
}

// One chiasm given by options rather than by a table row. The r of 10000 is set here so that both
// sides of a comparison run with the same one.
BatchOptions one_chiasm(Format format, fields::RowField field, const std::string& text) {
    BatchOptions options;
    options.output.format = format;
    options.single = true;
    options.single_fields[fields::index_of(fields::RowField::r)] = "10000";
    options.single_fields[fields::index_of(field)] = text;
    return options;
}

// Builds on one_chiasm to share its format and r with the counts side. The passage goes into
// single_passage, an array of its own indexed by PassageColumn, not into single_fields.
BatchOptions one_passage(Format format, const std::string& text) {
    BatchOptions options = one_chiasm(format, fields::RowField::label, "");
    options.single_passage[fields::index_of(fields::PassageColumn::passage)] = text;
    return options;
}

// A CSV table as a column of values by name for each record.
using Record = std::map<std::string, std::string>;

// The first record is the header and every later one becomes a map from column name to value. A
// map forgets the order of the columns, so a caller that needs it asks for the names too; they are
// left untouched when the text has no records.
std::vector<Record> records(const std::string& csv, std::vector<std::string>* names = nullptr) {
    const CsvText table = read_csv(csv);
    EXPECT_TRUE(table.errors.empty());
    std::vector<Record> out;
    if (table.records.empty()) {
        return out;
    }
    const std::vector<std::string>& header = table.records.front().fields;
    if (names != nullptr) {
        *names = header;
    }
    for (std::size_t i = 1; i < table.records.size(); ++i) {
        Record record;
        for (std::size_t c = 0; c < header.size(); ++c) {
            // A record shorter than the header throws here instead of passing with columns
            // missing.
            record[header[c]] = table.records[i].fields.at(c);
        }
        out.push_back(record);
    }
    return out;
}

// Works on a copy, so the caller's row keeps its passage columns. Each erase must remove exactly
// one entry: a column missing from the output fails by name.
Record without_passage(Record record) {
    for (const std::string& name : passage_names) {
        EXPECT_EQ(record.erase(name), 1U) << name;
    }
    return record;
}

// Positions count from 1: A B C at 1 to 3, X at 4, then C B A with prime marks at 5 to 7. Folded,
// the marked labels are the plain ones, which gives three pairs and a lone X. The space after each
// mark also ends the hex escape, which would otherwise swallow a following B or A as a further
// digit.
const std::string centre = "A B C X C\xE2\x80\xB2 B\xE2\x80\xB2 A\xE2\x80\xB2";

TEST(PassageRows, CentreIsItsCountsInCsv) {
    std::vector<std::string> names;
    const std::vector<Record> passage = records(run(one_passage(Format::csv, centre)), &names);
    // A, B and C occur twice each, hence 2 2 2. X occurs once and is dropped, so the counts row
    // names no nonchiastic label.
    const std::vector<Record> counts =
        records(run(one_chiasm(Format::csv, fields::RowField::chiastic, "2 2 2")));
    ASSERT_EQ(passage.size(), 1U);
    ASSERT_EQ(counts.size(), 1U);
    const Record& row = passage[0];
    EXPECT_EQ(row.at("passage_depth"), "3");
    EXPECT_EQ(row.at("structure"), "A 1-7; B 2-6; C 3-5");
    EXPECT_EQ(row.at("dropped"), "X");
    EXPECT_EQ(row.at("structure_from"), "passage");
    EXPECT_EQ(row.at("chiastic"), "2 2 2");
    EXPECT_EQ(row.at("K"), "687");  // an estimate was drawn: the test compares numbers
    // Whole records are compared, so a column that only one side has fails as surely as a
    // differing value.
    EXPECT_EQ(without_passage(row), counts[0]);
    // Right after the method.
    const auto method = std::find(names.begin(), names.end(), "method");
    // Must stop the test here, since the next line steps on from this iterator. The range from
    // method + 1 up to but not including method + 7 holds six names.
    ASSERT_NE(method, names.end());
    EXPECT_EQ(std::vector<std::string>(method + 1, method + 7), passage_names);
}

TEST(PassageRows, CentreIsItsCountsInJsonLines) {
    // The whole output is parsed as one JSON value, so a second line of output would throw.
    nlohmann::json passage = nlohmann::json::parse(run(one_passage(Format::jsonl, centre)));
    const nlohmann::json counts =
        nlohmann::json::parse(run(one_chiasm(Format::jsonl, fields::RowField::chiastic, "2 2 2")));
    EXPECT_EQ(passage["passage_depth"], 3);
    EXPECT_EQ(passage["structure"], "A 1-7; B 2-6; C 3-5");
    EXPECT_EQ(passage["structure_levels"], nlohmann::json::parse(R"([
        {"label": "A", "left": 1, "right": 7},
        {"label": "B", "left": 2, "right": 6},
        {"label": "C", "left": 3, "right": 5}])"));
    EXPECT_EQ(passage["dropped"], nlohmann::json::parse(R"(["X"])"));
    EXPECT_EQ(passage["structure_from"], "passage");
    for (const std::string& name : passage_names) {
        passage.erase(name);
    }
    // Not among passage_names, as those also serve the CSV header, which has no such column.
    passage.erase("structure_levels");
    EXPECT_EQ(passage, counts);
}

// The table: the counts row's line with the passage's columns after the
// method.
TEST(PassageRows, CentreIsItsCountsInTheTable) {
    std::istringstream passage(run(one_passage(Format::table, centre)));
    std::istringstream counts(run(one_chiasm(Format::table, fields::RowField::chiastic, "2 2 2")));
    std::string passage_header, passage_row, counts_header, counts_row;
    std::getline(passage, passage_header);
    std::getline(passage, passage_row);
    std::getline(counts, counts_header);
    std::getline(counts, counts_row);
    // The word method and three spaces make 9 characters, so this is the offset at which the next
    // column starts.
    const std::size_t after_method = counts_header.find("method   ") + 9;
    // A failed find gives npos, and npos + 9 wraps round to 8. The check therefore compares with
    // the same wrapped sum, which no real match can give, as its offset is at least 9.
    ASSERT_NE(after_method, std::string::npos + 9);
    // The structure column is as wide as its value, 19 characters, with two spaces after it; the
    // name is padded to match.
    const std::string inserted = "depth  structure            dropped  from    ";
    EXPECT_EQ(passage_header, counts_header.substr(0, after_method) + inserted +
                                  counts_header.substr(after_method));
    // The offset found in the header serves for the row as well, because the columns line up.
    EXPECT_EQ(passage_row, counts_row.substr(0, after_method) +
                               "    3  A 1-7; B 2-6; C 3-5  X        passage " +
                               counts_row.substr(after_method));
}

// Labels that are not prime marks, those that fold, and separators of
// every kind; Hebrew and Greek among them.
const std::vector<std::string> alphabet = {
    "A", "B", "C", "D", "E", "F", "G", "H", "\xD7\x90", "\xD7\x91", "\xCE\xB1", "\xCE\xB2"};
// The empty string stands three times among nine, so about a third of the labels stay unmarked.
const std::vector<std::string> primes = {
    "", "", "", "\xE2\x80\xB2", "\xE2\x80\xB3", "\xE2\x80\xB4", "'", "\xE2\x80\x99", "''"};
// None is empty, so two labels never run together. The comma and the line breaks are why the text
// must be quoted in a table.
const std::vector<std::string> separators = {" ", " ", ",", ", ", "\t", "\n", "\r\n"};

// The labels are kept from before the marks and separators are added, so the program's splitting
// and folding are checked against something it did not compute.
struct RandomPassage {
    std::string text;
    std::vector<std::string> labels;  // as the test folds them
};

RandomPassage random_passage(std::mt19937& random) {
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    RandomPassage passage;
    // With the repeat of the first label added below, a passage has 3 to 41 labels. First and last
    // are then the same, so there is always a pair to build a structure on.
    const int length = std::uniform_int_distribution<int>(2, 40)(random);
    for (int i = 0; i < length; ++i) {
        passage.labels.push_back(pick(alphabet));
    }
    // At least one label repeated.
    passage.labels.push_back(passage.labels.front());
    for (const std::string& label : passage.labels) {
        if (!passage.text.empty()) {
            passage.text += pick(separators);
        }
        passage.text += label + pick(primes);
    }
    return passage;
}

// Quotes the field whole and doubles the quotes inside it, so commas and line breaks in a passage
// do not split the record.
std::string csv_field(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

// Empty text gives no counts, as for a row without nonchiastic labels.
std::vector<std::int64_t> counts_of(const std::string& text) {
    std::vector<std::int64_t> counts;
    std::istringstream in(text);
    for (std::int64_t count; in >> count;) {
        counts.push_back(count);
    }
    return counts;
}

// The structure "A 1-7; B 2-6" as (label, left, right).
struct Level {
    std::string label;
    // Positions count from 1, so the label at left is passage.labels[left - 1].
    int left;
    int right;
};

// Reads pairs of words: from "A 1-7; B 2-6" come A with "1-7;" and B with "2-6". The semicolon is
// cut off, then the span is split at its dash into 1 and 7. This relies on labels without spaces.
std::vector<Level> levels_of(const std::string& text) {
    std::vector<Level> levels;
    std::istringstream in(text);
    for (std::string label, span; in >> label >> span;) {
        if (!span.empty() && span.back() == ';') {
            span.pop_back();
        }
        const std::size_t dash = span.find('-');
        levels.push_back(
            Level{label, std::stoi(span.substr(0, dash)), std::stoi(span.substr(dash + 1))});
    }
    return levels;
}

// The output's own claims on a passage row checked against the passage:
// the counts are those of its repeated labels, the chiastic ones in the
// structure's order; the structure nests and holds its label at both ends;
// the dropped labels are those that appear once, in passage order.
void check_against_passage(const Record& row, const RandomPassage& passage) {
    std::map<std::string, std::int64_t> count;
    for (const std::string& label : passage.labels) {
        ++count[label];
    }
    const std::vector<Level> levels = levels_of(row.at("structure"));
    // An ASSERT that fails leaves this function only; the calling test goes on with its next row.
    ASSERT_EQ(std::to_string(levels.size()), row.at("passage_depth"));
    std::vector<std::int64_t> chiastic;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const Level& level = levels[l];
        ASSERT_LT(level.left, level.right);
        ASSERT_LE(static_cast<std::size_t>(level.right), passage.labels.size());
        // Both ends must move strictly inwards, as 1-7, 2-6, 3-5 do.
        if (l > 0) {
            EXPECT_GT(level.left, levels[l - 1].left);
            EXPECT_LT(level.right, levels[l - 1].right);
        }
        EXPECT_EQ(passage.labels[static_cast<std::size_t>(level.left - 1)], level.label);
        EXPECT_EQ(passage.labels[static_cast<std::size_t>(level.right - 1)], level.label);
        // Counts every occurrence in the passage, not just the two ends: an A at 1, 4 and 7 counts
        // 3.
        chiastic.push_back(count.at(level.label));
    }
    EXPECT_EQ(counts_of(row.at("chiastic")), chiastic);
    std::vector<std::int64_t> all = counts_of(row.at("chiastic"));
    const std::vector<std::int64_t> nonchiastic = counts_of(row.at("nonchiastic"));
    all.insert(all.end(), nonchiastic.begin(), nonchiastic.end());
    std::vector<std::int64_t> repeated;
    std::string dropped;
    for (const std::string& label : passage.labels) {
        // Walking the passage rather than the map keeps the dropped labels in passage order.
        if (count.at(label) == 1) {
            dropped += (dropped.empty() ? "" : " ") + label;
        }
    }
    for (const auto& [label, times] : count) {
        if (times > 1) {
            repeated.push_back(times);
        }
    }
    // Sorted on both sides because only the counts matter here: chiastic 2 3 with nonchiastic 2
    // matches repeated 2 2 3 in any order.
    std::sort(all.begin(), all.end());
    std::sort(repeated.begin(), repeated.end());
    EXPECT_EQ(all, repeated);
    EXPECT_EQ(row.at("dropped"), dropped);
}

struct Settings {
    // Kept as text so that all three tables get the very same characters.
    std::string r, N, M, method;
};

// Runs the passages first, then builds two more tables from that output: one of the counts, one of
// the passages with their structure's labels named. All three runs must agree outside the passage
// columns.
TEST(PassageRows, RandomPassagesComputeAsTheirCounts) {
    // The passages and the settings draw from this one generator in turn, so an added draw changes
    // all that follow.
    std::mt19937 random(20240611);
    std::vector<RandomPassage> passages;
    std::vector<Settings> settings;
    const std::string columns = "r,N,M,method";
    std::string passage_table = "label,passage," + columns + "\n";
    for (int i = 0; i < 50; ++i) {
        passages.push_back(random_passage(random));
        Settings s{std::to_string(std::uniform_int_distribution<int>(100, 3000)(random)), "", "",
                   ""};
        // Rows 1, 6, 11 and so on get N and M, rows 3, 10, 17 and so on the method; row 31 gets
        // both.
        if (i % 5 == 1) {
            s.N = "20";
            s.M = "2";
        }
        if (i % 7 == 3) {
            s.method = "auto";  // the exact count where it is allowed
        }
        settings.push_back(s);
        passage_table += "p" + std::to_string(i) + "," + csv_field(passages.back().text) + "," +
                         s.r + "," + s.N + "," + s.M + "," + s.method + "\n";
    }
    BatchOptions options;
    // The same options serve all three runs, so auto faces the same limit in each.
    options.settings.exact_limit = 200000;
    const std::vector<Record> from_passages = records(run(options, passage_table));
    ASSERT_EQ(from_passages.size(), passages.size());

    std::string counts_table = "label,chiastic,nonchiastic,d," + columns + "\n";
    std::string named_table = "label,passage,chiastic_labels," + columns + "\n";
    for (std::size_t i = 0; i < passages.size(); ++i) {
        const Record& row = from_passages[i];
        SCOPED_TRACE(passages[i].text);
        check_against_passage(row, passages[i]);
        EXPECT_EQ(row.at("structure_from"), "passage");
        const Settings& s = settings[i];
        const std::string rest = s.r + "," + s.N + "," + s.M + "," + s.method + "\n";
        // The counts are separated by spaces, not commas, so they need no quotes.
        counts_table += row.at("label") + "," + row.at("chiastic") + "," + row.at("nonchiastic") +
                        "," + row.at("d") + "," + rest;
        std::string named;
        // The structure "A 1-7; B 2-6" becomes "A,B", outermost first.
        for (const Level& level : levels_of(row.at("structure"))) {
            named += (named.empty() ? "" : ",") + level.label;
        }
        named_table += row.at("label") + "," + csv_field(passages[i].text) + "," +
                       csv_field(named) + "," + rest;
    }
    const std::vector<Record> from_counts = records(run(options, counts_table));
    const std::vector<Record> from_names = records(run(options, named_table));
    ASSERT_EQ(from_counts.size(), passages.size());
    ASSERT_EQ(from_names.size(), passages.size());
    for (std::size_t i = 0; i < passages.size(); ++i) {
        SCOPED_TRACE(passages[i].text);
        EXPECT_EQ(without_passage(from_passages[i]), from_counts[i]);
        // Named, the structure's labels give the same counts; the levels
        // may sit elsewhere, where the named check's greedy finds them.
        check_against_passage(from_names[i], passages[i]);
        EXPECT_EQ(from_names[i].at("structure_from"), "labels");
        EXPECT_EQ(without_passage(from_names[i]), from_counts[i]);
    }
}

}  // namespace
}  // namespace chiasm::batch
