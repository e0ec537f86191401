// Tells ctest apart a test that skipped itself from one whose suite could not be set up.
// GoogleTest writes "[  SKIPPED ]" for both: for a test that called GTEST_SKIP, and for
// every test of a suite whose SetUpTestSuite failed (the program then ends with a failure).
// ctest lets a skip pattern win over the exit code, so the tests' CMake helper gives it
// TOLVO_SKIP_MARK as the pattern instead, and this listener prints the mark only when the
// run skipped tests and nothing in it failed.
#include <cstdio>

#include <gtest/gtest.h>

namespace {

class SkipMark : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramEnd(const ::testing::UnitTest& run) override {
        if (run.Passed() && run.skipped_test_count() > 0) {
            std::printf("%s\n", TOLVO_SKIP_MARK);
            std::fflush(stdout);
        }
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipMark);
    return true;
}();

}  // namespace
