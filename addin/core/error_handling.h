// The add-in's central error handler (modErroHandling): once per run it traces the first
// unexpected error, shows it with the last step and offers an error report by e-mail (a
// mail saved and shown in Outlook, never sent by the add-in), then leaves the add-in in
// error mode until Outlook connects it again and releases the add-in's objects once the
// failed procedure's callers have returned (the release is posted to the thread).
//
// The error-report address is the setting "ErrorReportAddress" of the options key (empty
// when not set: the user fills in the address).
//
// Outlook's user-interface thread only.
#pragma once

#include <string>

namespace modErroHandling {

// Makes subErrorHandler (shared/runtime/error_handling.h) the add-in's handler, and
// starts a run: no error shown yet, not in error mode. The add-in calls it when Outlook
// connects it.
void subStartRun();
// The connection ends: a release still owed by the handler is dropped.
void subEndRun();

void subSetErrorFlag();
// True without a settings owner, when it is in error mode with state 1 or 2, or after the
// central handler ran.
bool fncIsErrorMode();
// The report the handler built for its dialog (the body of the report mail).
std::wstring fncGetErrorReport();

// An error trace and the add-in's message box with the critical icon and an OK button.
void subGlobalErrorMessageRuntime(const std::wstring& text);
int fncGlobalErrorMessage(const std::wstring& text);
// Creates the report mail, saves it and shows it for the user to review and send.
void subSendErrorReport(const std::wstring& procedure, const std::wstring& extra, long line);

// Work of one window on the stack (a bar's build, a timer step), for as long as it lives.
// Such work can pump messages, so its window may close under it; from then on the calls on
// the window's objects fail, which is the work's expected end and no fault of the add-in.
// While the innermost such work's window is closed, the central handler only traces errors:
// no report, no error mode. `window_closed` must outlive the scope.
class WindowWork {
public:
    explicit WindowWork(const bool& window_closed) noexcept;
    ~WindowWork();
    WindowWork(const WindowWork&) = delete;
    WindowWork& operator=(const WindowWork&) = delete;

    // The innermost work on the stack has lost its window.
    static bool innermost_window_closed() noexcept;

private:
    const bool& window_closed_;
    const WindowWork* outer_;
};

}  // namespace modErroHandling

namespace addin {

constexpr wchar_t kErrorReportAddressValue[] = L"ErrorReportAddress";
std::wstring error_report_address();

}  // namespace addin
