// chiasm-batch when a row's vectors find no memory: the exact count's plan
// of subtrees here. The rows before it are written, and the report names
// the row by its source and line, with status 4, as a lack of working
// storage is reported.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch.h"
#include "failing_new.h"
#include "support/recorded_pieces.h"

namespace chiasm::batch {
namespace {

using Recording = chiasm::testing::RecordedPieces;

TEST(BatchAllocation, ExactRowWithoutMemoryNamedByItsLine) {
    BatchOptions options;
    options.settings.exact_limit = 1000000000;
    options.settings.threads = 16;  // 4096 subtrees to hand out, 1.2 MB of them
    const std::vector<InputText> inputs{
        InputText{"t", "label,chiastic,method\nfirst,2 2,closed\nexact,2 2 2 2 2 2 2,exact\n", ""}};
    Recording plain;
    ASSERT_EQ(run_checked(options, inputs, 1, {}, plain), 0);
    const std::string first_row = plain.out.substr(0, plain.out.find("\r\nexact,") + 2);

    Recording refused;
    int status = 0;
    {
        const testing::LargeNewFails fail(std::size_t{256} * 1024);
        status = run_checked(options, inputs, 1, {}, refused);
        EXPECT_GT(fail.refused(), 0);
    }
    EXPECT_EQ(status, status_no_memory);
    EXPECT_EQ(refused.out, first_row);
    EXPECT_EQ(refused.err, "chiasm-batch: t:3: no memory for the working storage\n");
}

}  // namespace
}  // namespace chiasm::batch
