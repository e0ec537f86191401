/*
 * Checks the pure text builders of the error report: the product line, the body that takes it in,
 * and the heading, compared character by character.
 */
#include <gtest/gtest.h>

#include "shared/runtime/error_report.h"

namespace {

// Each label is a different word, so a label in the wrong place shows in the comparison.
const shared::ErrorReportTexts kTexts{L"INAPP", L"THIS", L"SYSTEM", L"SUB", L"LINE"};

TEST(ErrorReport, BodyHoldsStepErrorProductProcedureAndLineInOrder) {
    // The three version numbers become four parts with a 0 in third place: 1, 2, 12 reads
    // 1.2.0.12.
    const std::wstring product =
        shared::product_line(L"Tolvo Toolbar for Outlook", L"TB-OUTLOOK-ADDIN", shared::ProductVersion{1, 2, 12});
    EXPECT_EQ(L"Tolvo Toolbar for Outlook (TB-OUTLOOK-ADDIN) v. 1.2.0.12", product);
    const std::wstring body = shared::error_report_body(
        kTexts, L"Reading the value of the Outlook property X",
        shared::ErrorDetails{L"Object variable not set", 91, 0, L"subSetOutlookValue"}, product);
    EXPECT_EQ(L"THIS :\r\nReading the value of the Outlook property X\r\n\r\n"
              L"SYSTEM :\r\nObject variable not set\r\n#91\r\n\r\n"
              L"Tolvo Toolbar for Outlook (TB-OUTLOOK-ADDIN) v. 1.2.0.12\r\n"
              L"SUB : subSetOutlookValue \r\nLINE: 0",
              body);
}

TEST(ErrorReport, HeadingIsTheTitleAndSeventyDashes) {
    EXPECT_EQ(L"INAPP\r\n" + std::wstring(70, L'-') + L"\r\n\r\n", shared::error_report_heading(kTexts));
}

}  // namespace
