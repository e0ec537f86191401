// The text of an error report, as the add-in and the dialog libraries show it. Pure.
#pragma once

#include <string>

#include "shared/runtime/error_handling.h"

namespace shared {

struct ErrorReportTexts {  // the texts of the language keys of the same names
    std::wstring in_app;        // LNGERRINAPP
    std::wstring this_error;    // LNGERRTHISERROR
    std::wstring system_error;  // LNGERRSYSTEMERROR
    std::wstring subroutine;    // LNGSUBROUTINE
    std::wstring line;          // LNGERRLINE
};

struct ProductVersion {
    long major = 0, minor = 0, revision = 0;
};

// "<product> (<code>) v. major.minor.0.revision"
std::wstring product_line(const std::wstring& product, const std::wstring& code, const ProductVersion& version);
// "major.minor.0.revision"
std::wstring version_text(const ProductVersion& version);

// From the step line to the error line, lines joined by CR LF, no line end after the last.
std::wstring error_report_body(const ErrorReportTexts& texts, const std::wstring& last_step,
                               const ErrorDetails& error, const std::wstring& product_line);
// LNGERRINAPP, a line of 70 "-" and an empty line, each ended by CR LF.
std::wstring error_report_heading(const ErrorReportTexts& texts);

}  // namespace shared
