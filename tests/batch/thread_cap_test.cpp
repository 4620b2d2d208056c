// --threads caps the whole run: the rows side by side and the work of any
// row together start no more pool threads than the cap leaves beside the
// calling thread.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch.h"
#include "runtime/worker_pool.h"

namespace chiasm::batch {
namespace {

class Discarding final : public PieceOutput {
public:
    int write(int, std::string_view) override { return 0; }
};

TEST(ThreadCap, TheRunTakesAtMostItsThreads) {
    if (process_pool().threads() > 0) {
        GTEST_SKIP() << "an earlier test of this process started the pool's threads";
    }
    // Rows enough to share among threads, and rows long enough that their
    // estimate and their exact count would share their work too.
    std::string table = "label,chiastic,nonchiastic,r,method\n";
    for (int i = 0; i < 40; ++i) {
        table += "small " + std::to_string(i) + ",2 2 3,2,2000,\n";
    }
    table += "long,2 2 3 3 4,2 2,300000,\nexact,2 2 2 2 2 2 3,,,exact\n";
    BatchOptions options;
    options.settings.threads = 3;
    Discarding output;
    ASSERT_EQ(run_checked(options, {InputText{"t", table, ""}}, 8, {}, output), 0);
    EXPECT_GE(process_pool().threads(), 1);
    EXPECT_LE(process_pool().threads(), 2);  // beside the calling thread
}

}  // namespace
}  // namespace chiasm::batch
