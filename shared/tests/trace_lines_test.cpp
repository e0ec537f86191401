/*
 * Compares the trace formatters' results with complete expected strings, down to the blanks and
 * line ends, and then checks how the tag is built from the component name. The formatters receive
 * the tag as an argument, so their expectations don't depend on the component currently set.
 */
#include <gtest/gtest.h>

#include "shared/runtime/trace.h"

namespace {

const std::wstring kTag = L" << OUT >> ";

// The head has no line end and the tail begins with a blank, so the two joined make one line.
// Error numbers are printed signed, and the numbered error line keeps a blank before its line end.
TEST(TraceLines, FormsOfEachProcedure) {
    struct Case {
        const char* what;
        std::wstring got, expected;
    } cases[] = {
        {"step", shared::trace_line(kTag, 1234, L"Main started"), L" << OUT >> 1234 : Main started\r\n"},
        {"info", shared::trace_info_line(kTag, 1234, L"modMain::Main", L"version 1.0"),
         L" << OUT >> 1234 ^^^^ INFO ^^^^ (modMain::Main) : version 1.0\r\n"},
        {"error", shared::trace_error_line(kTag, L"modOutlookCode::fncGetFullFolderPath", L"oun Is Nothing"),
         L" << OUT >> **** ERROR (modOutlookCode::fncGetFullFolderPath) : oun Is Nothing\r\n"},
        {"error line", shared::trace_error_number_line(kTag, 5, 12, L"OUT::LNG_Load", L"Invalid"),
         L" << OUT >> **** ERROR (#5) LINE:12, ID:OUT::LNG_Load, DESC:'Invalid' \r\n"},
        {"negative number", shared::trace_error_number_line(kTag, -2147467259, 0, L"x", L""),
         L" << OUT >> **** ERROR (#-2147467259) LINE:0, ID:x, DESC:'' \r\n"},
        {"desc head", shared::trace_error_desc_head(kTag, 91, L"no object"), L" << OUT >> **** ERROR (#91) no object"},
        {"desc tail", shared::trace_error_desc_tail(L"Object not set"), L" DESCRIPTION:'Object not set'\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.got) << c.what;
}

TEST(TraceLines, TagCarriesTheComponentName) {
    EXPECT_EQ(L" << OUT >> ", shared::trace_tag());
    EXPECT_EQ(11u, shared::trace_tag().size());
    shared::set_trace_component(L"DLS");
    EXPECT_EQ(L" << DLS >> ", shared::trace_tag());
    // The component name outlives the test, so it is put back for tests that run later in the same
    // process.
    shared::set_trace_component(L"OUT");
}

}  // namespace
