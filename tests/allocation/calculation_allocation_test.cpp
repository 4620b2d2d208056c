// calculate when memory runs out: the estimate's or the exact count's
// working storage refused comes back as Status::out_of_memory, with no
// values and no exception.
#include <gtest/gtest.h>

#include "chiasm/calculation.h"
#include "failing_allocator.h"
#include "likelihood/decision_workspace.h"

namespace chiasm {
namespace {

using testing::LargeAllocationsFail;

TEST(CalculationAllocation, NoWorkingStorageIsOutOfMemory) {
    for (const Method method : {Method::estimate, Method::exact}) {
        Request request;
        request.chiastic = {2, 2, 3};
        request.nonchiastic = {2};
        request.method = method;
        if (method == Method::estimate) {
            request.r = 10000;
        }
        request.N = 20;
        request.M = 3;
        Answer answer;
        {
            const LargeAllocationsFail fail(sizeof(DecisionWorkspace));
            answer = calculate(request);
            EXPECT_GE(fail.refused(), 1);
        }
        EXPECT_TRUE(answer.ok());
        EXPECT_EQ(answer.result.status, Status::out_of_memory);
        EXPECT_EQ(answer.result.L, 0.0);
        EXPECT_FALSE(answer.result.has_P);
        // With memory back, the same request is computed.
        EXPECT_EQ(calculate(request).result.status, Status::done);
    }
}

}  // namespace
}  // namespace chiasm
