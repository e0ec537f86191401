// The dialog libraries' error report (their subErrorHandler): one box per loaded library
// (per thread for a library with per-thread state) with the thirteen report lines, then
// the library's closing step, box or no box. A report that is under way takes no second
// error, and a translation that fails inside it gives its fallback text, so a failing
// translator cannot make the report call itself.
//
// Threads: the library's user-interface thread.
#pragma once

#include <string>

#include "shared/runtime/error_handling.h"

namespace shared::dialogs {

// The report's text: the heading, then the step, error, version, procedure and line.
std::wstring report_text(const ErrorDetails& error);
// The box's title: the trade-mark name, a blank and the version.
std::wstring report_title();
void subErrorHandler(const ErrorDetails& error) noexcept;

}  // namespace shared::dialogs
