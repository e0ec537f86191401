/*
 * Builds the pieces of an error report by plain concatenation from the caller's texts, keeping no
 * state between calls.
 */
#include "shared/runtime/error_report.h"

namespace shared {

namespace {
const std::wstring kCrLf = L"\r\n";
}

std::wstring version_text(const ProductVersion& v) {
    return std::to_wstring(v.major) + L"." + std::to_wstring(v.minor) + L".0." + std::to_wstring(v.revision);
}

std::wstring product_line(const std::wstring& product, const std::wstring& code, const ProductVersion& version) {
    return product + L" (" + code + L") v. " + version_text(version);
}

std::wstring error_report_body(const ErrorReportTexts& t, const std::wstring& last_step, const ErrorDetails& e,
                               const std::wstring& product) {
    return t.this_error + L" :" + kCrLf + last_step + kCrLf + kCrLf + t.system_error + L" :" + kCrLf +
           e.description + kCrLf + L"#" + std::to_wstring(e.number) + kCrLf + kCrLf + product + kCrLf +
           t.subroutine + L" : " + e.procedure + L" " + kCrLf + t.line + L": " + std::to_wstring(e.line);
}

// Ends with an empty line, so a body appended directly starts on a line of its own.
std::wstring error_report_heading(const ErrorReportTexts& t) {
    return t.in_app + kCrLf + std::wstring(70, L'-') + kCrLf + kCrLf;
}

}  // namespace shared
