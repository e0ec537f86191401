// Teardown after the running calls: work queued inside a scope waits for the outermost
// scope, in order, the releases last; outside any scope it runs at once.
#include <gtest/gtest.h>

#include <string>

#include "kit/controls/call_depth.h"

namespace kit::controls {
namespace {

TEST(CallDepth, QueuedWorkRunsAfterTheOutermostScopeInOrderReleasesLast) {
    std::string done;
    after_outermost_call([&] { done += "now "; });
    EXPECT_EQ("now ", done);
    EXPECT_FALSE(CallDepth::inside());
    {
        CallDepth outer;
        after_outermost_call([&] { done += "release "; }, true);
        {
            CallDepth inner;
            after_outermost_call([&] { done += "destroy "; });
            // Work queued while the queue runs, from a scope of its own, runs too.
            after_outermost_call([&] {
                CallDepth nested;
                after_outermost_call([&] { done += "nested "; });
            });
        }
        EXPECT_EQ("now ", done);
        EXPECT_TRUE(CallDepth::inside());
    }
    EXPECT_EQ("now destroy nested release ", done);
    EXPECT_FALSE(CallDepth::inside());
    // An exception of queued work stays inside the queue.
    {
        CallDepth scope;
        after_outermost_call([] { throw 1; });
        after_outermost_call([&] { done += "after"; });
    }
    EXPECT_EQ("now destroy nested release after", done);
}

}  // namespace
}  // namespace kit::controls
