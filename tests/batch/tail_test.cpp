// chiasm-batch's P on a random table of tools/batch_tail_table.py (tiny P
// far below 1e-100, M > N, N up to 2^31 - 1): every row's P within [0, 1]
// and inside its interval, and within 1e-12 of the 50-digit tail at the
// row's L, the double nearest to it being what the API promises.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "batch/csv_reader.h"
#include "support/command_output.h"

namespace chiasm::batch {
namespace {

struct Reference {
    std::int64_t line;  // of the row in tail_table.csv
    std::int64_t N;
    std::int64_t M;
    double L;  // as chiasm-batch gives it
    double P;
};

const Reference references[] = {
#include "batch/tail_reference.inc"
};

std::string output_of(const std::string& command) {
    return chiasm::testing::command_output(command);
}

TEST(Tail, EveryRowsPInsideItsIntervalAndTheTailItself) {
    const CsvText out = read_csv(output_of(std::string(CHIASM_BATCH_PROGRAM) + " " +
                                           CHIASM_BATCH_TESTS + "/tail_table.csv"));
    ASSERT_TRUE(out.errors.empty());
    ASSERT_EQ(out.records.size(), std::size(references) + 1);  // and the header
    const std::vector<std::string>& names = out.records.front().fields;
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) -
                                        names.begin());
    };
    for (std::size_t i = 0; i < std::size(references); ++i) {
        const Reference& reference = references[i];
        const std::vector<std::string>& fields = out.records[i + 1].fields;
        // strtod, not stod, which refuses the subnormal doubles of tiny P.
        const auto value = [&](const char* name) {
            return std::strtod(fields.at(column(name)).c_str(), nullptr);
        };
        SCOPED_TRACE("tail_table.csv:" + std::to_string(reference.line));
        ASSERT_EQ(std::stoll(fields.at(column("N"))), reference.N);
        ASSERT_EQ(std::stoll(fields.at(column("M"))), reference.M);
        // The reference holds for this L only.
        ASSERT_EQ(value("L"), reference.L);
        const double P = value("P");
        EXPECT_GE(P, 0.0);
        EXPECT_LE(P, 1.0);
        EXPECT_LE(value("P_low"), P);
        EXPECT_GE(value("P_high"), P);
        if (reference.P == 0.0) {
            EXPECT_EQ(P, 0.0);
        } else {
            EXPECT_LE(std::fabs(P - reference.P), 1e-12 * reference.P) << P << " " << reference.P;
        }
    }
}

}  // namespace
}  // namespace chiasm::batch
