// The cap a fuzzer puts on r: a row above it runs as the cap, one at it or
// below as it is.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch.h"
#include "batch/csv_reader.h"
#include "support/recorded_pieces.h"

namespace chiasm::batch {
namespace {

using Recording = chiasm::testing::RecordedPieces;

TEST(RearrangementCap, RowsAboveItRunAsTheCap) {
    BatchOptions options;
    options.rearrangement_cap = 50;
    const std::vector<InputText> inputs{
        InputText{"t", "chiastic,nonchiastic,r\n2 2 3,2,49\n2 2 3,2,50\n2 2 3,2,51\n", ""}};
    Recording output;
    ASSERT_EQ(run_checked(options, inputs, 2, {}, output), 0) << output.err;
    const CsvText table = read_csv(output.out);
    ASSERT_EQ(table.records.size(), 4U);
    const auto& names = table.records[0].fields;
    const auto r =
        static_cast<std::size_t>(std::find(names.begin(), names.end(), "r") - names.begin());
    EXPECT_EQ(table.records[1].fields.at(r), "49");
    EXPECT_EQ(table.records[2].fields.at(r), "50");
    EXPECT_EQ(table.records[3].fields.at(r), "50");
}

}  // namespace
}  // namespace chiasm::batch
