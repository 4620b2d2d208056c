// chiasm-batch against the dialogue program itself: every row of a random
// table, computed by chiasm-batch in one run, shows the L and margin that a
// fresh run of chiasm prints for that calculation, and P and its margin
// within the rounding of the dialogue's P: that is one minus the terms
// below M, chiasm-batch's the tail itself.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console/console.h"
#include "support/command_output.h"

namespace {

struct Row {
    std::string label;
    std::vector<int> chiastic;
    std::vector<int> nonchiastic;
    bool closed = false;
    int r = 0;
    bool asks_d = false;
    int d = 0;
    bool p = false;
    int N = 0;
    int M = 0;
};

std::string joined(const std::vector<int>& counts) {
    std::string out;
    for (const int c : counts) {
        if (!out.empty()) {
            out += ' ';
        }
        out += std::to_string(c);
    }
    return out;
}

// Raw mt19937 words are the same everywhere; distributions are not.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine_(seed) {}
    int between(int low, int high) {
        return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::mt19937 engine_;
};

Row random_row(Draw& draw, int index) {
    Row row;
    row.label = "row " + std::to_string(index);
    const int n = draw.chance(10) ? draw.between(7, 12) : draw.between(1, 6);
    const bool simple = draw.chance(25);
    const int m = simple ? 0 : draw.between(0, 3);
    for (int i = 0; i < n; ++i) {
        row.chiastic.push_back(simple || draw.chance(60) ? 2 : draw.between(3, 5));
    }
    for (int i = 0; i < m; ++i) {
        row.nonchiastic.push_back(draw.between(2, 4));
    }
    int pairs = 0;
    bool all_two = m == 0;
    for (const int c : row.chiastic) {
        pairs += c / 2;
        all_two = all_two && c == 2;
    }
    for (const int c : row.nonchiastic) {
        pairs += c / 2;
    }
    row.closed = all_two && draw.chance(50);
    if (!row.closed) {
        // Mostly small; now and then enough that the estimate runs on all cores.
        row.r = draw.chance(5)    ? draw.between(100000, 300000)
                : draw.chance(20) ? draw.between(1, 40)
                                  : draw.between(41, 20000);
        row.asks_d = pairs > n;
        row.d = row.asks_d && draw.chance(50) ? draw.between(0, pairs - n) : 0;
    }
    row.p = draw.chance(70);
    if (row.p) {
        row.N = draw.between(1, 60);
        row.M = draw.between(1, row.N + 3);
    }
    return row;
}

// The answers of one calculation as the first of a fresh run.
std::string dialogue_answers(const Row& row) {
    std::string in = row.label + "\n" + std::to_string(row.chiastic.size()) + "\n" +
                     joined(row.chiastic) + "\n" + std::to_string(row.nonchiastic.size()) + "\n";
    if (!row.nonchiastic.empty()) {
        in += joined(row.nonchiastic) + "\n";
    }
    bool all_two = row.nonchiastic.empty();
    for (const int c : row.chiastic) {
        all_two = all_two && c == 2;
    }
    if (all_two) {
        in += row.closed ? "yes\n" : "no\n";
    }
    if (!row.closed) {
        in += std::to_string(row.r) + "\n";
        if (row.asks_d) {
            in += std::to_string(row.d) + "\n";
        }
    }
    if (row.p) {
        in += "yes\n";
        in += std::to_string(row.N);
        in += "\n";
        in += std::to_string(row.M);
        in += "\n";
    } else {
        in += "no\n";
    }
    return in + "no\n\n";
}

std::string run(const std::string& command) { return chiasm::testing::command_output(command); }

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The 18 characters after `label` in the dialogue's output, or "" when absent.
std::string dialogue_field(const std::string& out, const std::string& label, std::size_t from = 0) {
    const std::size_t at = out.find(label, from);
    return at == std::string::npos ? "" : out.substr(at + label.size(), 18);
}

std::string shown(const std::string& shortest) {
    const auto field = chiasm::format_result_number(std::stod(shortest));
    return std::string(field.data(), field.size());
}

// The dialogue's P is 1 minus at most 60 terms, each rounded, shown to 16
// places: it lies within (60 + 2) x 2^-53 of the true value, so within
// 1e-14 of chiasm-batch's, which is the double nearest the tail; a margin,
// the difference of two such P, within twice that.
constexpr double dialogue_rounding = 1e-14;

// The value of an 18-character field such as "-.0000000000000001".
double field_value(const std::string& field) { return std::strtod(field.c_str(), nullptr); }

std::vector<std::string> split_csv_line(const std::string& line) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back().push_back(c);
        }
    }
    return fields;
}

TEST(DialogueAgreement, EveryRowShowsWhatAFreshDialogueRunShows) {
    // A directory of its own: other runs of this test may share the temporary folder.
    std::string dir_template = ::testing::TempDir() + "agreement.XXXXXX";
    ASSERT_NE(mkdtemp(dir_template.data()), nullptr);
    const std::string dir = dir_template + "/";
    Draw draw(20261222);
    std::vector<Row> rows;
    std::string table = "label,chiastic,nonchiastic,r,d,N,M,method\n";
    for (int i = 0; i < 160; ++i) {
        rows.push_back(random_row(draw, i));
        const Row& row = rows.back();
        table += row.label + "," + joined(row.chiastic) + "," + joined(row.nonchiastic) + "," +
                 (row.closed ? "" : std::to_string(row.r)) + "," +
                 (row.asks_d ? std::to_string(row.d) : "") + "," +
                 (row.p ? std::to_string(row.N) + "," + std::to_string(row.M) : ",") + "," +
                 (row.closed ? "closed" : "estimate") + "\n";
    }
    write_file(dir + "agreement.csv", table);
    std::istringstream batch(run(std::string(CHIASM_BATCH_PROGRAM) + " " + dir + "agreement.csv"));
    std::string line;
    std::getline(batch, line);  // the header
    const std::vector<std::string> names = split_csv_line(line);
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) -
                                        names.begin());
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(std::getline(batch, line)) << row.label;
        const std::vector<std::string> fields = split_csv_line(line);
        ASSERT_EQ(fields.size(), names.size()) << line;
        write_file(dir + "agreement.in", dialogue_answers(row));
        const std::string out =
            run(std::string(CHIASM_DIALOGUE_PROGRAM) + " < " + dir + "agreement.in");
        const std::string L = dialogue_field(out, "Reordering likelihood L  =");
        const std::size_t after_L = out.find("Reordering likelihood L  =");
        ASSERT_FALSE(L.empty()) << out;
        EXPECT_EQ(shown(fields[column("L")]), L) << row.label;
        EXPECT_EQ(shown(fields[column("L_margin")]),
                  dialogue_field(out, "Margin of error (+ or -) =", after_L))
            << row.label;
        if (row.p) {
            const std::size_t after_P = out.find("Chiastic likelihood P    =");
            const double P = std::stod(fields[column("P")]);
            EXPECT_GE(P, 0.0) << row.label;
            EXPECT_LE(P, 1.0) << row.label;
            EXPECT_NEAR(P, field_value(dialogue_field(out, "Chiastic likelihood P    =")),
                        dialogue_rounding)
                << row.label;
            // Where the dialogue shows its sentinel, 18 asterisks, the
            // margin is the larger change of P over [0, 1].
            const std::string margin = dialogue_field(out, "Margin of error (+ or -) =", after_P);
            if (margin != std::string(18, '*')) {
                EXPECT_NEAR(std::stod(fields[column("P_margin")]), field_value(margin),
                            2 * dialogue_rounding)
                    << row.label;
            }
        } else {
            EXPECT_EQ(fields[column("P")], "") << row.label;
        }
    }
    EXPECT_FALSE(std::getline(batch, line)) << "a row too many: " << line;
    for (const char* name : {"agreement.csv", "agreement.in"}) {
        std::remove((dir + name).c_str());
    }
    rmdir(dir_template.c_str());
}

}  // namespace
