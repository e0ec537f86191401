/*
 * Builds the error report, shows it in a box at most once per library state, and then has the
 * library close its windows. The texts come from LNG_Translate, which can itself report an error,
 * so report_under_way is set before any text is built and stops one report from starting another.
 */
#include "shared/dialogs/dialog_report.h"

#include <windows.h>

#include "shared/dialogs/dialog_languages.h"
#include "shared/dialogs/dialog_library.h"
#include "shared/runtime/error_report.h"

namespace shared::dialogs {
namespace {

std::wstring trade_mark() { return library().trade_mark ? library().trade_mark() : std::wstring(); }

class UnderWay {
public:
    UnderWay() { state().report_under_way = true; }
    // Also runs when building the report throws, so that later errors are not shut out.
    ~UnderWay() { state().report_under_way = false; }
    UnderWay(const UnderWay&) = delete;
    UnderWay& operator=(const UnderWay&) = delete;
};

}  // namespace

std::wstring report_text(const ErrorDetails& error) {
    const ErrorReportTexts texts{LNG_Translate(L"LNGERRINAPP"), LNG_Translate(L"LNGERRTHISERROR"),
                                 LNG_Translate(L"LNGERRSYSTEMERROR"), LNG_Translate(L"LNGSUBROUTINE"),
                                 LNG_Translate(L"LNGERRLINE")};
    return error_report_heading(texts) +
           error_report_body(texts, modErroHandling::fncGetLastStep(), error,
                             product_line(trade_mark(), library().application_tag, library().version));
}

std::wstring report_title() { return trade_mark() + L" " + version_text(library().version); }

void subErrorHandler(const ErrorDetails& error) noexcept {
    try {
        LibraryState& s = state();
        if (s.report_under_way) return;
        UnderWay under_way;
        if (!s.error_reported) {
            const std::wstring text = report_text(error);
            // Set once the text exists, so if building it throws, the next error can still show a
            // box.
            s.error_reported = true;
            MessageBoxW(nullptr, text.c_str(), report_title().c_str(), MB_OK | MB_SETFOREGROUND);
        }
        // Still under way here, so an error reported while the windows close is dropped.
        if (library().close_windows) library().close_windows();
    } catch (...) {
    }
}

}  // namespace shared::dialogs
