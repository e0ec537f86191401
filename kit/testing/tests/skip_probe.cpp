// A test program whose runs end in each way ctest must tell apart: run by
// skip_mark_check.cmake, never by ctest directly (its failing suite fails on purpose).
#include <gtest/gtest.h>

namespace {

class SetUpFails : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ADD_FAILURE() << "the suite cannot be set up"; }
};

TEST_F(SetUpFails, ItsTestsAreNotRun) {}

TEST(SkipsItself, InItsBody) { GTEST_SKIP() << "the test skips itself"; }

TEST(FailsThenSkips, InItsBody) {
    ADD_FAILURE() << "a failure before the skip";
    GTEST_SKIP();
}

TEST(Passes, Plainly) {}

}  // namespace
