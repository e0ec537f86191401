/*
 * Checks how failures travel: check() and raise() throw a Fault, and a guarded block stops it and
 * passes its details to the error handler. Other forms swallow the failure without a report. The
 * handler and the step observer are shared by the whole process, so each test that sets one also
 * has it removed again.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "shared/runtime/error_handling.h"
#include "shared/runtime/fault.h"
#include "shared/runtime/guard.h"

namespace {

using shared::ErrorDetails;

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        shared::set_error_handler([this](const ErrorDetails& e) { reported.push_back(e); });
    }
    void TearDown() override { shared::set_error_handler(nullptr); }
    std::vector<ErrorDetails> reported;
};

TEST_F(GuardTest, FailedCallReachesTheHandlerWithNameNumberLineAndText) {
    bool after = false;
    long failing_line = 0;
    shared::guarded(L"modTest::subWork", [&] {
        // The failing call must stay on the very next line, since the expected line number is
        // taken from here.
        failing_line = __LINE__ + 1;
        shared::check(static_cast<HRESULT>(0x800A01A8L), L"Object required");
        after = true;
    });
    EXPECT_FALSE(after);
    ASSERT_EQ(1u, reported.size());
    EXPECT_EQ(L"modTest::subWork", reported[0].procedure);
    // The low 16 bits of 0x800A01A8 are 0x01A8, which is 424.
    EXPECT_EQ(424, reported[0].number);
    EXPECT_EQ(failing_line, reported[0].line);
    EXPECT_EQ(L"Object required", reported[0].description);
}

TEST_F(GuardTest, AFunctionKeepsWhatItComputedBeforeTheFailure) {
    std::wstring result;
    // The result lives outside the block and is captured by reference, so the value assigned
    // before the throw survives it.
    shared::guarded(L"fncTwoSteps", [&] {
        result = L"first";
        shared::raise(E_FAIL, L"second step failed");
    });
    EXPECT_EQ(L"first", result);
    ASSERT_EQ(1u, reported.size());
    EXPECT_EQ(static_cast<long>(E_FAIL), reported[0].number);
}

TEST_F(GuardTest, EveryKindOfExceptionIsStoppedAndReported) {
    // The three cases are a standard exception with a text, an exhausted memory, which is reported
    // as number 7, and a thrown value that is no exception class at all.
    shared::guarded(L"a", [] { throw std::runtime_error("boom"); });
    shared::guarded(L"b", [] { throw std::bad_alloc(); });
    shared::guarded(L"c", [] { throw 42; });
    ASSERT_EQ(3u, reported.size());
    EXPECT_EQ(L"boom", reported[0].description);
    EXPECT_EQ(static_cast<long>(E_UNEXPECTED), reported[0].number);
    EXPECT_EQ(7, reported[1].number);
    EXPECT_EQ(L"c", reported[2].procedure);
}

TEST_F(GuardTest, IgnoringAndTracingFormsReportNothing) {
    // The return value tells whether the block ran to its end, and is the only sign of a failure.
    EXPECT_FALSE(shared::ignoring_errors([] { shared::check(E_FAIL); }));
    EXPECT_TRUE(shared::ignoring_errors([] {}));
    shared::traced(L"modTest::fncQuiet", [] { shared::check(E_FAIL); });
    EXPECT_TRUE(reported.empty());
}

TEST_F(GuardTest, AHandlerThatThrowsDoesNotEscape) {
    shared::set_error_handler([](const ErrorDetails&) { throw std::runtime_error("handler failed"); });
    shared::guarded(L"x", [] { shared::check(E_FAIL); });
    SUCCEED();
}

// Codes of the form 0x800Axxxx shrink to their low word, while others such as 0x8004010F stay
// whole and read as negative numbers.
TEST(ErrorNumbers, AutomationErrorsReadAsVbNumbers) {
    struct Case {
        HRESULT code;
        long number;
    } cases[] = {
        {static_cast<HRESULT>(0x800A01A8L), 424},
        {shared::vb_error::ObjectNotSet, 91},
        {static_cast<HRESULT>(0x8004010FL), static_cast<long>(0x8004010FL)},
        {E_FAIL, static_cast<long>(E_FAIL)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.number, shared::Fault::error_number(c.code)) << std::hex << c.code;
}

TEST(LastStep, KeepsTheLatestStepAndTellsTheObserver) {
    std::vector<std::wstring> seen;
    shared::set_step_observer([&](const std::wstring& s) { seen.push_back(s); });
    modErroHandling::subSetLastStep(L"one");
    modErroHandling::subSetLastStep(L"two");
    // The observer captures a local vector, so it is removed before that goes out of scope; the
    // last step is kept without it.
    shared::set_step_observer(nullptr);
    EXPECT_EQ(L"two", modErroHandling::fncGetLastStep());
    EXPECT_EQ((std::vector<std::wstring>{L"one", L"two"}), seen);
}

}  // namespace
